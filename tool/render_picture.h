// The chosen picture type of a finished symbol, as the bytes to write.
#pragma once

#include <string>

#include "tool/options/options.h"
#include "tool/symbol_grid.h"

namespace tilemark::tool {

// Why the options can make a picture of no symbol they allow (a PDF page outside PDF's sizes
// for every symbol of that kind), saying what is allowed; empty when some symbol fits.
std::string pictureOptionsProblem(const Options& options);

// Why the options cannot make a picture of this symbol, saying what is allowed; empty when
// they can. Only PDF limits the size: SVG and EPS have no limit, and PNG and BMP are within
// theirs at every cell size and margin.
std::string pictureSizeProblem(const SymbolGrid& symbol, const Options& options);

// Fills `bytes` with the picture of the symbol's grid in options.type at options.cell and
// options.margin. Returns false with `error` set (what failed and what to do) when the
// picture cannot be made, e.g. too large for memory.
bool renderPicture(const SymbolGrid& symbol, const Options& options, std::string& bytes,
                   std::string& error);

}  // namespace tilemark::tool
