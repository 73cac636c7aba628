#include "encoder/build_grid.h"

#include <cstring>

#include "encoder/mask_planes.h"
#include "encoder/place_codewords.h"
#include "encoder/score_bit_board.h"

namespace tilemark {

namespace {

// Scores the eight candidates in ascending order; equal scores keep the lower mask.
int chooseMask(EncoderState& state) {
    buildRowPlanes(state);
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

// Every cell outside the symbol's square becomes 0; the square itself is written whole by
// storeCandidate, eight cells at a time, so only what lies beyond those writes is cleared.
void clearOutside(EncoderState& state) {
    const int n = state.size;
    const int written = (n + 7) / 8 * 8 < kMaxModules ? (n + 7) / 8 * 8 : kMaxModules;
    if (written < kMaxModules) {
        for (int x = 0; x < n; ++x) {
            std::memset(&state.grid.cells[x * kMaxModules + written], 0, kMaxModules - written);
        }
    }
    std::memset(&state.grid.cells[n * kMaxModules], 0,
                static_cast<std::size_t>(kMaxModules - n) * kMaxModules);
}

}  // namespace

// Everything is built on bit planes and the chosen candidate is written into the grid as 1
// and 0; the result is the grid that drawing, placing, masking and reducing cell by cell
// gives.
void buildGrid(EncoderState& state) {
    clearOutside(state);
    drawFunctionPlanes(state);
    placeCodewordBits(state);
    if (state.mask == -1) state.mask = chooseMask(state);
    composeCandidate(state, state.mask, false);
    storeCandidate(state);
}

}  // namespace tilemark
