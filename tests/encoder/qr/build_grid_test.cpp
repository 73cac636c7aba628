/*
 * Checks how codewords become a finished grid: their placement, the eight masks, the penalty score
 * and the choice of the mask. Most tests stop the encoder before masking and then repeat its last
 * steps by hand on the same state. For a mask to be scored, applyMask comes first, writeFormatInfo
 * second and the scoring last, since the format cells count in the score. The scoring rules are
 * also tried alone, on light squares into which single rows or cells are painted. Results are
 * compared with fixed numbers or with a second run of generateSymbol.
 */
#include "encoder/qr/build_grid.h"

#include <gtest/gtest.h>

#include <cstring>

#include "encoder/encoder.h"
#include "encoder/module_grid.h"
#include "encoder/qr/function_patterns.h"
#include "encoder/qr/place_codewords.h"
#include "encoder/qr/score_mask.h"
#include "tests/reference/grid_score.h"
#include "tests/reference/reference_function_patterns.h"
#include "tests/reference/reference_mask.h"
#include "tests/reference/reference_placement.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

// The finished version 1 symbol for "01234567" at level M with mask 2, one string per row from the
// top, '#' for dark.
const std::vector<std::string> kWorkedExampleGrid = {
    "#######..#.##.#######", "#.....#..####.#.....#", "#.###.#.#.....#.###.#",
    "#.###.#.##....#.###.#", "#.###.#.#.###.#.###.#", "#.....#.#...#.#.....#",
    "#######.#.#.#.#######", "........#..##........", "#.#####..#..#.#####..",
    "...#.#.##.#.#..#.##..", "..#...##.#.#.#..#####", "....#....#.....####..",
    "...######..#.#..#....", "........#.#####..##..", "#######..##.#.##.....",
    "#.....#.#.#####...#.#", "#.###.#.#...#..#.##..", "#.###.#.##..#..#.....",
    "#.###.#.#.##.#..#.#..", "#.....#........##.##.", "#######.####.#..#.#..",
};

// The state just before mask selection: function patterns drawn, codewords placed.
std::unique_ptr<EncoderState> placed(const std::string& text, int level) {
    // The full run is made for its version, size, level and codewords. Its forced mask 0 has no
    // effect on the result, because the grid is wiped and drawn again.
    auto state = test::freshState();
    EXPECT_EQ(generateSymbol(*state, level, 0, 1, 0, text.c_str(), 0), 1);
    std::memset(state->grid.cells, 0, sizeof state->grid.cells);
    // Function patterns must come first: placement goes around the cells that carry kFunctionBit.
    drawFunctionPatterns(*state);
    placeCodewords(*state);
    return state;
}

// The total is the sum of the four penalties without the light count: 206 + 111 + 720 + 0 = 1037
// for mask 2, the lowest of the eight.
TEST(BuildGrid, WorkedExampleScoresEveryMaskAndPicksMask2) {
    auto state = placed("01234567", kLevelM);
    struct Row {
        int runs, blocks, finderLike, balance, light, total;
    } expected[8] = {
        {155, 102, 800, 0, 221, 1057}, {180, 153, 720, 0, 229, 1053}, {206, 111, 720, 0, 225, 1037},
        {187, 105, 760, 0, 223, 1052}, {196, 174, 720, 0, 205, 1090}, {220, 177, 800, 0, 231, 1197},
        {191, 108, 800, 0, 213, 1099}, {176, 150, 720, 0, 219, 1046},
    };
    for (int m = 0; m < 8; ++m) {
        applyMask(*state, m);
        // The format cells name the mask, so they are rewritten for each one before scoring;
        // otherwise the score would mix one mask's data with another's format.
        writeFormatInfo(*state, m);
        const MaskScore s = scoreMaskParts(*state);
        EXPECT_EQ(s.runs, expected[m].runs) << m;
        EXPECT_EQ(s.blocks, expected[m].blocks) << m;
        EXPECT_EQ(s.finderLike, expected[m].finderLike) << m;
        EXPECT_EQ(s.balance, expected[m].balance) << m;
        EXPECT_EQ(s.lightCells, expected[m].light) << m;
        EXPECT_EQ(scoreMask(*state), expected[m].total) << m;
    }

    auto symbol = test::freshState();
    // A mask of -1 leaves the choice to the encoder, which must arrive at the minimum of the table
    // above.
    ASSERT_EQ(generateSymbol(*symbol, kLevelM, 0, 1, -1, "01234567", 0), 1);
    EXPECT_EQ(symbol->mask, 2);
    EXPECT_EQ(formatWord(kLevelM, 2), 0x5E7Cu);
    EXPECT_EQ(test::gridRows(*symbol), kWorkedExampleGrid);
}

