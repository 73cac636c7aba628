// The shortest segmentation: over every way of giving each character a mode it can be sent in,
// the one whose stream has the fewest bits, found by dynamic programming over the text.
#pragma once

#include <cstdint>

#include "encoder/encoder_limits.h"
#include "encoder/stream/stream_options.h"

namespace tilemark {

struct SegmentList;

// Where each state of the search came from, one byte per text position and state.
inline constexpr int kShortestPlanStates = 7;
struct ShortestPlanScratch {
    std::uint8_t from[kMaxTextBytes + 1][kShortestPlanStates];
};

// Overwrites `list` with the segmentation of `text` (length 1..kMaxTextBytes) that takes the
// fewest bits in VersionGroup `group`. Characters keep the modes classification allows them
// (Kanji only for the pairs classification takes, and none for kAsBytes), so the greedy plan
// is one of the candidates and the result is never longer. Neighbouring segments differ in
// mode.
// `highByteHeaderBits` is the cost of a header that the stream needs once any Byte segment
// holds a byte 0x80 or above (an ECI header under EciCondition::kForHighByteData), 0 for none: the
// plan is then the fewest bits with that header counted where it is written, the better of
// the best plan that keeps such bytes out of Byte segments and the best plan with the header.
void planShortestSegments(SegmentList& list, const char* text, int length, int group,
                          KanjiPairs kanji, ShortestPlanScratch& scratch,
                          int highByteHeaderBits = 0);

// The same for any kind of symbol: headerBits[m] is what a segment of SegmentMode m costs
// before its data (mode and count indicators).
void planShortestSegments(SegmentList& list, const char* text, int length,
                          const int (&headerBits)[4], KanjiPairs kanji,
                          ShortestPlanScratch& scratch, int highByteHeaderBits = 0);

}  // namespace tilemark
