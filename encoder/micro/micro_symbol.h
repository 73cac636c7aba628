// Micro QR symbols (M1..M4): the request, from the text to the finished grid.
// Portable standard C++: no heap allocation, no exceptions, no I/O, no platform calls.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Encodes `text` (Shift_JIS bytes) into a finished Micro QR symbol in `state`.
//   ecLevel          0..2 (L, M, Q); L admits M1, which detects errors but corrects none.
//   requestedVersion 0 = smallest that holds the text at the level, 1..4 = M1..M4.
//   allowLarger      non-zero: a larger version may be taken when the text does not fit.
//   mask             -1 = chosen by the Micro QR evaluation, 0..3 = that pattern.
//   length           bytes of text; 0 or less: text is zero-terminated. A null text is empty.
// Returns 1 when state.grid holds the symbol (state.micro 1, state.version 1..4, state.mask
// 0..3, state.size 2 * version + 9) and 0 when the text is empty, fits no version at this
// level (the modes of a small version may not hold it at all), the level or a value is out
// of range, or the text does not fit the requested version while allowLarger is 0.
int generateMicroSymbol(EncoderState& state, int ecLevel, int requestedVersion, int allowLarger,
                        int mask, const char* text, int length);

// The Micro QR evaluation of the finished grid in `state`: with SUM1 and SUM2 the dark
// modules of the right and the bottom edge (the timing module left out), the smaller times
// 16 plus the larger. The mask with the highest score is chosen.
int microMaskScore(const EncoderState& state);

// The evaluation score the symbol in `state` (a finished Micro QR symbol) would have with
// `mask` 0..3 instead; the grid is left as it is.
int microMaskScoreWith(const EncoderState& state, int mask);

}  // namespace tilemark
