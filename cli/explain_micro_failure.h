// Why a Micro QR request failed, said with what would make it succeed.
#pragma once

#include <string>

#include "cli/options.h"
#include "encoder/encoder_state.h"

namespace tilemark::cli {

// One line for a text that generateMicroSymbol refused under `options`; uses state as scratch.
std::string explainMicroFailure(EncoderState& state, const Options& options,
                                const std::string& sjis);

}  // namespace tilemark::cli
