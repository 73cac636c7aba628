/*
 * Checks the cells a QR symbol reserves before any data is placed, and the format and version
 * words written into them. Most tests draw the patterns into a state prepared by hand, then count
 * or read cells of the grid; no text is encoded. The format cells are reserved by the drawing but
 * get their values later, from writeFormatInfo, while the version blocks are complete once drawn.
 * The two words are compared with full tables first, so the placement tests can take their bits
 * from formatWord and versionWord.
 */
#include "encoder/qr/function_patterns.h"
#include "tests/reference/reference_function_patterns.h"

#include <gtest/gtest.h>

#include "encoder/module_grid.h"
#include "encoder/qr/version_table.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

// Version and size must agree, as 4 * version + 17 gives the side. The level has its effect only
// when writeFormatInfo is called on the state afterwards.
std::unique_ptr<EncoderState> drawn(int version, int level = kLevelL) {
    auto state = test::freshState();
    state->version = version;
    state->size = 4 * version + 17;
    state->ecLevel = level;
    drawFunctionPatterns(*state);
    return state;
}

// A cell counts as data when it lacks kFunctionBit, so the reserved but still light format cells
// are left out.
int dataCells(const EncoderState& state) {
    int count = 0;
    for (int x = 0; x < state.size; ++x) {
        for (int y = 0; y < state.size; ++y)
            count += !(state.grid.at(x, y) & kFunctionBit);
    }
    return count;
}

// Remainder bits of ISO/IEC 18004 by version.
int remainderBits(int v) {
    // These are the data cells left over after whole codewords: version 2 has 359 cells and 44 * 8
    // = 352 bits, so 7 remain.
    if (v >= 2 && v <= 6) return 7;
    if ((v >= 14 && v <= 20) || (v >= 28 && v <= 34)) return 3;
    if (v >= 21 && v <= 27) return 4;
    return 0;
}

// The fixed numbers stand apart from the version table, so an error shared by the table and the
// drawing would show in them. For version 21, 9252 is 1156 * 8 + 4.
TEST(DrawFunctionPatterns, LeavesExactlyTheStandardsDataModules) {
    EXPECT_EQ(dataCells(*drawn(1)), 208);
    EXPECT_EQ(dataCells(*drawn(2)), 359);
    EXPECT_EQ(dataCells(*drawn(7)), 1568);
    EXPECT_EQ(dataCells(*drawn(14)), 4651);
    EXPECT_EQ(dataCells(*drawn(21)), 9252);
    EXPECT_EQ(dataCells(*drawn(40)), 29648);
    for (int v = 1; v <= 40; ++v) {
        EXPECT_EQ(dataCells(*drawn(v)), versionTable[v].totalCodewords * 8 + remainderBits(v)) << v;
    }
}

// Centres of the drawn alignment patterns: light-function cells ringed by dark ones away
// from the finders, found by looking for the 5 x 5 picture.
std::vector<std::pair<int, int>> alignmentCentres(const EncoderState& state) {
    std::vector<std::pair<int, int>> centres;
    const int n = state.size;
    // Centres keep two cells from the edge, so the 5 x 5 window stays inside the symbol.
    for (int x = 2; x < n - 2; ++x) {
        for (int y = 2; y < n - 2; ++y) {
            bool match = true;
            for (int i = -2; i <= 2 && match; ++i) {
                for (int j = -2; j <= 2 && match; ++j) {
                    // The larger of the two offsets is the distance from the centre: 0 and 2 are
                    // dark, 1 is light. The name covers the centre cell too.
                    const bool ring = std::max(std::abs(i), std::abs(j)) != 1;
                    const std::uint8_t cell = state.grid.at(x + j, y + i);
                    match = cell == (ring ? kDarkFunction : kLightFunction);
                }
            }
            // A finder does not match: around its centre the cells at distance 1 are dark and
            // those at distance 2 light, the reverse of what is asked here.
            if (match) centres.push_back({x, y});
        }
    }
    return centres;
}

// The expected centres are in the order of the scan, x first and then y. Version 7 combines 6, 22
// and 38 into nine places and loses the three under the finders; version 40 has 7 * 7 - 3 = 46.
TEST(DrawFunctionPatterns, PlacesAlignmentPatternsOutsideTheFinders) {
    EXPECT_TRUE(alignmentCentres(*drawn(1)).empty());
    EXPECT_EQ(alignmentCentres(*drawn(2)), (std::vector<std::pair<int, int>>{{18, 18}}));
    EXPECT_EQ(alignmentCentres(*drawn(7)),
              (std::vector<std::pair<int, int>>{
                  {6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}}));
    EXPECT_EQ(alignmentCentres(*drawn(40)).size(), 46u);
}

