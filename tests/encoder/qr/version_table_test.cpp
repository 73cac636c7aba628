/*
 * Checks the QR version table and the table of count widths from two sides. For versions 1 to 40
 * the block sums, ranges and coordinate spacings are recomputed, which exposes a row that
 * contradicts itself. Selected rows are then compared with literal values, which exposes a row
 * that is wrong yet consistent. The table is indexed by the version number itself, so entry 0 is a
 * blank filler, and its per-level arrays run from 0 to 3. The tests only read the tables and
 * depend on no order among themselves.
 */
#include "encoder/qr/version_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "encoder/encoder_state.h"

namespace tilemark {
namespace {

// The two block groups of a level must together account for the whole symbol. For version 5 at
// level index 2, two blocks of 33 and two of 34 give 66 + 68 = 134 codewords, of which 2 * 15 + 2
// * 16 = 62 are data.
TEST(VersionTable, EveryVersionAndLevelKeepsTheBlockInvariants) {
    const std::set<int> eccValues = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};
    for (int v = 1; v <= 40; ++v) {
        const VersionRecord& r = versionTable[v];
        EXPECT_EQ(r.versionNumber, v);
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE("version " + std::to_string(v) + " level " + std::to_string(level));
            const BlockGroup& g1 = r.group1[level];
            const BlockGroup& g2 = r.group2[level];
            EXPECT_GE(g1.blocks, 1);
            EXPECT_EQ(g1.blocks * g1.codewordsPerBlock + g2.blocks * g2.codewordsPerBlock,
                      r.totalCodewords);
            EXPECT_EQ(g1.blocks * g1.dataPerBlock + g2.blocks * g2.dataPerBlock,
                      r.dataCodewords[level]);
            // Measuring group 1 is enough: a block of group 2 is one codeword longer and that
            // codeword is data, so the difference stays the same, as in 33 - 15 = 34 - 16 = 18.
            const int ecc = g1.codewordsPerBlock - g1.dataPerBlock;
            EXPECT_TRUE(eccValues.count(ecc)) << ecc;
            if (g2.blocks > 0) {
                EXPECT_EQ(g2.codewordsPerBlock, g1.codewordsPerBlock + 1);
                EXPECT_EQ(g2.dataPerBlock, g1.dataPerBlock + 1);
            } else {
                // With no blocks the products in the sums above are 0 whatever these fields hold,
                // so leftovers would show up only here.
                EXPECT_EQ(g2.codewordsPerBlock, 0);
                EXPECT_EQ(g2.dataPerBlock, 0);
            }
            EXPECT_LE(g1.codewordsPerBlock, 153);
            EXPECT_LE(g2.codewordsPerBlock, 153);
            // Capacity must grow strictly at each level, so a higher version never holds less.
            // Version 1 is left out because its predecessor is the blank entry.
            if (v > 1) {
                EXPECT_GT(r.dataCodewords[level], versionTable[v - 1].dataCodewords[level]);
            }
        }
    }
}

