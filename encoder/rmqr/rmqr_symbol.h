// rMQR symbols (R7x43 .. R17x139): the request, from the text to the finished grid.
// Portable standard C++: no heap allocation, no exceptions, no I/O, no platform calls.
#pragma once

#include "encoder/encode_outcome.h"
#include "encoder/encoder_state.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "encoder/stream/stream_options.h"

namespace tilemark {

// What an rMQR request asks for besides its text.
struct RmqrRequest {
    int ecLevel = kLevelM;  // kLevelM or kLevelH, the only levels rMQR has
    int version = 0;        // 0 = chosen, 1..32 = R7x43 .. R17x139 in the standard's order
    int height = 0;         // with version 0: 0 = any, 7, 9 .. 17 = only symbols this tall
    // kAtLeast: the requested version may give way to a wider one as tall
    VersionPolicy policy = VersionPolicy::kAtLeast;
};

// The RmqrLevel of an error correction level: 0 for kLevelM, 1 for kLevelH.
constexpr int rmqrLevelOf(int ecLevel) {
    return ecLevel == kLevelH ? kRmqrLevelH : kRmqrLevelM;
}

// Encodes `text` (length bytes, 1 .. kMaxRmqrTextBytes) into a finished rMQR symbol in
// `state`, its segments planned shortest for the headers of the version tried. Without a
// version the smallest by area that holds the text is taken, of two alike the one with
// fewer rows; with a height, the narrowest of that height. `options.eci` puts an ECI header
// first (under options.eciCondition; state.eci records it) and `options.kanji` says whether
// byte pairs may be Kanji; options.planner is not read. The request's values must be in their
// ranges (the public interface checks them). On success state.grid holds the symbol (cells 1 dark,
// 0 light; state.rmqr 1, state.size the width, state.version 1..32, state.mask 0 for the one mask
// there is). Refusals: kEmptyText; kTooLong when no version allowed holds the text (at
// kLevelH, fittingLevel kLevelM when a symbol of the height asked for, the requested
// version's or `height`, holds it at M); kVersionTooSmall (with the narrowest of the requested
// version's height that holds it) when the requested version does not and the policy is kExactly.
EncodeOutcome encodeRmqrSymbol(EncoderState& state, const RmqrRequest& request, const char* text,
                               int length, const StreamOptions& options);

// The rows of an rMQR symbol of version 1..32.
int rmqrHeight(int version);

// The bits of one segment in a symbol of version 1..32: mode and count indicators and data.
int rmqrSegmentBitCost(SegmentMode mode, int byteLength, int version);

// The bits of the ECI header for `designator` in rMQR; 0 for kNoEciHeader.
int rmqrEciHeaderBits(int designator);

// The data capacity in bits of version 1..32 at a level kLevelM or kLevelH.
int rmqrCapacityBits(int version, int ecLevel);

}  // namespace tilemark
