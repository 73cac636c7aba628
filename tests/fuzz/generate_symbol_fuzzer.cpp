// libFuzzer target for generateSymbol over arbitrary bytes and every request parameter.
// Input: byte 0 = level (bits 0-1), allowLarger (bit 2), zero-terminated text (bit 3), the
// stream (bits 4-5: the window's Shift_JIS, byte data without ECI, byte data after ECI 3,
// Shift_JIS after ECI 20), the shortest plan instead of the greedy one (bit 6); byte 1 = requested
// version mod 41; byte 2 = mask mod 9, minus 1; the rest is the text. It aborts on any broken
// invariant or a symbol zxing-cpp does not read back to the text; the sanitizers catch overflows
// and undefined behaviour.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "encoder/encoder.h"
#include "encoder/qr/version_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/decoders.h"

namespace {

using tilemark::EncoderState;
using tilemark::kMaxModules;

// The part of the state a failed request must leave as the last success left it.
struct Symbol {
    int version = 0;
    int size = 0;
    int totalCodewords = 0;
    tilemark::ModuleGrid grid{};
    std::uint8_t codewords[tilemark::kMaxCodewords]{};
};

void keep(Symbol& symbol, const EncoderState& state) {
    symbol.version = state.version;
    symbol.size = state.size;
    symbol.totalCodewords = state.totalCodewords;
    symbol.grid = state.grid;
    std::memcpy(symbol.codewords, state.codewords, sizeof symbol.codewords);
}

bool unchanged(const Symbol& symbol, const EncoderState& state) {
    return symbol.version == state.version && symbol.size == state.size &&
           symbol.totalCodewords == state.totalCodewords &&
           std::memcmp(symbol.grid.cells, state.grid.cells, sizeof symbol.grid.cells) == 0 &&
           std::memcmp(symbol.codewords, state.codewords, sizeof symbol.codewords) == 0;
}

// BCH words worked out here from the generator polynomials, independently of the encoder.
std::uint32_t bchWord(std::uint32_t data, int dataBits, std::uint32_t generator, int checkBits) {
    std::uint32_t r = data << checkBits;
    for (int bit = dataBits + checkBits - 1; bit >= checkBits; --bit) {
        if (r & (1u << bit)) r ^= generator << (bit - checkBits);
    }
    return (data << checkBits) | r;
}

std::uint32_t expectedFormat(int level, int mask) {
    constexpr std::uint32_t kLevelBits[4] = {1, 0, 3, 2};  // L, M, Q, H
    return bchWord(kLevelBits[level] << 3 | static_cast<std::uint32_t>(mask), 5, 0x537, 10) ^
           0x5412;
}

int dark(const EncoderState& state, int x, int y) {
    return state.grid.at(x, y);
}

void checkFinder(const EncoderState& state, int x0, int y0) {
    for (int dy = 0; dy < 7; ++dy) {
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
            FUZZ_CHECK(dark(state, x0 + dx, y0 + dy) == (ring != 2 ? 1 : 0));
        }
    }
}

// What a reader looks at before the data: finders, timing, both format copies, the dark
// module and both version blocks.
void checkFunctionPatterns(const EncoderState& state, int level) {
    const int n = state.size;
    checkFinder(state, 0, 0);
    checkFinder(state, n - 7, 0);
    checkFinder(state, 0, n - 7);
    for (int i = 8; i < n - 8; ++i) {
        FUZZ_CHECK(dark(state, i, 6) == (i % 2 == 0 ? 1 : 0));
        FUZZ_CHECK(dark(state, 6, i) == (i % 2 == 0 ? 1 : 0));
    }
    const std::uint32_t format = expectedFormat(level, state.mask);
    const auto bit = [format](int i) { return static_cast<int>((format >> i) & 1); };
    for (int i = 0; i <= 5; ++i)
        FUZZ_CHECK(dark(state, 8, i) == bit(i));
    FUZZ_CHECK(dark(state, 8, 7) == bit(6));
    FUZZ_CHECK(dark(state, 8, 8) == bit(7));
    FUZZ_CHECK(dark(state, 7, 8) == bit(8));
    for (int i = 9; i < 15; ++i)
        FUZZ_CHECK(dark(state, 14 - i, 8) == bit(i));
    for (int i = 0; i < 8; ++i)
        FUZZ_CHECK(dark(state, n - 1 - i, 8) == bit(i));
    for (int i = 8; i < 15; ++i)
        FUZZ_CHECK(dark(state, 8, n - 15 + i) == bit(i));
    FUZZ_CHECK(dark(state, 8, n - 8) == 1);
    if (state.version >= 7) {
        const std::uint32_t word =
            bchWord(static_cast<std::uint32_t>(state.version), 6, 0x1F25, 12);
        for (int i = 0; i < 18; ++i) {
            const int b = static_cast<int>((word >> i) & 1);
            FUZZ_CHECK(dark(state, n - 11 + i % 3, i / 3) == b);
            FUZZ_CHECK(dark(state, i / 3, n - 11 + i % 3) == b);
        }
    }
}