// Choosing tries several masks on one grid, while a forced mask goes straight to its own. Equal
// grids show that the trials leave no trace in the result. The longer texts repeat this on larger
// symbols.
TEST(BuildGrid, AForcedMaskGivesTheGridAutomaticChoiceGivesForIt) {
    const std::string texts[] = {"01234567", "HELLO WORLD", "Tilemark 2026 ｱｲｳ",
                                 std::string(300, 'k'), test::repeat("12AB", 200)};
    for (const std::string& text : texts) {
        for (int level = 0; level < 4; ++level) {
            auto automatic = test::freshState();
            ASSERT_EQ(generateSymbol(*automatic, level, 0, 1, -1, text.c_str(), 0), 1);
            auto forced = test::freshState();
            ASSERT_EQ(generateSymbol(*forced, level, 0, 1, automatic->mask, text.c_str(), 0), 1);
            EXPECT_EQ(forced->mask, automatic->mask);
            EXPECT_EQ(test::gridRows(*forced), test::gridRows(*automatic)) << text << " " << level;
        }
    }
}

TEST(BuildGrid, TheChosenMaskHasTheLowestScoreAndTheLowestNumberAmongEquals) {
    for (const char* text :
         {"A", "HELLO WORLD", "https://example.org/tilemark?q=1", "0000000000"}) {
        auto state = placed(text, kLevelH);
        int best = 1 << 30, bestMask = -1;
        for (int m = 0; m < 8; ++m) {
            applyMask(*state, m);
            writeFormatInfo(*state, m);
            const int s = scoreMask(*state);
            // The strict comparison keeps the earlier mask on a tie, which gives the lowest number
            // among equals.
            if (s < best) best = s, bestMask = m;
        }
        auto symbol = test::freshState();
        ASSERT_EQ(generateSymbol(*symbol, kLevelH, 0, 1, -1, text, 0), 1);
        EXPECT_EQ(symbol->mask, bestMask) << text;
    }
}

TEST(BuildGrid, FinishedGridHoldsOnlyOnesAndZerosInsideTheSquare) {
    auto state = test::freshState();
    // The 177 x 177 symbol of version 40 fills the state first, so that the 21 x 21 symbol after
    // it must clear everything outside its own square.
    ASSERT_EQ(generateSymbol(*state, kLevelL, 40, 0, -1, "x", 0), 1);
    ASSERT_EQ(generateSymbol(*state, kLevelL, 1, 0, 5, "x", 0), 1);
    for (int x = 0; x < kMaxModules; ++x) {
        for (int y = 0; y < kMaxModules; ++y) {
            const std::uint8_t cell = state->grid.at(x, y);
            if (x < 21 && y < 21) {
                // At most 1 means that the working flags, such as kFunctionBit and kDataBit, are
                // gone and only the module's colour is left.
                ASSERT_LE(cell, 1);
            } else {
                ASSERT_EQ(cell, 0) << x << " " << y;
            }
        }
    }
}

// The order starts upwards in the rightmost pair of columns, right cell before left, so the first
// four bits land on the 2 x 2 cells of the corner.
TEST(PlaceCodewords, RunsTheZigZagFromTheBottomRightCorner) {
    auto state = placed("01234567", kLevelM);
    const int n = state->size;
    // The first codeword 0x10 = 0001 0000: its fourth bit is the first 1.
    EXPECT_EQ(state->grid.at(n - 1, n - 1), 0);
    EXPECT_EQ(state->grid.at(n - 2, n - 1), 0);
    EXPECT_EQ(state->grid.at(n - 1, n - 2), 0);
    // Before masking a placed 1 is kDataBit alone and a placed 0 is plain 0, so a 0 cannot be told
    // from a cell that got no bit.
    EXPECT_EQ(state->grid.at(n - 2, n - 2), kDataBit);

    // Column 6 is never visited: all of its cells are function cells.
    for (int v : {1, 2, 7, 40}) {
        // The versions stand for different layouts: no alignment pattern, a single one, version
        // blocks with alignment patterns on column 6, and the largest size.
        auto s = test::freshState();
        ASSERT_EQ(generateSymbol(*s, kLevelL, v, 0, 0, "1", 0), 1);
        std::memset(s->grid.cells, 0, sizeof s->grid.cells);
        drawFunctionPatterns(*s);
        for (int y = 0; y < s->size; ++y)
            ASSERT_TRUE(s->grid.at(6, y) & kFunctionBit) << v << " " << y;
    }
}

