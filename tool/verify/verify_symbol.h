// --verify: the picture the user gets, read back by an independent decoder ("it" in the reasons)
// and compared with the bytes the symbol stores.
#pragma once

#include <string>

#include "tool/options/options.h"
#include "tool/symbol_grid.h"

namespace tilemark::tool {

enum class VerifyOutcome {
    kMatch,        // the decoder read exactly the text's bytes
    kMismatch,     // it read other bytes
    kUnreadable,   // it found no readable symbol
    kUnavailable,  // this build has no decoder
};

struct Verification {
    VerifyOutcome outcome = VerifyOutcome::kUnavailable;
    std::string decoded;  // kMismatch: the bytes the decoder read
    // kUnreadable: why, when the options explain it ("an inverted symbol, which this reader
    // does not read"); empty when nothing does, which is a fault of tilemark.
    std::string why;
};

// Decodes `picture`, the finished file of `symbol` in options.type, and compares the bytes
// read with `stored`. PNG and BMP are decoded from the file's own bytes. SVG, EPS and PDF,
// which the tool cannot rasterise, are decoded as a raster of the same grid in the same
// colours, cell size (one pixel a unit) and margin; the text types as a raster of the grid,
// black on white, with their margin (the grid type: the standard's quiet zone), four pixels
// a module. A translucent colour is seen over white, or over black for --invert-colours.
Verification verifyPicture(const std::string& picture, const SymbolGrid& symbol,
                           const Options& options, const std::string& stored);

// One line for a failed verification: what the decoder found against the text.
std::string describeFailure(const Verification& verification, const std::string& stored);

}  // namespace tilemark::tool
