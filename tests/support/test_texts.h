// Texts for the round-trip suites: single-mode texts of a given length, the longest text of a
// mode that a version holds, and seeded random texts mixing every kind of character.
#pragma once

#include <cstdint>
#include <string>

namespace tilemark::test {

enum class TextKind { kNumeric, kAlphanumeric, kByte, kKanji };

const char* kindName(TextKind kind);

// `count` characters of one mode, cycling through that mode's characters (Kanji: 2 bytes each).
// Byte texts avoid digits, the 45-character set and Kanji lead bytes, and include 0x00 and 0xFF.
std::string singleModeText(TextKind kind, int count);

// The most characters of `kind` that one segment can carry in `version` at `level`, worked out
// from the data capacity and the stream layout rather than by asking the encoder.
int longestFit(TextKind kind, int version, int level);

// Small deterministic generator (64-bit LCG, high bits) so a printed seed replays a case on any
// standard library.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed * 2862933555777941757ULL + 3037000493ULL) {}
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint64_t state_;
};

// Up to `maxBytes` bytes of runs of digits, capitals, lower case, symbols, half-width katakana
// and Kanji (Shift_JIS), run lengths varied so the planner has merges to consider.
std::string mixedText(Random& random, int maxBytes);

}  // namespace tilemark::test
