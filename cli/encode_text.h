// One text as a finished symbol: converted to Shift_JIS, checked, encoded with the options
// and, with --verify, read back. Single runs and every record of a batch go through it.
#pragma once

#include <string>

#include "cli/options.h"
#include "encoder/encoder_state.h"

namespace tilemark::cli {

// Encodes `input` (UTF-8, or Shift_JIS bytes with options.sjis; not empty) into `state`,
// leaving its Shift_JIS bytes in `sjis`. `beforeVerify`, when given, is called on the symbol
// just before --verify reads it back (a test's tampering). Returns 0, or the exit status
// (1: the text cannot be encoded or --verify failed) with `error` set to one line.
int encodeText(EncoderState& state, const Options& options, const std::string& input,
               std::string& sjis, std::string& error,
               void (*beforeVerify)(EncoderState&) = nullptr);

}  // namespace tilemark::cli
