/*
 * Scores a finished grid by four rules, runs, equal 2 x 2 blocks, finder-like patterns and
 * light/dark balance, reading cells straight from state.grid. The mask choice generates the symbol
 * once per forced mask, scores each result and keeps the cheapest, so `state` ends up holding the
 * last mask tried, not the chosen one.
 */
#include "tests/reference/reference_penalty.h"

namespace tilemark::test {

namespace {

// Cell k of line `line` (a column when `columns`, else a row); outside the symbol is light.
bool darkAt(const EncoderState& state, bool columns, int line, int k) {
    if (k < 0 || k >= state.size) return false;
    return columns ? state.grid.at(line, k) != 0 : state.grid.at(k, line) != 0;
}

int runs(const EncoderState& state, bool columns, int line) {
    const int n = state.size;
    int score = 0;
    // A run starting at n - 4 or later has at most four cells and cannot score.
    for (int p = 0; p < n - 4;) {
        const bool colour = darkAt(state, columns, line, p);
        int length = 1;
        while (p + length < n && darkAt(state, columns, line, p + length) == colour)
            ++length;
        // Five equal cells give 3 points, seven give 5.
        if (length >= 5) score += length - 2;
        p += length;
    }
    return score;
}

int finderLike(const EncoderState& state, bool columns, int line) {
    static constexpr bool kPattern[7] = {true, false, true, true, true, false, true};
    const int n = state.size;
    const auto dark = [&](int k) { return darkAt(state, columns, line, k); };
    int score = 0;
    for (int p = 0; p <= n - 7; ++p) {
        // The dark end modules must be exactly one module wide, so a dark neighbour on either side
        // rules the match out.
        if (p > 0 && dark(p - 1)) continue;
        bool match = true;
        for (int k = 0; k < 7; ++k)
            match = match && dark(p + k) == kPattern[k];
        if (!match) continue;
        if (p != n - 7 && dark(p + 7)) continue;
        // Positions beyond the edge read as light, so a pattern at p = 0 passes this side without
        // further cells.
        const bool lightBefore = !dark(p - 2) && !dark(p - 3) && !dark(p - 4);
        const bool lightAfter = !dark(p + 8) && !dark(p + 9) && !dark(p + 10);
        if (lightBefore || lightAfter) score += 40;
    }
    return score;
}

}  // namespace

int referencePenalty(const EncoderState& state) {
    const int n = state.size;
    int score = 0;
    for (const bool columns : {true, false})
        for (int line = 0; line < n; ++line)
            score += runs(state, columns, line);
    for (int x = 0; x + 1 < n; ++x) {
        for (int y = 0; y + 1 < n; ++y) {
            // Raw values are compared, which works only because a finished grid holds just 0 and
            // 1.
            const std::uint8_t c = state.grid.at(x, y);
            if (state.grid.at(x + 1, y) == c && state.grid.at(x, y + 1) == c &&
                state.grid.at(x + 1, y + 1) == c) {
                score += 3;
            }
        }
    }
    for (const bool columns : {true, false})
        for (int line = 0; line < n; ++line)
            score += finderLike(state, columns, line);
    int light = 0;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            light += state.grid.at(x, y) == 0;
    // Both divisions truncate: 350 light cells of 625 are 56 percent, 6 away from 50, which costs
    // 10.
    const int percent = light * 100 / (n * n);
    const int away = percent > 50 ? percent - 50 : 50 - percent;
    score += 10 * (away / 5);
    return score;
}

}  // namespace tilemark::test

#include "encoder/encoder.h"

namespace tilemark::test {

int referenceMaskChoice(EncoderState& state, int level, int version, const std::string& text) {
    int best = -1, bestScore = 0;
    for (int mask = 0; mask < 8; ++mask) {
        if (!generateSymbol(state, level, version, 0, mask, text.data(),
                            static_cast<int>(text.size()))) {
            return -1;
        }
        const int score = referencePenalty(state);
        // The strict comparison leaves the lower mask in place on a tie.
        if (best < 0 || score < bestScore) best = mask, bestScore = score;
    }
    return best;
}

}  // namespace tilemark::test
