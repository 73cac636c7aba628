// A mask applied cell by cell to state.grid: the plain form the mask planes are checked
// against.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Sets bit 0x01 of every data cell to its unmasked bit 0x02 XOR the condition of mask m;
// independent of any mask applied before.
void applyMask(EncoderState& state, int m);

}  // namespace tilemark
