// The segment planner of Micro QR: the shortest stream that one version's modes allow.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Bits of one segment of `mode` over `byteLength` text bytes in Micro QR version 1..4: mode
// indicator, count indicator and data; -1 when the version has no such mode or the count
// does not fit its indicator.
int microSegmentBitCost(SegmentMode mode, int byteLength, int version);

// Overwrites `list` with the segments of the shortest stream of `text` (1 ..
// kMaxMicroTextBytes bytes) in version 1..4 and returns its length in bits; -1 when some
// character has no mode in that version (bytes before M3, for instance). A Kanji pair is
// never cut; among streams of equal length the first found is kept.
int planMicroSegments(SegmentList& list, const char* text, int length, int version);

}  // namespace tilemark
