// The chosen picture type of a finished symbol, as the bytes to write.
#pragma once

#include <string>

#include "tool/options/options.h"
#include "tool/symbol_grid.h"

namespace tilemark::tool {

// Fills `bytes` with the picture of the symbol's grid in options.type at options.cell and
// options.margin. Returns false with `error` set (what failed and what to do) when the
// picture cannot be made, e.g. too large for memory.
bool renderPicture(const SymbolGrid& symbol, const Options& options, std::string& bytes,
                   std::string& error);

}  // namespace tilemark::tool
