#include "encoder/score_bit_board.h"

#include <bit>

namespace tilemark {

namespace {

struct LineScores {
    int runs;
    int finderLike;
};

// Rules 1 and 3 along the lines of a board, 64 lines of the other direction at a time: word
// k of line p holds cell p of 64 neighbouring lines, so a window along the line is an AND of
// neighbouring words and no bit ever has to move.
LineScores scoreAlong(const BitBoard& board, int n) {
    const int words = lineWords(n);
    int windowCells = 0;  // five-cell windows of one colour: L - 4 per run of L >= 5
    int runStarts = 0;    // runs of five or more: 2 more points each
    int finders = 0;
    for (int k = 0; k < words; ++k) {
        const std::uint64_t inside = k == words - 1 ? lastWordCells(n) : ~std::uint64_t{0};
        auto at = [&](int p) { return board.line(p)[k]; };

        std::uint64_t previousWindows = 0;
        for (int p = 0; p + 4 < n; ++p) {
            const std::uint64_t a = at(p), b = at(p + 1), c = at(p + 2), d = at(p + 3),
                                e = at(p + 4);
            const std::uint64_t dark = a & b & c & d & e;
            const std::uint64_t light = ~(a | b | c | d | e) & inside;
            const std::uint64_t windows = dark | light;  // the two never share a bit
            windowCells += std::popcount(windows);
            // A window starts a run unless the window one cell back had the same colour.
            const std::uint64_t sameColourBefore = previousWindows & ~(a ^ at(p - 1));
            runStarts += std::popcount(windows & ~sameColourBefore);
            previousWindows = windows;
        }

        // Dark, light, dark, dark, dark, light, dark with a light cell on each side and three
        // more light cells on at least one side; cells outside the symbol read as light.
        for (int p = 0; p + 6 < n; ++p) {
            const std::uint64_t core = at(p) & at(p + 2) & at(p + 3) & at(p + 4) & at(p + 6) &
                                       ~(at(p - 1) | at(p + 1) | at(p + 5) | at(p + 7));
            const std::uint64_t darkBefore = at(p - 4) | at(p - 3) | at(p - 2);
            const std::uint64_t darkAfter = at(p + 8) | at(p + 9) | at(p + 10);
            finders += std::popcount(core & ~(darkBefore & darkAfter));
        }
    }
    return {windowCells + 2 * runStarts, 40 * finders};
}

// Rule 2 from the columns: a 2 x 2 block is two neighbouring cells of a row pair that agree
// with the same two cells one row further down.
int scoreBlocks(const BitBoard& columns, int n) {
    const int words = lineWords(n);
    int blocks = 0;
    for (int x = 0; x + 1 < n; ++x) {
        const std::uint64_t* left = columns.line(x);
        const std::uint64_t* right = columns.line(x + 1);
        for (int k = 0; k < words; ++k) {
            const std::uint64_t inside = k == words - 1 ? lastWordCells(n) : ~std::uint64_t{0};
            const std::uint64_t dark = left[k] & right[k];
            const std::uint64_t light = ~(left[k] | right[k]) & inside;
            // The pair one row down: bit y of the word holds row y + 1.
            const bool more = k + 1 < words;
            const std::uint64_t nextInside =
                !more ? 0 : (k + 1 == words - 1 ? lastWordCells(n) : ~std::uint64_t{0});
            const std::uint64_t darkNext = more ? left[k + 1] & right[k + 1] : 0;
            const std::uint64_t lightNext = more ? ~(left[k + 1] | right[k + 1]) & nextInside : 0;
            const std::uint64_t darkBelow = (dark >> 1) | (darkNext << 63);
            const std::uint64_t lightBelow = (light >> 1) | (lightNext << 63);
            blocks += std::popcount((dark & darkBelow) | (light & lightBelow));
        }
    }
    return 3 * blocks;
}

int countDark(const BitBoard& columns, int n) {
    const int words = lineWords(n);
    int dark = 0;
    for (int x = 0; x < n; ++x) {
        for (int k = 0; k < words; ++k)
            dark += std::popcount(columns.line(x)[k]);
    }
    return dark;
}

}  // namespace

MaskScore scoreBitBoards(const BitBoard& columns, const BitBoard& rows, int n) {
    MaskScore s{};
    // Lines of the row board run down the columns, lines of the column board along the rows.
    const LineScores vertical = scoreAlong(rows, n);
    const LineScores horizontal = scoreAlong(columns, n);
    s.runs = vertical.runs + horizontal.runs;
    s.blocks = scoreBlocks(columns, n);
    s.finderLike = vertical.finderLike + horizontal.finderLike;
    s.lightCells = n * n - countDark(columns, n);
    const int percent = s.lightCells * 100 / (n * n);
    const int deviation = percent > 50 ? percent - 50 : 50 - percent;
    s.balance = 10 * (deviation / 5);
    return s;
}

}  // namespace tilemark
