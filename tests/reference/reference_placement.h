// The codeword bits placed cell by cell: the plain form the encoder's placement into bit
// planes is checked against.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Writes every bit of codewords[0 .. totalCodewords - 1], most significant first, into the
// data cells (0x02 for a 1, 0x00 for a 0). Remainder cells keep 0x00.
void placeCodewords(EncoderState& state);

}  // namespace tilemark
