// What --info reports about a finished symbol.
#pragma once

#include <string>
#include <vector>

#include "encoder/encoder_state.h"
#include "encoder/score_mask.h"
#include "encoder/stream_options.h"

namespace tilemark::cli {

struct SegmentInfo {
    SegmentMode mode;
    int bytes;  // text bytes; a Kanji character counts two
    int bits;   // mode indicator, count indicator and data
};

// How the text would fit at one level when the version is left to the encoder.
struct LevelFit {
    int version;   // the smallest version that holds the text; 0 when not even version 40 does
    int bitsLeft;  // data capacity left after the segments (terminator and padding go there)
};

struct SymbolInfo {
    int version;
    int size;
    int ecLevel;
    int mask;              // the mask applied
    bool maskChosen;       // true when the penalty score chose it
    std::string encoding;  // the character set and why; empty: not reported
    int eci;               // the ECI designator written before the segments, or kNoEci
    int eciBits;           // bits of that header, 0 without one
    bool shortestPlan;     // the segments are the shortest plan (--optimize)
    std::vector<SegmentInfo> segments;
    int dataBits;         // bits of the ECI header and the segments, without terminator and padding
    int capacityBits;     // data codewords of this version and level, times 8
    MaskScore scores[8];  // the score of each mask on this symbol's codewords
    LevelFit levels[4];   // L, M, Q, H
};

// Describes the symbol that a successful generateSymbol left in `state` for `sjis`. The mask
// scores are those the automatic choice compares: each mask applied with its format
// information to the placed codewords. The level fits are worked out by the encoder anew, with
// the same `stream` options the symbol was made with.
SymbolInfo describeSymbol(const EncoderState& state, bool maskChosen, const std::string& sjis,
                          const StreamOptions& stream = kShiftJisStream);

// The report, several lines, each ending in '\n'.
std::string formatSymbolInfo(const SymbolInfo& info);

}  // namespace tilemark::cli