TEST(PlaceCodewords, RemainderCellsStayZeroAndGetMasked) {
    // Version 2 has 7 remainder cells at the end of the zig-zag: (0..1, 9..12) minus... they
    // are found as the data cells that every codeword sequence leaves at 0.
    auto ones = test::freshState();
    // The state is filled by hand, so these three values must agree: 4 * 2 + 17 = 25 modules a
    // side, and 44 codewords.
    ones->version = 2;
    ones->size = 25;
    ones->totalCodewords = 44;
    // With every codeword bit at 1, each cell that receives a bit becomes nonzero. Function cells
    // are nonzero too, so a cell still at 0 is one that the codewords did not reach.
    std::memset(ones->codewords, 0xFF, 44);
    drawFunctionPatterns(*ones);
    placeCodewords(*ones);
    std::vector<std::pair<int, int>> remainder;
    for (int x = 0; x < 25; ++x) {
        for (int y = 0; y < 25; ++y) {
            if (ones->grid.at(x, y) == 0) remainder.push_back({x, y});
        }
    }
    // Version 2 has 359 data cells and 44 * 8 = 352 codeword bits, which leaves 7.
    ASSERT_EQ(remainder.size(), 7u);
    // They lie at the end of the order: the bottom of the leftmost column pair.
    for (auto [x, y] : remainder)
        EXPECT_LE(x, 1);

    // Mask 1 inverts the even rows. As the remainder bits are 0, the masked bit there is the mask
    // pattern itself.
    applyMask(*ones, 1);
    for (auto [x, y] : remainder)
        EXPECT_EQ(ones->grid.at(x, y) & kMaskedBit, y % 2 == 0 ? 1 : 0);
}

// If a mask were applied on top of the last result, the first state would carry the mix of all
// eight masks and differ from the second, which saw only mask 3.
TEST(ApplyMask, RecomputesFromTheUnmaskedBitWhateverWasAppliedBefore) {
    auto a = placed("HELLO WORLD", kLevelQ);
    auto b = placed("HELLO WORLD", kLevelQ);
    for (int m = 0; m < 8; ++m)
        applyMask(*a, m);
    applyMask(*a, 3);
    applyMask(*b, 3);
    EXPECT_EQ(0, std::memcmp(a->grid.cells, b->grid.cells, sizeof a->grid.cells));
    // Function cells are never touched by a mask.
    auto c = placed("HELLO WORLD", kLevelQ);
    applyMask(*c, 0);
    for (int x = 0; x < c->size; ++x) {
        for (int y = 0; y < c->size; ++y) {
            const std::uint8_t cell = c->grid.at(x, y);
            if (cell & kFunctionBit) {
                EXPECT_TRUE(cell == kDarkFunction || cell == kLightFunction);
            } else {
                // Mask 0 inverts the cells where x + y is even: a data bit of 1 at (20, 20) comes
                // out as 0, and at (20, 19) it stays 1.
                EXPECT_EQ(cell & kMaskedBit, ((cell & kDataBit) != 0) != ((x + y) % 2 == 0));
            }
        }
    }
}

// A light 21 x 21 symbol with chosen dark cells: the rules can then be checked one by one.
std::unique_ptr<EncoderState> blankSymbol() {
    // Nothing is drawn or placed: the untouched cells are 0 and score as light, and the size tells
    // the scoring how far to look.
    auto state = test::freshState();
    state->version = 1;
    state->size = 21;
    return state;
}

// Cells beyond the end of the string keep their value, so on a blank symbol a short row is
// followed by light cells.
void paintRow(EncoderState& state, int y, const std::string& cells, int x0 = 0) {
    for (size_t i = 0; i < cells.size(); ++i) {
        state.grid.at(x0 + static_cast<int>(i), y) =
            cells[i] == '#' ? kDarkFunction : kLightFunction;
    }
}

// Only row 10 gets dark cells, so each column has at most one and cannot show the pattern; the
// score comes from this row alone.
int finderLikeScore(const std::string& row) {
    auto state = blankSymbol();
    paintRow(*state, 10, row);
    return scoreMaskParts(*state).finderLike;
}

