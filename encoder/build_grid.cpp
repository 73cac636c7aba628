#include "encoder/build_grid.h"

#include <cstring>

#include "encoder/mask_planes.h"
#include "encoder/place_codewords.h"
#include "encoder/score_bit_board.h"

namespace tilemark {

namespace {

// Scores the eight candidates in ascending order; equal scores keep the lower mask.
int chooseMask(EncoderState& state) {
    transposePlanes(state);
    int chosen = 0;
    int best = 0;
    for (int m = 0; m < 8; ++m) {
        composeCandidate(state, m, true);
        const int score =
            scoreBitBoards(state.planes.darkColumns, state.planes.darkRows, state.size).total();
        if (m == 0 || score < best) {
            best = score;
            chosen = m;
        }
    }
    return chosen;
}

}  // namespace

// Everything is built on bit planes and the chosen candidate is written into the grid as 1
// and 0; the result is the grid that drawing, placing, masking and reducing cell by cell
// gives.
void buildGrid(EncoderState& state) {
    std::memset(state.grid.cells, 0, sizeof state.grid.cells);
    drawFunctionPlanes(state);
    placeCodewordBits(state);
    if (state.mask == -1) state.mask = chooseMask(state);
    composeCandidate(state, state.mask, false);
    storeCandidate(state);
}

}  // namespace tilemark
