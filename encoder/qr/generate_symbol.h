// The request itself: version search, terminator and pad codewords, then the later stages.
#pragma once

#include "encoder/encoder.h"

namespace tilemark {

// Smallest version that holds `text` at state.ecLevel, searching the version groups from the
// one of requestedVersion upwards (automatic requests from group 0); 0 when none does.
// Leaves state.segments and state.dataBits holding the stream of the last group encoded.
int selectVersion(EncoderState& state, int requestedVersion, const char* text, int length,
                  const StreamOptions& options = kShiftJisStream);

}  // namespace tilemark
