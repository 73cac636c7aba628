// The penalty score computed on bit planes, 64 cells of a line per word: the same four rules
// and the same numbers as a cell-by-cell scan, at a fraction of the work.
#pragma once

#include "encoder/qr/bit_board.h"
#include "encoder/qr/bit_count.h"
#include "encoder/qr/score_mask.h"

namespace tilemark {

// Scores an n x n symbol given as columns (line x, bit y; 1 = dark) and as rows (line y,
// bit x). Both boards must hold the same cells, with their margins and every bit at or
// beyond n zero.
// Counts bits the fastest way this processor has.
MaskScore scoreBitBoards(const BitBoard& columns, const BitBoard& rows, int n);

// The same score counted the given way, for tests that run each way; a way that canCountBits
// refuses falls back to the portable one, the same numbers.
MaskScore scoreBitBoardsCounting(BitCount way, const BitBoard& columns, const BitBoard& rows,
                                 int n);

}  // namespace tilemark
