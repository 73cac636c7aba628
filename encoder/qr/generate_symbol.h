// The request itself: version search, terminator and pad codewords, then the later stages.
#pragma once

#include "encoder/encoder.h"

namespace tilemark {

// Smallest version that holds `text` at state.ecLevel, searching the version groups from the
// one of requestedVersion upwards (automatic requests from group 0); 0 when none does.
// Leaves state.segments and state.dataBits holding the stream of the last group encoded.
int selectVersion(EncoderState& state, int requestedVersion, const char* text, int length,
                  const StreamOptions& options = kShiftJisStream);

// Why a request built no symbol.
enum class Refusal {
    kNone,
    kEmptyText,
    kTooLong,          // no version of the level holds the text
    kVersionTooSmall,  // the requested version does not, and allowLarger was 0
};

struct EncodeOutcome {
    Refusal refusal;
    int version;  // kNone: the version built; kVersionTooSmall: the smallest that holds it
};

// generateSymbol with the reason of a refusal. After kTooLong from a text of at most
// kMaxTextBytes, state.dataBits holds the text's stream for versions 27..40 (bitCount -1 when
// it passed kMaxDataBits).
EncodeOutcome encodeSymbol(EncoderState& state, int ecLevel, int requestedVersion, int allowLarger,
                           int mask, const char* text, int length,
                           const StreamOptions& options = kShiftJisStream);

// encodeSymbol with the stream starting with state.sequenceHeader (0 for none) as it is.
EncodeOutcome buildSymbol(EncoderState& state, int ecLevel, int requestedVersion, int allowLarger,
                          int mask, const char* text, int length,
                          const StreamOptions& options = kShiftJisStream);

}  // namespace tilemark
