// The penalty score of state.grid as it stands, through the encoder's bit-board scorer: how
// tests score a grid built cell by cell.
#pragma once

#include "encoder/encoder_state.h"
#include "encoder/qr/score_mask.h"

namespace tilemark {

// Scores the size x size square of state.grid as it stands, every function module included,
// dark meaning (cell & 0x11) != 0.
MaskScore scoreMaskParts(const EncoderState& state);

int scoreMask(const EncoderState& state);

}  // namespace tilemark
