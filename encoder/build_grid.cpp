#include "encoder/build_grid.h"

#include <cstring>

#include "encoder/function_patterns.h"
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

// The cell codes of the grid serve the function patterns only; data, masks and scores work
// on bit planes, and the chosen candidate is written back as 1 and 0. The result is the grid
// that placing, masking and reducing cell by cell gives.
void buildGrid(EncoderState& state) {
    std::memset(state.grid.cells, 0, sizeof state.grid.cells);
    drawFunctionPatterns(state);
    loadFunctionPlanes(state);
    placeCodewordBits(state);
    if (state.mask == -1) state.mask = chooseMask(state);
    composeCandidate(state, state.mask, false);
    storeCandidate(state);
}

}  // namespace tilemark
