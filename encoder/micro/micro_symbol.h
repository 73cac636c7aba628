// Micro QR symbols (M1..M4): the request, from the text to the finished grid.
// Portable standard C++: no heap allocation, no exceptions, no I/O, no platform calls.
#pragma once

#include "encoder/encode_outcome.h"
#include "encoder/encoder_state.h"

namespace tilemark {

// What a Micro QR request asks for besides its text.
struct MicroRequest {
    int ecLevel = kLevelL;  // 0..2 (L, M, Q); L admits M1, which detects errors but corrects none
    int version = 0;        // 0 = smallest that holds the text at the level, 1..4 = M1..M4
    VersionPolicy policy = VersionPolicy::kAtLeast;  // how a requested version is held to
    int mask = -1;  // -1 = chosen by the Micro QR evaluation, 0..3 = that pattern
};

// Encodes `text` (Shift_JIS bytes; length bytes, 0 or less: zero-terminated; a null text is
// empty) into a finished Micro QR symbol in `state`, its segments planned shortest for the
// version tried. On success state.grid holds the symbol (state.micro 1, state.version 1..4,
// state.mask 0..3, state.size 2 * version + 9; no ECI and no sequence header, which Micro QR
// lacks). Refusals, found by planning alone:
//   kOutOfRange       the level, version or mask is outside the ranges above;
//   kLevelNotOffered  the requested version has no symbol of the level (M1 at M, say);
//   kEmptyText;
//   kVersionTooSmall  a version was requested, none that the policy allows holds the text, but
//                     another does: `version` is the smallest that does at the level;
//   kTooLong          no version holds it at the level (the modes of a small version may not
//                     hold it at all); fittingLevel is the highest lower level that does, or -1.
// A refusal leaves the last symbol as it was; only state.segments is planned over.
EncodeOutcome encodeMicroSymbol(EncoderState& state, const MicroRequest& request, const char* text,
                                int length);

// The Micro QR evaluation score the symbol in `state` (a finished Micro QR symbol) has with
// `mask` 0..3; the grid is left as it is. With SUM1 and SUM2 the dark modules of the right and
// the bottom edge (the timing module left out), the smaller times 16 plus the larger. The mask
// with the highest score is chosen.
int microMaskScoreWith(const EncoderState& state, int mask);

}  // namespace tilemark
