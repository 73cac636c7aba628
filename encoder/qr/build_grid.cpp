#include "encoder/qr/build_grid.h"

#include <cstring>

#include "encoder/qr/mask_planes.h"
#include "encoder/qr/place_codewords.h"
#include "encoder/qr/score_bit_board.h"

namespace tilemark {

namespace {

// Equal scores keep the lower mask.
int chooseMask(EncoderState& state) {
    MaskScore scores[8];
    scoreCandidates(state, scores);
    int chosen = 0;
    for (int m = 1; m < 8; ++m) {
        if (scores[m].total() < scores[chosen].total()) chosen = m;
    }
    return chosen;
}

// Every cell outside the symbol's square becomes 0; the square itself is written whole by
// storeCandidate, eight cells at a time, so only what lies beyond those writes is cleared.
// The columns beyond the square are cleared in pieces of 1 KB: a piece is a short run of
// vector stores, where one clear of the whole rest would become a string instruction that
// profilers count byte by byte.
void clearOutside(EncoderState& state) {
    const int n = state.size;
    const int written = (n + 7) / 8 * 8 < kMaxModules ? (n + 7) / 8 * 8 : kMaxModules;
    if (written < kMaxModules) {
        for (int x = 0; x < n; ++x) {
            std::memset(&state.grid.cells[x * kMaxModules + written], 0, kMaxModules - written);
        }
    }
    constexpr int kPiece = 1024;
    for (int from = n * kMaxModules; from < kMaxModules * kMaxModules; from += kPiece) {
        const int end =
            from + kPiece < kMaxModules * kMaxModules ? from + kPiece : kMaxModules * kMaxModules;
        std::memset(&state.grid.cells[from], 0, static_cast<std::size_t>(end - from));
    }
}

}  // namespace

void scoreCandidates(EncoderState& state, MaskScore scores[8]) {
    buildRowPlanes(state);
    for (int m = 0; m < 8; ++m) {
        composeCandidate(state, m, true);
        scores[m] = scoreBitBoards(state.planes.darkColumns, state.planes.darkRows, state.size);
    }
}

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
