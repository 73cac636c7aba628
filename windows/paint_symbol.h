// GDI drawing of a finished symbol: the window's picture and the clipboard bitmap are both
// made by this one routine, so they cannot differ.
#pragma once

#include <windows.h>

#include "encoder/encoder_state.h"

namespace tilemark {

// Fills the square of side cellSize * (size + 4) at (left, top) of `dc` white, then one
// cellSize x cellSize black square per dark module, leaving a two-module white margin.
// `grid` must hold a finished symbol of `size` modules per side; cellSize is at least 1.
void paintSymbol(HDC dc, const ModuleGrid& grid, int size, int cellSize, int left, int top);

}  // namespace tilemark
