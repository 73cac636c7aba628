// The encoder's one working state and the fixed buffers it is made of.
// Everything here is plain data sized for the largest symbol (version 40); the encoder never
// allocates, so a caller owns exactly one EncoderState and hands it to every operation.
#pragma once

#include <cstdint>

#include "encoder/cell_position.h"
#include "encoder/encoder_limits.h"
#include "encoder/qr/bit_board.h"
#include "encoder/rs/reed_solomon.h"
#include "encoder/stream/plan_shortest_segments.h"

namespace tilemark {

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

// Bit planes of one build's mask search, as columns and as rows; scratch that buildGrid
// rewrites on every call.
struct MaskPlanes {
    BitBoard dataCellColumns;      // 1 where a cell takes data (not a function module)
    BitBoard dataBitColumns;       // the unmasked data bit
    BitBoard darkFunctionColumns;  // dark function modules other than the format information
    BitBoard dataCellRows;
    BitBoard dataBitRows;
    BitBoard darkFunctionRows;
    BitBoard darkColumns;  // the candidate under test: 1 = dark
    BitBoard darkRows;
    CellPosition formatFirst[15];  // the cells of the format bits, as formatCells gives them
    CellPosition formatSecond[15];
};

// Zero-initialised, every field describes "no symbol yet". A request overwrites it; after a
// failed request version, size, grid, totalCodewords and codewords still hold the last success.
struct EncoderState {
    int ecLevel;  // level of the latest request, 0..3
    int version;  // version of the latest successful request, 1..40 (0 before the first)
    int mask;     // -1 = choose automatically; after a build, the mask applied, 0..7
    int size;     // modules per side, 4 * version + 17 (Micro QR: 2 * version + 9; rMQR: width)
    int micro;    // 1 when the latest successful request made a Micro QR symbol (version 1..4
                  // is then M1..M4 and mask 0..3)
    int rmqr;     // 1 when it made an rMQR symbol: version 1..32 (R7x43 .. R17x139), size the
                  // width, the rows rmqrHeight(version), mask 0
    // 0, or the 20 bits of a Structured Append header that the data stream starts with
    std::uint32_t sequenceHeader;
    // The ECI designator that the latest data stream starts with, or kNoEciHeader (-1)
    int eci;
    ModuleGrid grid;
    BitBuffer dataBits;                     // the data stream, then the data codewords
    SegmentList segments;                   // the text's segments as last planned
    int totalCodewords;                     // entries of codewords in use
    std::uint8_t codewords[kMaxCodewords];  // data and error correction, interleaved
    // Scratch of three stages that never overlap, which keeps the state within the library's
    // 128 KiB: each rewrites what it reads before reading it, and the planes stay valid from
    // buildGrid until the next request (scoreCandidates reads them).
    union {
        MaskPlanes planes;                 // buildGrid
        RsProductTable rsProducts;         // assembleCodewords
        ShortestPlanScratch shortestPlan;  // planShortestSegments
    };
};

}  // namespace tilemark