// The stream of bits 4-5 of byte 0.
tilemark::StreamOptions streamOf(std::uint8_t flags) {
    using tilemark::KanjiPairs;
    constexpr tilemark::StreamOptions kStreams[4] = {
        tilemark::kShiftJisStream,
        {tilemark::kNoEciHeader, KanjiPairs::kAsBytes},
        {tilemark::kEciLatin1, KanjiPairs::kAsBytes},
        {tilemark::kEciShiftJis, KanjiPairs::kKanjiMode},
    };
    tilemark::StreamOptions stream = kStreams[(flags >> 4) & 3];
    if ((flags >> 6) & 1) stream.planner = tilemark::SegmentPlanner::kShortest;
    return stream;
}

void checkSuccess(EncoderState& state, int level, int requested, int allowLarger, int mask,
                  const char* text, int length, const tilemark::StreamOptions& stream) {
    FUZZ_CHECK(state.ecLevel == level);
    FUZZ_CHECK(state.version >= 1 && state.version <= 40);
    FUZZ_CHECK(state.size == 4 * state.version + 17);
    FUZZ_CHECK(state.mask >= 0 && state.mask <= 7);
    if (mask >= 0) FUZZ_CHECK(state.mask == mask);
    if (requested != 0) FUZZ_CHECK(state.version >= requested);
    if (requested != 0 && allowLarger == 0) FUZZ_CHECK(state.version == requested);
    FUZZ_CHECK(state.totalCodewords == tilemark::versionTable[state.version].totalCodewords);
    const int capacity = tilemark::versionTable[state.version].dataCodewords[level];
    FUZZ_CHECK(state.dataBits.bitCount >= 0 && state.dataBits.bitCount <= capacity * 8);
    for (int x = 0; x < kMaxModules; ++x) {
        for (int y = 0; y < kMaxModules; ++y) {
            const std::uint8_t cell = state.grid.at(x, y);
            if (x < state.size && y < state.size) {
                FUZZ_CHECK(cell == 0 || cell == 1);
            } else {
                FUZZ_CHECK(cell == 0);
            }
        }
    }
    checkFunctionPatterns(state, level);

    // The automatic choice is the grid of the mask it chose.
    if (mask < 0) {
        static tilemark::ModuleGrid chosen;
        chosen = state.grid;
        const int chosenMask = state.mask;
        FUZZ_CHECK(tilemark::generateSymbol(state, level, state.version, 0, chosenMask, text,
                                            length, stream) == 1);
        FUZZ_CHECK(std::memcmp(chosen.cells, state.grid.cells, sizeof chosen.cells) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Like the program, one state serves every request, so each failure is checked against
    // whatever success came before it.
    static EncoderState state;
    static Symbol lastSuccess;

    const int level = data[0] & 3;
    const int allowLarger = (data[0] >> 2) & 1;
    const bool zeroTerminated = ((data[0] >> 3) & 1) != 0;
    const int requested = data[1] % 41;
    const int mask = data[2] % 9 - 1;
    const tilemark::StreamOptions stream = streamOf(data[0]);
    // A copy of exactly the text, so reading one byte past it is an overflow ASan sees.
    std::vector<char> text(data + 3, data + size);
    int length = static_cast<int>(text.size());
    int expectedLength = length;
    if (zeroTerminated) {
        text.push_back('\0');
        length = 0;
        expectedLength = static_cast<int>(std::strlen(text.data()));
    }

    const int ok = tilemark::generateSymbol(state, level, requested, allowLarger, mask, text.data(),
                                            length, stream);
    if (ok == 1) {
        FUZZ_CHECK(expectedLength > 0);
        checkSuccess(state, level, requested, allowLarger, mask, text.data(), length, stream);
        // Byte data never uses the Kanji mode.
        if (stream.kanji == tilemark::KanjiPairs::kAsBytes) {
            for (int k = 0; k < state.segments.count; ++k)
                FUZZ_CHECK(state.segments.modes[k] != tilemark::kKanji);
        }
        const tilemark::test::Reading reading =
            tilemark::test::readWithZxing(tilemark::test::drawSymbol(state));
        FUZZ_CHECK(reading.found);
        FUZZ_CHECK(reading.bytes == std::string(text.data(), expectedLength));
        // Nothing smaller holds the text: one version less without allowLarger is refused.
        const int version = state.version;
        const bool automatic = requested == 0 || version > requested;
        keep(lastSuccess, state);
        if (automatic && version > 1) {
            FUZZ_CHECK(tilemark::generateSymbol(state, level, version - 1, 0, mask, text.data(),
                                                length, stream) == 0);
            FUZZ_CHECK(unchanged(lastSuccess, state));
        }
        return 0;
    }
    FUZZ_CHECK(ok == 0);
    FUZZ_CHECK(state.ecLevel == level && state.mask == mask);
    FUZZ_CHECK(unchanged(lastSuccess, state));
    // Every text of up to 255 bytes fits version 40 at every level.
    if (expectedLength >= 1 && expectedLength <= 255) {
        FUZZ_CHECK(requested != 0 && allowLarger == 0);
    }
    return 0;
}
