// Placement of the codeword bits in the two-column zig-zag.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// The codeword bits in the zig-zag, most significant first, into bit planes: reads
// planes.dataCellColumns and sets the 1 bits in planes.dataBitColumns (which must be clear), a run
// of rows at a time instead of a cell.
void placeCodewordBits(EncoderState& state);

}  // namespace tilemark