TEST(DrawFunctionPatterns, TimingRunsBetweenTheFindersAndTheDarkModuleWaitsForFormat) {
    auto state = drawn(1);
    const int n = state->size;
    // For version 1 this is 8 to 12, the stretch between the light borders of the finders.
    for (int i = 8; i <= n - 9; ++i) {
        EXPECT_EQ(state->grid.at(i, 6), i % 2 == 0 ? kDarkFunction : kLightFunction) << i;
        EXPECT_EQ(state->grid.at(6, i), i % 2 == 0 ? kDarkFunction : kLightFunction) << i;
    }
    EXPECT_EQ(state->grid.at(8, 6), kDarkFunction);
    EXPECT_EQ(state->grid.at(6, 8), kDarkFunction);
    // Until the format is written, the dark module at (8, 13) is reserved as a light function
    // cell, which already keeps data away from it.
    EXPECT_EQ(state->grid.at(8, n - 8), kLightFunction);
    writeFormatInfo(*state, 0);
    EXPECT_EQ(state->grid.at(8, n - 8), kDarkFunction);
}

TEST(FormatWord, EqualsTheStandardsTableOfFormatSequences) {
    const std::uint32_t expected[4][8] = {
        {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976},  // L
        {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0},  // M
        {0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED},  // Q
        {0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255, 0x0D0C, 0x083B},  // H
    };
    // The level is used as an index, so the constants must run from 0 to 3 in the order L, M, Q,
    // H.
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            EXPECT_EQ(formatWord(level, mask), expected[level][mask]) << level << " " << mask;
        }
    }
}

TEST(VersionWord, EqualsTheStandardsTableOfVersionSequences) {
    const std::uint32_t expected[41] = {
        0,       0,       0,       0,       0,       0,       0,       0x07C94, 0x085BC,
        0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78, 0x1145D,
        0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB,
        0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F,
        0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
    };
    // The zeros below index 7 only let the version serve as the index. The top six bits of each
    // word are the version itself: 0x07C94 >> 12 is 7.
    for (int v = 7; v <= 40; ++v)
        EXPECT_EQ(versionWord(v), expected[v]) << v;
}

TEST(WriteFormatInfo, PlacesBothCopiesBitByBit) {
    auto state = drawn(1, kLevelM);
    writeFormatInfo(*state, 0);  // 0x5412
    auto dark = [&](int x, int y) { return state->grid.at(x, y) == kDarkFunction; };
    const int n = state->size;
    // Column 8 from row 0 down, with the timing module at row 6.
    const bool column[9] = {false, true, false, false, true, false, true, false, false};
    // Bits 0 to 5 run down rows 0 to 5, and bits 6 and 7 follow in rows 7 and 8 after the timing
    // module. In 0x5412 bits 1, 4, 10, 12 and 14 are set, so rows 1 and 4 are dark, and row 6 by
    // its timing.
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(dark(8, y), column[y]) << y;
    // Along row 8 the bits run backwards, from bit 14 at x = 0 to bit 9 at x = 5.
    const bool row[6] = {true, false, true, false, true, false};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(dark(x, 8), row[x]) << x;
    // Bit 8 sits at x = 7, because column 6 belongs to the timing pattern.
    EXPECT_FALSE(dark(7, 8));
    // Second copy: bits 0..7 along row 8 from the right edge, bits 8..14 down column 8.
    const std::uint32_t word = formatWord(kLevelM, 0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(dark(n - 1 - k, 8), ((word >> k) & 1) != 0) << k;
    // Bit 8 lands at row n - 7, just below the dark module, and bit 14 in the bottom row.
    for (int k = 8; k < 15; ++k)
        EXPECT_EQ(dark(8, n - 15 + k), ((word >> k) & 1) != 0) << k;
}

TEST(WriteVersionInfo, WritesBothBlocksFromVersion7On) {
    auto v6 = drawn(6);
    EXPECT_EQ(dataCells(*v6), versionTable[6].totalCodewords * 8 + 7);
    // In version 6 the place where the lower left block would begin is still an ordinary data
    // cell.
    EXPECT_FALSE(v6->grid.at(0, v6->size - 11) & kFunctionBit);

    auto v7 = drawn(7);
    const int n = v7->size;
    const std::uint32_t word = versionWord(7);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 3; ++j) {
            const std::uint8_t expected =
                ((word >> (3 * i + j)) & 1) ? kDarkFunction : kLightFunction;
            EXPECT_EQ(v7->grid.at(i, n - 11 + j), expected);
            EXPECT_EQ(v7->grid.at(n - 11 + j, i), expected);
        }
    }
}

}  // namespace
}  // namespace tilemark
