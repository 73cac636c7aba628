// --verify: the finished symbol read back by an independent decoder and compared with the text.
#pragma once

#include <string>

#include "tool/symbol_grid.h"

namespace tilemark::cli {

enum class VerifyOutcome {
    kMatch,        // the decoder read exactly the text's bytes
    kMismatch,     // it read other bytes
    kUnreadable,   // it found no readable symbol
    kUnavailable,  // this build has no decoder
};

struct Verification {
    VerifyOutcome outcome = VerifyOutcome::kUnavailable;
    std::string decoded;  // kMismatch: the bytes the decoder read
};

// Draws the grid of a finished symbol (symbol.size x symbol.size) as a clean greyscale picture
// with the standard's quiet zone, decodes it and compares the bytes with `sjis`.
Verification verifySymbol(const SymbolGrid& symbol, const std::string& sjis);

// One line for a failed verification: what the decoder found against the text.
std::string describeFailure(const Verification& verification, const std::string& sjis);

}  // namespace tilemark::cli
