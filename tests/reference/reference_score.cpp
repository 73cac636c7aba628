/*
 * Scores a grid and builds one from codewords, one cell at a time. The build draws the function
 * patterns first, because codeword placement skips function cells, and then masks in place. Each
 * trial is scored with its own format information, since those modules count towards the penalty.
 * Scoring uses isDark, so it accepts both the flagged cells of a build in progress and the final 1
 * and 0.
 */
#include "tests/reference/reference_score.h"

#include <cstring>

#include "encoder/module_grid.h"
#include "encoder/qr/function_patterns.h"
#include "encoder/qr/place_codewords.h"
#include "tests/reference/reference_function_patterns.h"
#include "tests/reference/reference_mask.h"
#include "tests/reference/reference_placement.h"

namespace tilemark::test {

namespace {

// A line of the symbol: a column (fixed x, index = row) or a row (fixed y, index = column).
struct Line {
    // Held by reference, so a Line must not outlive the grid it reads.
    const ModuleGrid& grid;
    int fixed;
    bool column;
    bool dark(int p) const { return isDark(column ? grid.at(fixed, p) : grid.at(p, fixed)); }
};

int scoreRuns(const Line& line, int n) {
    int score = 0;
    int p = 0;
    // Fewer than five cells remain from n - 4 on, too few for a scoring run.
    while (p < n - 4) {
        const bool colour = line.dark(p);
        int len = 1;
        while (p + len < n && line.dark(p + len) == colour)
            ++len;
        if (len >= 5) score += len - 2;
        p += len;
    }
    return score;
}

int scoreFinderLike(const Line& line, int n) {
    constexpr bool kPattern[7] = {true, false, true, true, true, false, true};
    // Cells outside the symbol count as light.
    auto lightAt = [&](int p) { return p < 0 || p >= n || !line.dark(p); };
    int score = 0;
    for (int p = 0; p <= n - 7; ++p) {
        // A dark cell right before or after would widen the pattern's outer module and break its
        // 1:1:3:1:1 proportions.
        if (p > 0 && line.dark(p - 1)) continue;
        bool match = true;
        for (int k = 0; k < 7 && match; ++k)
            match = line.dark(p + k) == kPattern[k];
        if (!match) continue;
        if (p != n - 7 && line.dark(p + 7)) continue;
        // Four light cells on one side are enough. The neighbour at p - 1 is already known to be
        // light, so three more are tested, and a pattern with light on both sides still costs 40
        // once.
        if (lightAt(p - 2) && lightAt(p - 3) && lightAt(p - 4)) {
            score += 40;
        } else if (lightAt(p + 8) && lightAt(p + 9) && lightAt(p + 10)) {
            score += 40;
        }
    }
    return score;
}

}  // namespace

MaskScore referenceScoreParts(const EncoderState& state) {
    const ModuleGrid& grid = state.grid;
    const int n = state.size;
    MaskScore s{};

    for (int x = 0; x < n; ++x)
        s.runs += scoreRuns(Line{grid, x, true}, n);
    for (int y = 0; y < n; ++y)
        s.runs += scoreRuns(Line{grid, y, false}, n);

    for (int x = 0; x < n - 1; ++x) {
        for (int y = 0; y < n - 1; ++y) {
            const bool c = isDark(grid.at(x, y));
            if (isDark(grid.at(x + 1, y)) == c && isDark(grid.at(x, y + 1)) == c &&
                isDark(grid.at(x + 1, y + 1)) == c) {
                s.blocks += 3;
            }
        }
    }

    for (int x = 0; x < n; ++x)
        s.finderLike += scoreFinderLike(Line{grid, x, true}, n);
    for (int y = 0; y < n; ++y)
        s.finderLike += scoreFinderLike(Line{grid, y, false}, n);

    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y)
            s.lightCells += !isDark(grid.at(x, y));
    }
    // Integer division drops the fraction before the deviation is taken: 44.9 percent light
    // becomes 44, a deviation of 6 and a penalty of 10.
    const int percent = s.lightCells * 100 / (n * n);
    const int deviation = percent > 50 ? percent - 50 : 50 - percent;
    s.balance = 10 * (deviation / 5);
    return s;
}

void referenceBuildGrid(EncoderState& state, int scores[8]) {
    std::memset(state.grid.cells, 0, sizeof state.grid.cells);
    drawFunctionPatterns(state);
    placeCodewords(state);
    // With a mask requested, no trial runs and scores is left untouched.
    if (state.mask == -1) {
        int best = 0;
        for (int m = 0; m < 8; ++m) {
            applyMask(state, m);
            writeFormatInfo(state, m);
            scores[m] = referenceScoreParts(state).total();
            // The first mask is taken unconditionally, so the initial 0 in best never competes as
            // a score.
            if (m == 0 || scores[m] < best) {
                best = scores[m];
                state.mask = m;
            }
        }
    }
    // After the trials the grid still carries mask 7 and its format information, so the chosen
    // mask has to be applied again.
    applyMask(state, state.mask);
    writeFormatInfo(state, state.mask);
    for (int x = 0; x < state.size; ++x) {
        for (int y = 0; y < state.size; ++y) {
            std::uint8_t& cell = state.grid.at(x, y);
            // Drops the function and data flags; the grid cannot be masked again after this.
            cell = isDark(cell) ? 1 : 0;
        }
    }
}

}  // namespace tilemark::test
