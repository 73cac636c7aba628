// What --info reports about a finished symbol.
#pragma once

#include <string>
#include <vector>

#include "tilemark/tilemark.hpp"

namespace tilemark::tool {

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
    int eciBits;           // bits of the ECI and FNC1 headers, 0 without one
    bool shortestPlan;     // the segments are the shortest plan (--optimize)
    std::vector<Segment> segments;
    int dataBits;      // bits of the ECI header and the segments, without terminator and padding
    int capacityBits;  // data codewords of this version and level, times 8
    MaskPenalty scores[8];  // the score of each mask on this symbol's codewords
    LevelFit levels[4];     // L, M, Q, H
};

// Describes `symbol`, which the last successful encode left in `encoder`, for `sjis`. The mask
// scores are the encoder's own, those its automatic choice compares. The level fits are worked out
// by the encoder anew, with a fixed mask since the fit does not depend on it, and with the ECI,
// Text encoding and plan of `stream` (the rest of it is not used) and the additions of
// `extras`, which made the symbol.
SymbolInfo describeSymbol(Encoder& encoder, const Symbol& symbol, bool maskChosen,
                          const std::string& sjis,
                          const Request& stream = {.text = {},
                                                   .encoding = tilemark::TextEncoding::shiftJis},
                          const Stream& extras = {});

// The report, several lines, each ending in '\n'.
std::string formatSymbolInfo(const SymbolInfo& info);

// The parts of both about the data stream, for any kind of symbol: the segments, the ECI and
// the data bits of the encoder's last symbol; and their lines of the report (the character
// set, the ECI header, the segments and the data bits).
void describeStream(const Encoder& encoder, SymbolInfo& info);
std::string formatStream(const SymbolInfo& info);

}  // namespace tilemark::tool