// The standard's alignment coordinates: evenly spaced from size - 7 down, the first one 6
// omitted, with the published exception of version 32.
TEST(VersionTable, AlignmentCoordinatesFollowTheStandardsSpacing) {
    for (int v = 1; v <= 40; ++v) {
        SCOPED_TRACE(v);
        const VersionRecord& r = versionTable[v];
        // From version 2 on this ladder equals v / 7 + 1 in whole numbers, for example 32 / 7 + 1
        // = 5.
        const int expectedCount = v == 1    ? 0
                                  : v <= 6  ? 1
                                  : v <= 13 ? 2
                                  : v <= 20 ? 3
                                  : v <= 27 ? 4
                                  : v <= 34 ? 5
                                            : 6;
        // Fatal on a mismatch, because the count is used as an index below.
        ASSERT_EQ(r.alignmentCount, expectedCount);
        for (int i = r.alignmentCount; i < 6; ++i)
            EXPECT_EQ(r.alignmentCoords[i], 0);
        // Version 1 has no coordinates, and count - 1 would point before the array.
        if (r.alignmentCount == 0) continue;
        EXPECT_EQ(r.alignmentCoords[r.alignmentCount - 1], 4 * v + 17 - 7);
        // Each step is compared with the last one. Version 21 has 28, 50, 72, 94, so all three
        // steps are 22. A single coordinate leaves nothing to compare.
        for (int i = 1; i < r.alignmentCount; ++i) {
            const int step = r.alignmentCoords[i] - r.alignmentCoords[i - 1];
            EXPECT_EQ(step % 2, 0);
            EXPECT_EQ(step, r.alignmentCoords[r.alignmentCount - 1] -
                                r.alignmentCoords[r.alignmentCount - 2]);
        }
        // The gap from 6 to the first coordinate is never larger than the regular step, except
        // in version 32, whose coordinates the standard spaces by 26 with a first gap of 28.
        if (r.alignmentCount >= 2 && v != 32) {
            EXPECT_LE(r.alignmentCoords[0] - 6, r.alignmentCoords[1] - r.alignmentCoords[0]);
        }
    }
}

// Expected values for one version. Entries left out of an initializer become zero, so {} stands
// for no coordinates or for a second group without blocks.
struct TellingRow {
    int version, total, data[4], alignCount, align[6];
    BlockGroup g1[4], g2[4];
};

// Literal rows catch what the invariants let through. If version 2 at level index 0 had 28 data
// codewords in both its block and its total, the sums would agree, 44 - 28 = 16 would be an
// accepted size and capacity would still grow from 19; only the 34 here would object.
TEST(VersionTable, TellingRowsHoldTheStandardsValues) {
    const TellingRow rows[] = {
        {1, 26, {19, 16, 13, 9}, 0, {}, {{1, 26, 19}, {1, 26, 16}, {1, 26, 13}, {1, 26, 9}}, {}},
        {2,
         44,
         {34, 28, 22, 16},
         1,
         {18},
         {{1, 44, 34}, {1, 44, 28}, {1, 44, 22}, {1, 44, 16}},
         {}},
        {5,
         134,
         {108, 86, 62, 46},
         1,
         {30},
         {{1, 134, 108}, {2, 67, 43}, {2, 33, 15}, {2, 33, 11}},
         {{0, 0, 0}, {0, 0, 0}, {2, 34, 16}, {2, 34, 12}}},
        {7,
         196,
         {156, 124, 88, 66},
         2,
         {22, 38},
         {{2, 98, 78}, {4, 49, 31}, {2, 32, 14}, {4, 39, 13}},
         {{0, 0, 0}, {0, 0, 0}, {4, 33, 15}, {1, 40, 14}}},
        {10,
         346,
         {274, 216, 154, 122},
         2,
         {28, 50},
         {{2, 86, 68}, {4, 69, 43}, {6, 43, 19}, {6, 43, 15}},
         {{2, 87, 69}, {1, 70, 44}, {2, 44, 20}, {2, 44, 16}}},
        {21,
         1156,
         {932, 714, 512, 406},
         4,
         {28, 50, 72, 94},
         {{4, 144, 116}, {17, 68, 42}, {17, 50, 22}, {19, 46, 16}},
         {{4, 145, 117}, {0, 0, 0}, {6, 51, 23}, {6, 47, 17}}},
        {27,
         1828,
         {1468, 1128, 808, 628},
         4,
         {34, 62, 90, 118},
         {{8, 152, 122}, {22, 73, 45}, {8, 53, 23}, {12, 45, 15}},
         {{4, 153, 123}, {3, 74, 46}, {26, 54, 24}, {28, 46, 16}}},
        {32,
         2465,
         {1955, 1541, 1115, 845},
         5,
         {34, 60, 86, 112, 138},
         {{17, 145, 115}, {10, 74, 46}, {10, 54, 24}, {19, 45, 15}},
         {{0, 0, 0}, {23, 75, 47}, {35, 55, 25}, {35, 46, 16}}},
        {40,
         3706,
         {2956, 2334, 1666, 1276},
         6,
         {30, 58, 86, 114, 142, 170},
         {{19, 148, 118}, {18, 75, 47}, {34, 54, 24}, {20, 45, 15}},
         {{6, 149, 119}, {31, 76, 48}, {34, 55, 25}, {61, 46, 16}}},
    };
    for (const TellingRow& row : rows) {
        SCOPED_TRACE(row.version);
        const VersionRecord& r = versionTable[row.version];
        EXPECT_EQ(r.totalCodewords, row.total);
        EXPECT_EQ(r.alignmentCount, row.alignCount);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(r.alignmentCoords[i], row.align[i]);
        for (int l = 0; l < 4; ++l) {
            EXPECT_EQ(r.dataCodewords[l], row.data[l]);
            EXPECT_EQ(r.group1[l].blocks, row.g1[l].blocks);
            EXPECT_EQ(r.group1[l].codewordsPerBlock, row.g1[l].codewordsPerBlock);
            EXPECT_EQ(r.group1[l].dataPerBlock, row.g1[l].dataPerBlock);
            EXPECT_EQ(r.group2[l].blocks, row.g2[l].blocks);
            EXPECT_EQ(r.group2[l].codewordsPerBlock, row.g2[l].codewordsPerBlock);
            EXPECT_EQ(r.group2[l].dataPerBlock, row.g2[l].dataPerBlock);
        }
    }
}