// The picture is seven modules, from p to p + 6. In the first case p is 4, with cells 0 to 3 and
// 11 to 14 light, and it still counts once. The edge of the symbol serves as a light neighbour, as
// the cases at both ends of the line show.
TEST(ScoreMask, FinderLikePatternsNeedALightNeighbourAndFourLightOnOneSide) {
    struct Case {
        const char* row;
        int score;
    } cases[] = {
        {"....#.###.#..........", 40},  // light on both sides: 40, not 80
        {"#.###.#..............", 40},  // starts the line, light after
        {"..............#.###.#", 40},  // ends the line, light before
        {"...##.###.#....", 0},         // dark module directly before
        {"....#.###.##...", 0},         // dark module directly after
        {"...#.#.###.#.#.......", 0},   // light neighbour but no four light on either side
        {"..#.#.###.#....#.....", 40},  // four light after: p+7..p+10 light
        {"#....#.###.#.#.......", 40},  // p-1..p-4 light before, dark beyond
        {"....#.##..#..........", 0},   // not the 1:1:3:1:1 picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(finderLikeScore(c.row), c.score) << c.row;
}

TEST(ScoreMask, RunsAndBlocksCountAsTheRulesSay) {
    auto state = blankSymbol();
    // An all-light square: every line one run of 21 (19 points), 20 x 20 blocks.
    MaskScore s = scoreMaskParts(*state);
    // A run of n modules, from five on, costs n - 2, so 21 give 19; there are 21 rows and 21
    // columns.
    EXPECT_EQ(s.runs, 42 * 19);
    EXPECT_EQ(s.blocks, 400 * 3);
    EXPECT_EQ(s.lightCells, 441);
    // 100 percent light is 50 away from the middle, ten full steps of 5, at 10 points each.
    EXPECT_EQ(s.balance, 100);

    // A run of exactly four at the end of a line is never examined.
    paintRow(*state, 0, ".#.#.#.#.#.#.#.#.####");
    // This alternating row has no run of its own, and its dark cells at even x cut the columns
    // there, so their light runs start at row 2.
    paintRow(*state, 1, "#.#.#.#.#.#.#.#.#.#.#");
    s = scoreMaskParts(*state);
    // Rows 2..20: 19 x 19. Rows 0 and 1: nothing. Columns end in a light run of 19 (17 points)
    // or, where row 1 is light, of 20 (18 points): x = 1, 3, ..., 15, 17, 19 have 20.
    EXPECT_EQ(s.runs, 19 * 19 + 10 * 18 + 11 * 17);
}

// The percentage is cut to a whole number before its distance from 50 is measured. For 201 of 441
// cells, 45.6 becomes 45, five away, and costs 10; the exact value would be less than 5 away and
// cost nothing. For 220 cells, 49 is only one away.
TEST(ScoreMask, BalanceUsesTheTruncatedLightPercentage) {
    struct Case {
        int light, balance;
    } cases[] = {{201, 10}, {220, 0}, {221, 0}, {198, 10}, {176, 20}, {441, 100}, {0, 100}};
    for (const Case& c : cases) {
        auto state = blankSymbol();
        int dark = 441 - c.light;
        // The dark cells fill whole columns from the left. Their position does not matter here, as
        // only the count enters the balance.
        for (int x = 0; x < 21 && dark > 0; ++x) {
            for (int y = 0; y < 21 && dark > 0; ++y, --dark)
                state->grid.at(x, y) = kDarkFunction;
        }
        const MaskScore s = scoreMaskParts(*state);
        EXPECT_EQ(s.lightCells, c.light);
        EXPECT_EQ(s.balance, c.balance) << c.light;
    }
}

// Each of the three finders shows the 1:1:3:1:1 picture in three rows and three columns: 3 * 6 *
// 40 = 720. The mask does not touch these cells and can only add pictures elsewhere.
TEST(ScoreMask, EverySymbolScoresAtLeast720ForItsFinders) {
    for (const char* text : {"1", "HELLO WORLD", "tilemark", "0123456789012345678901234567890"}) {
        auto state = placed(text, kLevelL);
        for (int m = 0; m < 8; ++m) {
            applyMask(*state, m);
            writeFormatInfo(*state, m);
            EXPECT_GE(scoreMaskParts(*state).finderLike, 720) << text << " " << m;
        }
    }
}

}  // namespace
}  // namespace tilemark
