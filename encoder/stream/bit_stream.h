// The bit writer of the data stream.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Writes the low `width` bits (at most 16) of `value`, most significant first, at bit
// `position` of `buffer.bytes` and returns the position after them. Returns -1 and writes
// nothing when position is -1 or the bits would pass kMaxDataBits. Only sets bits, so the
// buffer must be zero where it writes.
int appendBits(BitBuffer& buffer, int position, unsigned value, int width);

}  // namespace tilemark
