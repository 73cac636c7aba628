// A plain, independent reading of the mask penalty rules, used to check which mask the
// encoder's own (optimised) scoring chooses. Slow on purpose: one cell at a time.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark::test {

// Penalty of the finished grid of `state` (cells 1 dark, 0 light), function modules included.
int referencePenalty(const EncoderState& state);

}  // namespace tilemark::test

#include <string>

namespace tilemark::test {

// The mask automatic choice must take for `text` in `version` at `level`: the lowest penalty of
// the eight forced-mask symbols, the lower mask on equal scores. Overwrites `state`.
int referenceMaskChoice(EncoderState& state, int level, int version, const std::string& text);

}  // namespace tilemark::test
