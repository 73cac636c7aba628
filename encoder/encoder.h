// Public entry of the symbol encoder: one request in, one finished symbol in the EncoderState.
// Portable standard C++: no heap allocation, no exceptions, no I/O, no platform calls.
#pragma once

#include <cstdint>

#include "encoder/encode_outcome.h"
#include "encoder/encoder_state.h"
#include "encoder/stream/stream_options.h"

namespace tilemark {

// What a QR Code request asks for besides its text. No value is checked.
struct QrRequest {
    int ecLevel = kLevelM;                           // 0..3 (L, M, Q, H)
    int version = 0;                                 // 0 = smallest that holds the text, 1..40
    VersionPolicy policy = VersionPolicy::kAtLeast;  // how a requested version is held to
    int mask = -1;                                   // -1 = chosen by penalty score, 0..7
    // 0, or the 20 bits of the Structured Append header that the stream starts with
    std::uint32_t sequenceHeader = 0;
};

// Encodes `text` (length bytes; 0 or less: zero-terminated; a null text is empty) into a
// finished QR Code symbol in `state`: by default Shift_JIS bytes as the window sends them;
// `options` may put an ECI header first, keep byte pairs out of the Kanji mode (for any text
// that is not Shift_JIS), choose the shortest segmentation, add FNC1 or ECI parts.
// On success state.grid holds the symbol (cells 1 = dark, 0 = light), state.mask the mask
// applied, state.eci the ECI the stream starts with, state.sequenceHeader the request's.
// Refusals: kEmptyText; kTooLong when no version of the level holds the text (fittingLevel:
// the highest lower level at which version 40 holds it, or -1); kVersionTooSmall, with the
// smallest version that holds it, when the requested one does not and the policy is kExactly.
// After kTooLong from a text of at most kMaxTextBytes, state.dataBits holds the text's stream
// for versions 27..40 (bitCount -1 when it passed kMaxDataBits).
EncodeOutcome encodeQrSymbol(EncoderState& state, const QrRequest& request, const char* text,
                             int length, const StreamOptions& options = kShiftJisStream);

// encodeQrSymbol as the window asks for it, without a sequence header.
//   ecLevel          0..3 (L, M, Q, H); not checked.
//   requestedVersion 0 = smallest that holds the text, 1..40 = that version; not checked.
//   allowLarger      non-zero: a larger version may be taken when the text does not fit.
//   mask             -1 = chosen by penalty score, 0..7 = that pattern; not checked.
//   length           bytes of text; 0 or less: text is zero-terminated. A null text is empty.
// Returns 1 when state.grid holds the symbol (cells 1 = dark, 0 = light, state.mask the mask
// applied) and 0 when the text is empty, longer than any symbol holds, does not fit at this
// level, or does not fit the requested version while allowLarger is 0.
int generateSymbol(EncoderState& state, int ecLevel, int requestedVersion, int allowLarger,
                   int mask, const char* text, int length,
                   const StreamOptions& options = kShiftJisStream);

}  // namespace tilemark
