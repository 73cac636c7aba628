// The function patterns drawn cell by cell into state.grid (state.size set): the plain form
// the function planes of the encoder are checked against.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// All function patterns and the reserved format cells of a cleared grid, in the order
// finders, separators, format reservation, version information, alignment, timing.
void drawFunctionPatterns(EncoderState& state);

// The 7 x 7 finder pattern with its top-left cell at (x0, y0).
void placeFinder(EncoderState& state, int x0, int y0);

// The 5 x 5 alignment pattern centred on (x, y), unless that cell is already a function cell.
void placeAlignment(EncoderState& state, int x, int y);

// Both 18-bit version blocks; nothing below version 7.
void writeVersionInfo(EncoderState& state);

// Both 15-bit format copies for state.ecLevel and `mask` (0..7), and the dark module.
void writeFormatInfo(EncoderState& state, int mask);

}  // namespace tilemark
