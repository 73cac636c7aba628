// The encoder's one working state and the fixed buffers it is made of.
// Everything here is plain data sized for the largest symbol (version 40); the encoder never
// allocates, so a caller owns exactly one EncoderState and hands it to every operation.
#pragma once

#include <cstdint>

namespace tilemark {

// Error-correction levels, the index of every per-level column of the tables.
inline constexpr int kLevelL = 0;  // 7 % of codewords can be restored
inline constexpr int kLevelM = 1;  // 15 %
inline constexpr int kLevelQ = 2;  // 25 %
inline constexpr int kLevelH = 3;  // 30 %

inline constexpr int kMaxVersion = 40;
inline constexpr int kMaxModules = 177;         // modules per side of version 40
inline constexpr int kMaxDataCodewords = 2956;  // version 40, level L
inline constexpr int kMaxDataBits = kMaxDataCodewords * 8;
inline constexpr int kMaxCodewords = 3706;      // version 40, data plus error correction
inline constexpr int kMaxBlockCodewords = 153;  // versions 27, 37, 38 at level L
// No symbol holds more than 7089 characters (digits at 10 bits per 3 in version 40-L); longer
// texts are refused before classification, so one segment per byte always fits.
inline constexpr int kMaxTextBytes = 7089;
inline constexpr int kMaxSegments = kMaxTextBytes;

// One byte per segment in the list; the values are the ones the tables are indexed by.
enum SegmentMode : std::uint8_t {
    kNumeric = 0,
    kAlphanumeric = 1,
    kByte = 2,
    kKanji = 3,
};

// The data bit stream: bit p is bit 7 - (p mod 8) of bytes[p / 8], filled from the most
// significant bit down. bitCount is -1 once a write would have passed kMaxDataBits.
struct BitBuffer {
    int bitCount;
    std::uint8_t bytes[kMaxDataCodewords];
};

// The text's segments, in order and without gaps; lengths are in text bytes (a Kanji
// character counts two).
struct SegmentList {
    int count;
    SegmentMode modes[kMaxSegments];
    int lengths[kMaxSegments];
};

// 177 x 177 cells, column-major: column x, row y is cells[x * 177 + y]. Only the
// size x size corner of a symbol is used; the cell codes are in module_grid.h.
struct ModuleGrid {
    std::uint8_t cells[kMaxModules * kMaxModules];

    std::uint8_t& at(int x, int y) { return cells[x * kMaxModules + y]; }
    std::uint8_t at(int x, int y) const { return cells[x * kMaxModules + y]; }
};

// Zero-initialised, every field describes "no symbol yet". A request overwrites it; after a
// failed request version, size, grid, totalCodewords and codewords still hold the last success.
struct EncoderState {
    int ecLevel;  // level of the latest request, 0..3
    int version;  // version of the latest successful request, 1..40 (0 before the first)
    int mask;     // -1 = choose automatically; after a build, the mask applied, 0..7
    int size;     // modules per side, 4 * version + 17
    ModuleGrid grid;
    BitBuffer dataBits;                     // the data stream, then the data codewords
    SegmentList segments;                   // the text's segments as last planned
    int totalCodewords;                     // entries of codewords in use
    std::uint8_t codewords[kMaxCodewords];  // data and error correction, interleaved
};

}  // namespace tilemark
