// From the codeword sequence of an rMQR symbol to its finished grid: function patterns, data
// placement, the fixed mask and both copies of the format information.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Clears state.grid and draws the symbol of rMQR version 1..32 at RmqrLevel `rmqrLevel` from
// state.codewords (state.totalCodewords of them): every cell of the height x width corner
// ends 1 (dark) or 0 (light), every other cell 0.
void buildRmqrGrid(EncoderState& state, int version, int rmqrLevel);

}  // namespace tilemark
