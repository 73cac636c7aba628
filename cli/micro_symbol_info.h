// What --info reports about a finished Micro QR symbol.
#pragma once

#include <string>

#include "encoder/encoder_state.h"

namespace tilemark::cli {

// The report for the Micro QR symbol that a successful generateMicroSymbol left in `state`
// for `sjis`: version, level, mask, segments, data bits, the evaluation score of each of the
// four masks, and for each level the smallest version that holds the text. Several lines,
// each ending in '\n'.
std::string describeMicroSymbol(const EncoderState& state, bool maskChosen,
                                const std::string& sjis);

}  // namespace tilemark::cli
