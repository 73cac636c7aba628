// The mask score and the grid build done the plain way, cell by cell, exactly as the rules
// read: the reference the bit-plane versions in the encoder are checked against.
#pragma once

#include "encoder/encoder_state.h"
#include "encoder/qr/score_mask.h"
#include "tests/reference/grid_score.h"

namespace tilemark::test {

// The four rules over the size x size square of state.grid, dark meaning (cell & 0x11) != 0.
MaskScore referenceScoreParts(const EncoderState& state);

// buildGrid the plain way: clear, draw the function patterns, place the codewords, try the
// eight masks in place with their format information (ties keep the lower mask), apply the
// chosen or requested one, reduce to 1 and 0. Records the score of every mask tried.
void referenceBuildGrid(EncoderState& state, int scores[8]);

}  // namespace tilemark::test
