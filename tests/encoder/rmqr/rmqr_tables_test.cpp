// The rMQR tables: their numbers hold together as the standard's must, the area order is the
// one the automatic choice promises, and the format information code and the mask are the
// standard's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "encoder/rmqr/rmqr_symbol.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "encoder/rs/generator_polynomials.h"

namespace tilemark {
namespace {

// The version number of the rMQR symbol `height` x `width`, or 0 when there is none.
int rmqrVersionOf(int height, int width) {
    for (int i = 0; i < kRmqrVersions; ++i) {
        if (rmqrVersionTable[i].height == height && rmqrVersionTable[i].width == width)
            return i + 1;
    }
    return 0;
}

TEST(RmqrTables, EveryVersionHoldsTogether) {
    for (int v = 1; v <= kRmqrVersions; ++v) {
        const RmqrVersionRecord& r = rmqrVersionTable[v - 1];
        SCOPED_TRACE("version " + std::to_string(v));
        EXPECT_EQ(r.height % 2, 1);
        EXPECT_EQ(r.width % 2, 1);
        for (int level = 0; level < 2; ++level) {
            const int ec = r.totalCodewords - r.dataCodewords[level];
            // Every block has the same number of error correction codewords, and a generator.
            EXPECT_EQ(ec % r.blocks[level], 0);
            EXPECT_TRUE(generatorExponents.present[ec / r.blocks[level]]);
        }
        EXPECT_GT(r.dataCodewords[0], r.dataCodewords[1]);
        // A count indicator's range is never the limit: no version holds 2^width characters.
        for (int m = 0; m < 4; ++m) {
            EXPECT_GT(rmqrSegmentBitCost(static_cast<SegmentMode>(m),
                                         (1 << r.countBits[m]) * (m == kKanji ? 2 : 1), v),
                      rmqrCapacityBits(v, kLevelM))
                << "mode " << m;
        }
        for (int a = 1; a < r.alignmentCount; ++a)
            EXPECT_LT(r.alignmentColumns[a - 1], r.alignmentColumns[a]);
    }
    EXPECT_EQ(rmqrVersionOf(7, 43), 1);
    EXPECT_EQ(rmqrVersionOf(11, 27), 11);
    EXPECT_EQ(rmqrVersionOf(13, 77), 20);
    EXPECT_EQ(rmqrVersionOf(17, 139), 32);
    EXPECT_EQ(rmqrVersionOf(7, 27), 0);
}

TEST(RmqrTables, AreaOrderIsAscendingWithFewerRowsFirst) {
    bool seen[kRmqrVersions + 1] = {};
    for (int i = 0; i < kRmqrVersions; ++i) {
        const int v = rmqrAreaOrder.versions[i];
        ASSERT_TRUE(v >= 1 && v <= kRmqrVersions);
        EXPECT_FALSE(seen[v]);
        seen[v] = true;
        if (i == 0) continue;
        const RmqrVersionRecord& a = rmqrVersionTable[rmqrAreaOrder.versions[i - 1] - 1];
        const RmqrVersionRecord& b = rmqrVersionTable[v - 1];
        const int areaA = a.height * a.width, areaB = b.height * b.width;
        EXPECT_TRUE(areaA < areaB || (areaA == areaB && a.height < b.height)) << i;
    }
    // R11x27 (297 modules) is smaller than R7x43 (301).
    EXPECT_EQ(rmqrAreaOrder.versions[0], rmqrVersionOf(11, 27));
    EXPECT_EQ(rmqrAreaOrder.versions[1], rmqrVersionOf(7, 43));
}

// The check values the standard prints, and every word a codeword of the BCH code: the
// remainder of the whole 18 bits by the generator is zero.
TEST(RmqrTables, FormatInformationIsTheStandardsBchCode) {
    struct Case {
        int level, version;
        unsigned nearFinder, nearSubFinder;
    } cases[] = {
        {0, 1, 0x1FAB2, 0x20A7B},
        {0, 2, 0x1E597, 0x2155E},
        {1, 32, 0x20137, 0x1F1FE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rmqrFormatBits(c.level, c.version) ^ kRmqrFinderFormatMask, c.nearFinder);
        EXPECT_EQ(rmqrFormatBits(c.level, c.version) ^ kRmqrSubFinderFormatMask, c.nearSubFinder);
    }
    for (int level = 0; level < 2; ++level) {
        for (int v = 1; v <= kRmqrVersions; ++v) {
            const unsigned word = rmqrFormatBits(level, v);
            EXPECT_EQ(word >> 12, static_cast<unsigned>(level << 5 | (v - 1)));
            unsigned r = word;
            for (int bit = 17; bit >= 12; --bit) {
                if (r & (1u << bit)) r ^= 0x1F25u << (bit - 12);
            }
            EXPECT_EQ(r, 0u) << level << " " << v;
        }
    }
}

// The mask's corner: (row div 2 + column div 3) even, in two-row, three-column tiles.
TEST(RmqrTables, MaskIsTheOnePatternOfTheStandard) {
    const char* expected =
        "###...###...\n"
        "###...###...\n"
        "...###...###\n"
        "...###...###\n"
        "###...###...\n";
    std::string pattern;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 12; ++column)
            pattern += rmqrMaskInverts(row, column) ? '#' : '.';
        pattern += '\n';
    }
    EXPECT_EQ(pattern, expected);
}

}  // namespace
}  // namespace tilemark
