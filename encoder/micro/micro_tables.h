// The constant tables of Micro QR (ISO/IEC 18004): versions M1..M4 and their eight symbols.
// Read by direct indexing; nothing here is computed at run time.
#pragma once

#include <array>

namespace tilemark {

inline constexpr int kMaxMicroVersion = 4;
inline constexpr int kMaxMicroModules = 17;        // M4
inline constexpr int kMaxMicroDataCodewords = 16;  // M4-L
inline constexpr int kMaxMicroEcCodewords = 14;    // M4-Q
// No Micro QR symbol holds more than 35 characters (digits in M4-L); longer texts are refused
// before planning.
inline constexpr int kMaxMicroTextBytes = 35;

// What one version shares across its levels. A count width of 0 means the mode is not
// available in that version.
struct MicroVersionRecord {
    int version;         // 1..4 for M1..M4
    int size;            // modules per side, 2 * version + 9
    int modeBits;        // width of the mode indicator
    int countBits[4];    // character count indicator, by SegmentMode
    int terminatorBits;  // zero bits that end the data
    int totalCodewords;  // data plus error correction
};

// Indexed by version number; entry 0 is all zeros and never read.
// Symbol sizes (Table 1), mode indicators (Table 2), count indicators (Table 3) and
// terminators (Table 2) of ISO/IEC 18004.
// clang-format off
inline constexpr std::array<MicroVersionRecord, 5> microVersionTable = {{
    // ver size mode  count: numeric, alphanumeric, byte, Kanji   terminator  codewords
    {0, 0, 0, {0, 0, 0, 0}, 0, 0},
    {1, 11, 0, {3, 0, 0, 0}, 3, 5},
    {2, 13, 1, {4, 3, 0, 0}, 5, 10},
    {3, 15, 2, {5, 4, 4, 3}, 7, 17},
    {4, 17, 3, {6, 5, 5, 4}, 9, 24},
}};
// clang-format on

// One version at one level: the symbol number of the format information. M1 has error
// detection only and is offered at level L; M2 and M3 allow L and M; M4 allows L, M and Q.
struct MicroSymbolRecord {
    int symbolNumber;   // 0..7, the 3 bits of the format information
    int version;        // 1..4
    int ecLevel;        // 0..2 (L, M, Q); M1 is listed as L
    int dataBits;       // data capacity in bits; M1 and M3 end in a 4-bit data codeword
    int dataCodewords;  // counting that 4-bit codeword as one
    int ecCodewords;    // one block in every symbol
};

// Indexed by symbol number (Tables 7 and 9 of ISO/IEC 18004).
// clang-format off
inline constexpr std::array<MicroSymbolRecord, 8> microSymbolTable = {{
    // number ver level  data bits  data codewords  ec codewords
    {0, 1, 0, 20, 3, 2},    // M1, error detection only
    {1, 2, 0, 40, 5, 5},    // M2-L
    {2, 2, 1, 32, 4, 6},    // M2-M
    {3, 3, 0, 84, 11, 6},   // M3-L
    {4, 3, 1, 68, 9, 8},    // M3-M
    {5, 4, 0, 128, 16, 8},  // M4-L
    {6, 4, 1, 112, 14, 10}, // M4-M
    {7, 4, 2, 80, 10, 14},  // M4-Q
}};
// clang-format on

// The symbol number of a version 1..4 at a level 0..3; -1 when the version does not offer it.
constexpr int microSymbolNumber(int version, int ecLevel) {
    for (const MicroSymbolRecord& r : microSymbolTable) {
        if (r.version == version && r.ecLevel == ecLevel) return r.symbolNumber;
    }
    return -1;
}

// The Micro QR mask patterns 00..11 are the QR patterns 001, 100, 110 and 111; x is the
// column and y the row, as in the grid. Non-zero where a data module is inverted.
constexpr int microMaskInverts(int mask, int x, int y) {
    switch (mask) {
        case 0:
            return y % 2 == 0;
        case 1:
            return (y / 2 + x / 3) % 2 == 0;
        case 2:
            return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
        default:
            return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    }
}

// The 15-bit format word: symbol number in bits 14..12, mask in bits 11..10, BCH(15, 5)
// remainder in bits 9..0, masked with 0x4445.
constexpr unsigned microFormatWord(int symbolNumber, int mask) {
    const unsigned d = static_cast<unsigned>(symbolNumber) * 4 + static_cast<unsigned>(mask);
    unsigned r = d << 10;
    for (int i = 0; i < 5; ++i) {
        if (r & (1u << (14 - i))) r ^= 0x537u << (4 - i);
    }
    return ((d << 10) + r) ^ 0x4445u;
}

}  // namespace tilemark
