/*
 * Copies the dark cells of state.grid into two bit boards, one the transpose of the other, so the
 * encoder's scorer gets columns and rows in the same form. Both are cleared first because light
 * cells are never written.
 */
#include "tests/reference/grid_score.h"

#include "encoder/module_grid.h"
#include "encoder/qr/bit_board.h"
#include "encoder/qr/score_bit_board.h"

namespace tilemark {

MaskScore scoreMaskParts(const EncoderState& state) {
    const int n = state.size;
    BitBoard columns, rows;
    clearLines(columns, n);
    clearLines(rows, n);
    clearMargins(columns, n);
    clearMargins(rows, n);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            if (isDark(state.grid.at(x, y))) {
                columns.set(x, y);
                rows.set(y, x);
            }
        }
    }
    return scoreBitBoards(columns, rows, n);
}

int scoreMask(const EncoderState& state) {
    return scoreMaskParts(state).total();
}

}  // namespace tilemark
