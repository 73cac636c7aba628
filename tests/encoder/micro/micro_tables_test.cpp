// The Micro QR tables against what the standard derives them from: module counts, codeword
// lengths, the format code and the mask patterns.
#include <gtest/gtest.h>

#include <bit>

#include "encoder/micro/micro_tables.h"
#include "encoder/micro/plan_micro_segments.h"
#include "encoder/qr/mask_condition.h"

namespace tilemark {
namespace {

TEST(MicroTables, CodewordsFillTheModulesLeftByTheFunctionPatterns) {
    for (int v = 1; v <= 4; ++v) {
        const MicroVersionRecord& r = microVersionTable[v];
        EXPECT_EQ(r.version, v);
        EXPECT_EQ(r.size, 2 * v + 9);
        // Finder 49, separator 15, timing along both edges past the separator, format 15.
        const int dataModules = r.size * r.size - 49 - 15 - 2 * (r.size - 8) - 15;
        const int halfCodeword = v % 2 == 1 ? 4 : 0;  // M1 and M3
        EXPECT_EQ(dataModules, 8 * r.totalCodewords - halfCodeword) << "M" << v;
        EXPECT_EQ(r.modeBits, v - 1);
        EXPECT_EQ(r.terminatorBits, 2 * v + 1);
    }
    for (int number = 0; number < 8; ++number) {
        const MicroSymbolRecord& s = microSymbolTable[number];
        EXPECT_EQ(s.symbolNumber, number);
        EXPECT_EQ(microSymbolNumber(s.version, s.ecLevel), number);
        EXPECT_EQ(s.dataCodewords + s.ecCodewords, microVersionTable[s.version].totalCodewords);
        EXPECT_EQ(s.dataBits, 8 * s.dataCodewords - (s.version % 2 == 1 ? 4 : 0));
    }
    EXPECT_EQ(microSymbolNumber(1, 1), -1);
    EXPECT_EQ(microSymbolNumber(3, 2), -1);
    EXPECT_EQ(microSymbolNumber(4, 3), -1);
}

// Characters of one mode in one segment that each symbol holds: the standard's Table 7.
TEST(MicroTables, CapacitiesAreThoseOfTheStandard) {
    struct Row {
        int symbolNumber;
        int numeric, alphanumeric, byte, kanji;  // 0: mode not available
    };
    constexpr Row kCapacities[] = {
        {0, 5, 0, 0, 0},   {1, 10, 6, 0, 0},   {2, 8, 5, 0, 0},    {3, 23, 14, 9, 6},
        {4, 18, 11, 7, 4}, {5, 35, 21, 15, 9}, {6, 30, 18, 13, 8}, {7, 21, 13, 9, 5},
    };
    for (const Row& row : kCapacities) {
        const MicroSymbolRecord& s = microSymbolTable[row.symbolNumber];
        const int expected[4] = {row.numeric, row.alphanumeric, row.byte, row.kanji};
        for (int mode = 0; mode < 4; ++mode) {
            const int perCharacter = mode == kKanji ? 2 : 1;
            int most = 0;
            for (int n = 1; n <= 40; ++n) {
                const int bits = microSegmentBitCost(static_cast<SegmentMode>(mode),
                                                     n * perCharacter, s.version);
                if (bits >= 0 && bits <= s.dataBits) most = n;
            }
            EXPECT_EQ(most, expected[mode]) << "symbol " << row.symbolNumber << " mode " << mode;
        }
    }
}

TEST(MicroTables, FormatWordsAreCodewordsOfTheBchCodeMaskedWith4445) {
    EXPECT_EQ(microFormatWord(0, 0), 0x4445u);
    for (int d = 0; d < 32; ++d) {
        const unsigned word = microFormatWord(d >> 2, d & 3);
        EXPECT_EQ(word >> 15, 0u);
        const unsigned unmasked = word ^ 0x4445u;
        EXPECT_EQ(unmasked >> 10, static_cast<unsigned>(d));
        // Divisible by the generator x^10 + x^8 + x^5 + x^4 + x^2 + x + 1.
        unsigned r = unmasked;
        for (int bit = 14; bit >= 10; --bit) {
            if (r & (1u << bit)) r ^= 0x537u << (bit - 10);
        }
        EXPECT_EQ(r, 0u) << d;
        for (int e = 0; e < d; ++e) {
            EXPECT_GE(std::popcount(word ^ microFormatWord(e >> 2, e & 3)), 7) << d << " " << e;
        }
    }
}

TEST(MicroTables, MasksAreTheQrPatterns1467) {
    constexpr int kQrPattern[4] = {1, 4, 6, 7};
    for (int m = 0; m < 4; ++m) {
        for (int x = 0; x < 17; ++x) {
            for (int y = 0; y < 17; ++y) {
                EXPECT_EQ(microMaskInverts(m, x, y) != 0, maskCondition(kQrPattern[m], y, x))
                    << m << " " << x << " " << y;
            }
        }
    }
}

}  // namespace
}  // namespace tilemark
