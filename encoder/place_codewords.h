// Placement of the codeword bits in the two-column zig-zag.
#pragma once

#include "encoder_state.h"

namespace tilemark {

// Writes every bit of codewords[0 .. totalCodewords - 1], most significant first, into the
// data cells (0x02 for a 1, 0x00 for a 0). Remainder cells keep 0x00.
void placeCodewords(EncoderState& state);

// The same placement into bit planes: reads planes.dataCellColumns and sets the 1 bits in
// planes.dataBitColumns (which must be clear), a run of rows at a time instead of a cell.
void placeCodewordBits(EncoderState& state);

}  // namespace tilemark
