#include "encoder/build_grid.h"

#include <cstring>

#include "encoder/apply_mask.h"
#include "encoder/function_patterns.h"
#include "encoder/module_grid.h"
#include "encoder/place_codewords.h"
#include "encoder/score_mask.h"

namespace tilemark {

namespace {

int chooseMask(EncoderState& state) {
    int chosen = 0;
    applyMask(state, 0);
    writeFormatInfo(state, 0);
    int best = scoreMask(state);
    for (int m = 1; m < 8; ++m) {
        applyMask(state, m);
        writeFormatInfo(state, m);
        const int score = scoreMask(state);
        if (score < best) {
            best = score;
            chosen = m;
        }
    }
    return chosen;
}

void reduceToColours(EncoderState& state) {
    for (int x = 0; x < state.size; ++x) {
        for (int y = 0; y < state.size; ++y) {
            std::uint8_t& cell = state.grid.at(x, y);
            cell = isDark(cell) ? 1 : 0;
        }
    }
}

}  // namespace

void buildGrid(EncoderState& state) {
    std::memset(state.grid.cells, 0, sizeof state.grid.cells);
    drawFunctionPatterns(state);
    placeCodewords(state);
    if (state.mask == -1) state.mask = chooseMask(state);
    applyMask(state, state.mask);
    writeFormatInfo(state, state.mask);
    reduceToColours(state);
}

}  // namespace tilemark