TEST(VersionTable, EntryZeroIsEmptyAndTheMaximaSizeTheBuffers) {
    // Walks the entry as a flat run of ints. The fields used in this file make up the 37: 1 + 1 +
    // 4 + 1 + 6, and two groups of 4 levels with 3 numbers each.
    const int* entry0 = &versionTable[0].versionNumber;
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(entry0[i], 0) << i;

    int maxTotal = 0, maxData = 0, maxBlock = 0, maxBlocks = 0;
    for (int v = 1; v <= 40; ++v) {
        const VersionRecord& r = versionTable[v];
        maxTotal = std::max(maxTotal, r.totalCodewords);
        for (int l = 0; l < 4; ++l) {
            maxData = std::max(maxData, r.dataCodewords[l]);
            maxBlock =
                std::max({maxBlock, r.group1[l].codewordsPerBlock, r.group2[l].codewordsPerBlock});
            maxBlocks = std::max(maxBlocks, r.group1[l].blocks + r.group2[l].blocks);
        }
    }
    // Equality, not just an upper bound: the constants must be the true maxima of the table.
    // Version 40 gives the 3706 codewords and 2956 data codewords, version 27 the longest block of
    // 153.
    EXPECT_EQ(maxTotal, kMaxCodewords);
    EXPECT_EQ(maxData, kMaxDataCodewords);
    EXPECT_EQ(maxBlock, kMaxBlockCodewords);
    EXPECT_EQ(maxBlocks, 81);
    EXPECT_EQ(versionTable[40].group1[kLevelH].blocks + versionTable[40].group2[kLevelH].blocks,
              81);
}

TEST(CountBitsTable, HoldsTheIndicatorWidthsByModeAndGroup) {
    const int expected[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    for (int m = 0; m < 4; ++m) {
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(countBitsTable[m][g], expected[m][g]);
    }
    // Both sides of each boundary are probed, since a shifted limit would pick the wrong column of
    // widths for a whole version.
    EXPECT_EQ(versionGroup(9), 0);
    EXPECT_EQ(versionGroup(10), 1);
    EXPECT_EQ(versionGroup(26), 1);
    EXPECT_EQ(versionGroup(27), 2);
}

}  // namespace
}  // namespace tilemark
