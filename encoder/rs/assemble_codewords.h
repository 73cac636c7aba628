// Splitting the data codewords into blocks, error correction, and interleaving.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Reads state.version, state.ecLevel and the data codewords in state.dataBits.bytes; writes
// state.totalCodewords and state.codewords in the interleaved order of ISO/IEC 18004.
void assembleCodewords(EncoderState& state);

}  // namespace tilemark
