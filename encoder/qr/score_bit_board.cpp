#include "encoder/qr/score_bit_board.h"

#include <bit>
#include <cstdint>

namespace tilemark {

namespace {

// The score is compiled once for each way of counting bits: every function of it is inlined
// into that way's entry point at the end, so that the entry's instruction set reaches every
// count.

template <BitCount kWay>
[[gnu::always_inline]] inline int countBits(std::uint64_t v) {
    if constexpr (kWay == BitCount::kPopcnt) {
#if defined(__GNUC__)
        // The builtin rather than std::popcount, which an unoptimised build calls out of line
        // and so compiles only once, for the baseline.
        return __builtin_popcountll(v);
#else
        return std::popcount(v);
#endif
    } else {
        // Sideways addition: the bits summed in pairs, nibbles, bytes, and the bytes by one
        // multiplication. Inline, it takes half the instructions of the library routine that a
        // baseline build of std::popcount calls for every word.
        v -= (v >> 1) & 0x5555555555555555;
        v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
        return static_cast<int>((v * 0x0101010101010101) >> 56);
    }
}

struct LineScores {
    int runs;
    int finderLike;
};

// Rules 1 and 3 along the lines of a board, 64 lines of the other direction at a time: word
// k of line p holds cell p of 64 neighbouring lines, so a window along the line is a
// combination of neighbouring words and no bit ever has to move. Both rules are read off the
// changes between neighbouring cells, computed once per position.
template <BitCount kWay>
[[gnu::always_inline]] inline LineScores scoreAlong(const BitBoard& board, int n) {
    constexpr int kBefore = 4;  // positions -4 .. -1 read the zero margin
    const int words = lineWords(n);
    int windowCells = 0;  // five-cell windows of one colour: L - 4 per run of L >= 5
    int runStarts = 0;    // runs of five or more: 2 more points each
    int finders = 0;
    // Indexed by position + kBefore: change[q] = cell q differs from cell q + 1;
    // two[q] = a change at q or q + 1; three[q] = changes at q, q + 1 and q + 2;
    // dark3[q] = a dark cell among q, q + 1, q + 2.
    std::uint64_t change[kBefore + kMaxModules + 4], two[kBefore + kMaxModules + 4],
        three[kBefore + kMaxModules + 4], dark3[kBefore + kMaxModules + 4];
    for (int k = 0; k < words; ++k) {
        const std::uint64_t inside = k == words - 1 ? lastWordCells(n) : ~std::uint64_t{0};
        auto at = [&](int p) { return board.line(p)[k]; };
        for (int q = -kBefore; q <= n + 2; ++q)
            change[q + kBefore] = at(q) ^ at(q + 1);
        for (int q = -kBefore; q <= n + 1; ++q) {
            two[q + kBefore] = change[q + kBefore] | change[q + kBefore + 1];
            three[q + kBefore] =
                change[q + kBefore] & change[q + kBefore + 1] & change[q + kBefore + 2];
            dark3[q + kBefore] = at(q) | at(q + 1) | at(q + 2);
        }

        // Five cells of one colour: no change among them.
        std::uint64_t previousWindows = 0;
        for (int p = 0; p + 4 < n; ++p) {
            const std::uint64_t windows = ~(two[p + kBefore] | two[p + kBefore + 2]) & inside;
            windowCells += countBits<kWay>(windows);
            runStarts += countBits<kWay>(windows & ~previousWindows);
            previousWindows = windows;
        }

        // Light, dark, light, dark, dark, dark, light, dark, light (cells p - 1 .. p + 7) is
        // a dark cell p followed by changes, changes, changes, none, none, changes, changes,
        // changes; then three light cells before p - 1 or after p + 7. Cells outside the
        // symbol read as light.
        for (int p = 0; p + 6 < n; ++p) {
            const std::uint64_t core =
                at(p) & three[p - 1 + kBefore] & three[p + 4 + kBefore] & ~two[p + 2 + kBefore];
            finders += countBits<kWay>(core & ~(dark3[p - 4 + kBefore] & dark3[p + 8 + kBefore]));
        }
    }
    return {windowCells + 2 * runStarts, 40 * finders};
}

// Rule 2 from the columns: a 2 x 2 block of one colour is one without a change between its
// two columns in either of its rows and without a change down its left column.
template <BitCount kWay>
[[gnu::always_inline]] inline int scoreBlocks(const BitBoard& columns, int n) {
    const int words = lineWords(n);
    // Rows 0 .. n - 2 start a block.
    std::uint64_t starts[kLineWords];
    for (int k = 0; k < words; ++k) {
        const int first = 64 * k, end = n - 1 < first + 64 ? n - 1 : first + 64;
        starts[k] = end <= first        ? 0
                    : end - first == 64 ? ~std::uint64_t{0}
                                        : (std::uint64_t{1} << (end - first)) - 1;
    }
    int blocks = 0;
    for (int x = 0; x + 1 < n; ++x) {
        const std::uint64_t* left = columns.line(x);
        const std::uint64_t* right = columns.line(x + 1);
        for (int k = 0; k < words; ++k) {
            const bool more = k + 1 < words;
            const std::uint64_t across = left[k] ^ right[k];
            const std::uint64_t acrossNext = more ? left[k + 1] ^ right[k + 1] : 0;
            const std::uint64_t leftNext = more ? left[k + 1] : 0;
            // Bit y of these is about row y + 1.
            const std::uint64_t acrossBelow = (across >> 1) | (acrossNext << 63);
            const std::uint64_t down = left[k] ^ ((left[k] >> 1) | (leftNext << 63));
            blocks += countBits<kWay>(~(across | acrossBelow | down) & starts[k]);
        }
    }
    return 3 * blocks;
}

template <BitCount kWay>
[[gnu::always_inline]] inline int countDark(const BitBoard& columns, int n) {
    const int words = lineWords(n);
    int dark = 0;
    for (int x = 0; x < n; ++x) {
        for (int k = 0; k < words; ++k)
            dark += countBits<kWay>(columns.line(x)[k]);
    }
    return dark;
}

template <BitCount kWay>
[[gnu::always_inline]] inline MaskScore scoreWith(const BitBoard& columns, const BitBoard& rows,
                                                  int n) {
    MaskScore s{};
    // Lines of the row board run down the columns, lines of the column board along the rows.
    const LineScores vertical = scoreAlong<kWay>(rows, n);
    const LineScores horizontal = scoreAlong<kWay>(columns, n);
    s.runs = vertical.runs + horizontal.runs;
    s.blocks = scoreBlocks<kWay>(columns, n);
    s.finderLike = vertical.finderLike + horizontal.finderLike;
    s.lightCells = n * n - countDark<kWay>(columns, n);
    const int percent = s.lightCells * 100 / (n * n);
    const int deviation = percent > 50 ? percent - 50 : 50 - percent;
    s.balance = 10 * (deviation / 5);
    return s;
}

MaskScore scorePortably(const BitBoard& columns, const BitBoard& rows, int n) {
    return scoreWith<BitCount::kPortable>(columns, rows, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("popcnt")]] MaskScore scoreWithPopcnt(const BitBoard& columns, const BitBoard& rows,
                                                    int n) {
    return scoreWith<BitCount::kPopcnt>(columns, rows, n);
}
#endif

}  // namespace

MaskScore scoreBitBoardsCounting(BitCount way, const BitBoard& columns, const BitBoard& rows,
                                 int n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (way == BitCount::kPopcnt && canCountBits(way)) return scoreWithPopcnt(columns, rows, n);
#else
    (void)way;
#endif
    return scorePortably(columns, rows, n);
}

MaskScore scoreBitBoards(const BitBoard& columns, const BitBoard& rows, int n) {
    return scoreBitBoardsCounting(fastestBitCount(), columns, rows, n);
}

}  // namespace tilemark
