// The segment planner of Micro QR: the shortest stream that one version's modes allow.
#pragma once

#include "encoder/encoder_state.h"
#include "encoder/stream/encode_segments.h"

namespace tilemark {

// The segment headers of Micro QR version 1..4: its mode indicator width (0 in M1, which has
// digits only), each mode's SegmentMode value as its indicator, and its count widths (0 for a
// mode the version lacks). Micro QR has no ECI mode.
const SegmentHeaders& microSegmentHeaders(int version);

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
