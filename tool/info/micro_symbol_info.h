// What --info reports about a finished Micro QR symbol.
#pragma once

#include <string>

#include "tilemark/tilemark.hpp"

namespace tilemark::tool {

// The report for the Micro QR `symbol` that the last successful encode left in `encoder`,
// for `sjis`: version, level, mask, segments, data bits, the evaluation score of each of the
// four masks, and for each level the smallest version that holds the text. Several lines,
// each ending in '\n'.
std::string describeMicroSymbol(Encoder& encoder, const Symbol& symbol, bool maskChosen,
                                const std::string& sjis);

}  // namespace tilemark::tool
