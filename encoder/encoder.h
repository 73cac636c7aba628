// Public entry of the symbol encoder: one request in, one finished symbol in the EncoderState.
// Portable standard C++: no heap allocation, no exceptions, no I/O, no platform calls.
#pragma once

#include "encoder/encoder_state.h"
#include "encoder/stream/stream_options.h"

namespace tilemark {

// Encodes `text` into a finished symbol in `state`: by default Shift_JIS bytes as the window
// sends them; `options` may put an ECI header first, keep byte pairs out of the Kanji mode
// (for any text that is not Shift_JIS) or choose the shortest segmentation.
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
