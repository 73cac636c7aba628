// The same requests through the peer encoders, each giving its symbol as a dark(x, y) grid.
#pragma once

#include <string>
#include <vector>

namespace tilemark::bench {

// The mode a peer is asked to use for the whole text (each case is one segment).
enum class PeerMode { kNumeric, kAlphanumeric, kByte, kKanji };

struct Symbol {
    int size = 0;            // modules per side, 0 when the peer failed
    std::vector<bool> dark;  // row-major, size * size
    bool at(int x, int y) const { return dark[y * size + x]; }
};

// ecLevel 0..3 (L, M, Q, H); mask -1 = the peer's own choice, 0..7 = that pattern.
// `text` is Shift_JIS; `wide` is the same text as code points, for peers that take Unicode.
Symbol encodeWithQrencode(const std::string& text, PeerMode mode, int ecLevel, int mask);
Symbol encodeWithZxing(const std::wstring& wide, bool shiftJis, int ecLevel, int mask);

// The encode alone, for timing: the result is only kept alive long enough to be freed.
void runQrencode(const std::string& text, PeerMode mode, int ecLevel, int mask);
void runZxing(const std::wstring& wide, bool shiftJis, int ecLevel, int mask);

}  // namespace tilemark::bench
