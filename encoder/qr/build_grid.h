// From the codeword sequence to the finished grid.
#pragma once

#include "encoder/encoder_state.h"
#include "encoder/qr/score_mask.h"

namespace tilemark {

// Clears the grid, draws the function patterns, places the codewords, chooses the mask by
// penalty score when state.mask is -1 (equal scores keep the lower mask), applies it with its
// format information and reduces every cell to 1 (dark) or 0 (light). Sets state.mask to the
// mask applied.
void buildGrid(EncoderState& state);

// The penalty scores of the eight mask candidates, each with its format information, as the
// automatic choice compares them. Needs the planes of a build (buildGrid leaves them); only
// the candidate planes are rewritten, the grid is not touched.
void scoreCandidates(EncoderState& state, MaskScore scores[8]);

}  // namespace tilemark
