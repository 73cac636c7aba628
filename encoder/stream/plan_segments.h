// The segment planner: merges neighbouring segments where one segment takes fewer bits.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Joins segment k (1 <= k < count) onto segment k - 1, keeping the mode of k - 1.
void absorbSegment(SegmentList& list, int k);

// Two greedy left-to-right passes over a freshly classified list, in place, for VersionGroup
// `group`: first numeric/alphanumeric folding (or moving one of the pair into a Byte
// neighbour), then merging any pair into Byte where that saves bits. Never fails.
void planSegments(SegmentList& list, int group);

}  // namespace tilemark
