// Structured Append: one text spread over up to 16 QR Code symbols, each starting with the
// sequence header (stream/sequence_header.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "encoder/encoder_state.h"
#include "encoder/qr/generate_symbol.h"
#include "encoder/stream/sequence_header.h"

namespace tilemark {

inline constexpr int kMaxSequenceSymbols = 16;
inline constexpr int kMaxSequenceTextBytes = kMaxSequenceSymbols * kMaxTextBytes;

// XOR of every byte of the text; every symbol of the set carries it.
std::uint8_t sequenceParity(const char* text, std::size_t length);

// Where a text is cut: part k is text[starts[k] .. starts[k + 1]).
struct SequencePlan {
    int count;  // symbols, 1..16
    int starts[kMaxSequenceSymbols + 1];
    std::uint8_t parity;
    int version;  // the largest version any part needs, 1..40
};

// Splits `text` (1 .. kMaxSequenceTextBytes bytes of `options`' stream) between characters,
// never inside a Shift_JIS pair or, with ECI 26, a UTF-8 sequence, into parts that each fit
// `maxVersion` (1..40) at ecLevel with the sequence header and the ECI header of `options`, which
// every symbol carries.
//   requestedCount 0: the fewest parts; 2..16: exactly that many.
// The parts are then made as even as versions allow: the smallest version that still holds
// the text in that many parts is found, and the parts are filled to it in order, so only the
// last ones can be smaller (plan.version). Returns the count, or 0 when the text needs more
// than 16 symbols (or more than requestedCount) of maxVersion, or has fewer characters than
// requestedCount. Uses state as scratch.
int planSequence(EncoderState& state, SequencePlan& plan, int ecLevel, int maxVersion,
                 int requestedCount, const char* text, int length,
                 const StreamOptions& options = kShiftJisStream);

// Symbol `index` of a plan as encodeQrSymbol makes it from `request`, with the plan's
// sequence header (in place of the request's) at the start of its stream. A plan of one part
// gives a plain symbol without a header. An index outside the plan is kEmptyText.
EncodeOutcome encodeSequenceSymbol(EncoderState& state, const SequencePlan& plan, int index,
                                   const QrRequest& request, const char* text,
                                   const StreamOptions& options = kShiftJisStream);

}  // namespace tilemark
