/*
 * Tests Reed-Solomon from the bottom up: the field's power and log tables, the generator
 * polynomials on top of them, the error correction of one block, and the interleaving of blocks
 * into a symbol's codewords. The helpers use the encoder's own tables and block routine, so a
 * fault in a lower layer shows in the later tests too. eccOf is held to fixed examples and also
 * serves as the reference for assembled symbols, whose data bytes carry their own index.
 */
#include "encoder/rs/reed_solomon.h"
#include "tests/reference/reference_reed_solomon.h"

#include <gtest/gtest.h>

#include <cstring>

#include "encoder/qr/version_table.h"
#include "encoder/rs/assemble_codewords.h"
#include "encoder/rs/galois_field.h"
#include "encoder/rs/generator_polynomials.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

TEST(GaloisField, TablesHoldThePowersOfTwoModulo11D) {
    EXPECT_EQ(gfExp[0], 1);
    EXPECT_EQ(gfExp[7], 0x80);
    // 2^8 is 0x100, which no longer fits a byte; xor with 0x11D leaves 0x1D.
    EXPECT_EQ(gfExp[8], 0x1D);
    EXPECT_EQ(gfExp[254], 0x8E);
    // The powers repeat after 255 steps: 0x8E doubled is 0x11C, and 0x11C xor 0x11D is 1.
    EXPECT_EQ(gfExp[255], 1);
    // Zero has no logarithm. Its entry is a filler equal to the log of 1, so the round trip below
    // starts at 1.
    EXPECT_EQ(gfLog[0], 0);
    EXPECT_EQ(gfLog[1], 0);
    EXPECT_EQ(gfLog[2], 1);
    EXPECT_EQ(gfLog[3], 25);
    for (int x = 1; x < 256; ++x)
        EXPECT_EQ(gfExp[gfLog[x]], x) << x;
}

// Evaluates g_n at x, the coefficients taken from the exponent table.
std::uint8_t evaluateGenerator(int n, std::uint8_t x) {
    std::uint8_t value = 1;  // leading coefficient
    // Horner's rule. The leading 1 is not in the table, so exponents[n][0] belongs to x^(n-1). For
    // g2 at x = 1: 1 xor 2^25 = 1 xor 3 = 2, then 2 xor 2^1 = 0, so 1 is a root.
    for (int j = 0; j < n; ++j) {
        value = static_cast<std::uint8_t>(gfMultiply(value, x) ^
                                          gfExp[generatorExponents.exponents[n][j]]);
    }
    return value;
}

TEST(GeneratorPolynomials, EntriesAreThoseOfTheStandardAndVanishOnTheirRoots) {
    const std::vector<int> g7 = {87, 229, 146, 149, 238, 102, 21};
    const std::vector<int> g10 = {251, 67, 46, 61, 118, 70, 64, 94, 32, 45};
    EXPECT_EQ(std::vector<int>(generatorExponents.exponents[7].begin(),
                               generatorExponents.exponents[7].begin() + 7),
              g7);
    EXPECT_EQ(std::vector<int>(generatorExponents.exponents[10].begin(),
                               generatorExponents.exponents[10].begin() + 10),
              g10);
    int entries = 0;
    for (int n = 0; n <= kMaxGeneratorDegree; ++n) {
        if (!generatorExponents.present[n]) continue;
        ++entries;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(evaluateGenerator(n, gfExp[i]), 0) << n << " " << i;
        // The n roots are 2^0 to 2^(n-1), and a polynomial of degree n has no room for another, so
        // the next power must not vanish.
        EXPECT_NE(evaluateGenerator(n, gfExp[n]), 0) << n;
    }
    // Pins the size of the table: adding or removing a generator means changing this number.
    EXPECT_EQ(entries, 39);
    // Micro QR's: g2 = x^2 + a^25 x + a^1, g5 from Annex A.
    EXPECT_EQ(generatorExponents.exponents[2][0], 25);
    EXPECT_EQ(generatorExponents.exponents[2][1], 1);
    const std::vector<int> g5 = {113, 164, 166, 119, 10};
    EXPECT_EQ(std::vector<int>(generatorExponents.exponents[5].begin(),
                               generatorExponents.exponents[5].begin() + 5),
              g5);
    // rMQR adds g9 and g12.
    for (int n : {2, 5, 6, 8, 14, 7, 9, 10, 12, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30, 68}) {
        EXPECT_TRUE(generatorExponents.present[n]) << n;
    }
    EXPECT_FALSE(generatorExponents.present[27]);
}

// The `ecc` error correction codewords of one block, as ints so that they compare with plain
// lists. The data must fit in kMaxBlockCodewords.
std::vector<int> eccOf(std::vector<int> data, int ecc) {
    std::uint8_t work[kMaxBlockCodewords] = {};
    for (size_t i = 0; i < data.size(); ++i)
        work[i] = static_cast<std::uint8_t>(data[i]);
    // Works in place: the data goes in at the front of `work`, and the error correction is read
    // back from the same front.
    rsEncodeBlock(work, static_cast<int>(data.size()), ecc);
    return std::vector<int>(work, work + ecc);
}

TEST(RsEncodeBlock, GivesTheErrorCorrectionOfTheStandardsExamples) {
    EXPECT_EQ(eccOf({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                     0x11, 0xEC, 0x11},
                    10),
              (std::vector<int>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
    EXPECT_EQ(
        eccOf({0x20, 0x5B, 0x0B, 0x78, 0xD1, 0x72, 0xDC, 0x4D, 0x43, 0x40, 0xEC, 0x11, 0xEC}, 13),
        (std::vector<int>{0xA8, 0x48, 0x16, 0x52, 0xD9, 0x36, 0x9C, 0x00, 0x2E, 0x0F, 0xB4, 0x7A,
                          0x10}));
    EXPECT_EQ(eccOf(std::vector<int>(19, 0), 7), std::vector<int>(7, 0));
}

TEST(RsEncodeBlock, TheCodewordIsAMultipleOfTheGenerator) {
    // A block of full work-area size: data followed by its error correction has every
    // generator root as a root.
    std::vector<int> data(123);
    // 37 is odd, so the 123 bytes are all different and a swapped pair would change the result.
    for (int i = 0; i < 123; ++i)
        data[i] = (i * 37 + 11) & 0xFF;
    const std::vector<int> ecc = eccOf(data, 30);
    // Horner's rule again, highest power first, running through the data and straight on into the
    // error correction: that is the whole codeword as one polynomial of 153 terms.
    for (int root = 0; root < 30; ++root) {
        std::uint8_t value = 0;
        for (int c : data)
            value = static_cast<std::uint8_t>(gfMultiply(value, gfExp[root]) ^ c);
        for (int c : ecc)
            value = static_cast<std::uint8_t>(gfMultiply(value, gfExp[root]) ^ c);
        EXPECT_EQ(value, 0) << root;
    }
}

// Fills the data codewords with their own index so every position can be traced.
std::unique_ptr<EncoderState> assembled(int version, int level) {
    auto state = test::freshState();
    state->version = version;
    state->ecLevel = level;
    // The index wraps at 256, so data codeword 256 holds 0 again; expected values past 255 need
    // the same & 0xFF.
    for (int i = 0; i < kMaxDataCodewords; ++i)
        state->dataBits.bytes[i] = static_cast<std::uint8_t>(i);
    assembleCodewords(*state);
    return state;
}

TEST(AssembleCodewords, InterleavesVersion5QAsTheStandardLaysOut) {
    auto state = assembled(5, kLevelQ);
    EXPECT_EQ(state->totalCodewords, 134);
    const std::uint8_t* cw = state->codewords;
    // 5-Q has two blocks of 15 data codewords (0-14, 15-29) and two of 16 (30-45, 46-61). The
    // first 15 rounds take one codeword from each of the four.
    for (int j = 0; j < 15; ++j) {
        EXPECT_EQ(cw[4 * j + 0], j);
        EXPECT_EQ(cw[4 * j + 1], 15 + j);
        EXPECT_EQ(cw[4 * j + 2], 30 + j);
        EXPECT_EQ(cw[4 * j + 3], 46 + j);
    }
    // Only the two long blocks have a sixteenth codeword, so these follow the 60 interleaved ones
    // directly.
    EXPECT_EQ(cw[60], 45);
    EXPECT_EQ(cw[61], 61);
    // Error correction of block 2 (data codewords 30..45) at 62 + 4j + 2.
    std::vector<int> block2;
    for (int i = 30; i <= 45; ++i)
        block2.push_back(i);
    const std::vector<int> ecc = eccOf(block2, 18);
    for (int j = 0; j < 18; ++j)
        EXPECT_EQ(cw[62 + 4 * j + 2], ecc[j]) << j;
}

TEST(AssembleCodewords, FillsEveryPositionOfTheLargestLayouts) {
    struct Case {
        int version, level, blocks;
    } cases[] = {{21, kLevelM, 17}, {40, kLevelH, 81}, {40, kLevelL, 25}, {27, kLevelL, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto state = assembled(c.version, c.level);
        const VersionRecord& r = versionTable[c.version];
        const BlockGroup& g1 = r.group1[c.level];
        const BlockGroup& g2 = r.group2[c.level];
        ASSERT_EQ(state->totalCodewords, r.totalCodewords);
        // Recompute every block on its own and look for each codeword at its interleaved place.
        const int D = r.dataCodewords[c.level];
        int start = 0;
        for (int b = 0; b < c.blocks; ++b) {
            // The short blocks come first, in the data and in each round; group 2 holds the long
            // ones.
            const bool isLong = b >= g1.blocks;
            const int d = isLong ? g2.dataPerBlock : g1.dataPerBlock;
            const int e = (isLong ? g2.codewordsPerBlock : g1.codewordsPerBlock) - d;
            std::vector<int> data;
            for (int j = 0; j < d; ++j)
                data.push_back((start + j) & 0xFF);
            for (int j = 0; j < g1.dataPerBlock; ++j) {
                ASSERT_EQ(state->codewords[c.blocks * j + b], data[j]) << b << " " << j;
            }
            if (isLong) {
                // The extra codewords follow the full rounds with no gaps for the short blocks,
                // hence the minus g1.blocks. In 5-Q, block 3 lands at 4 * 15 + 3 - 2 = 61. This
                // relies on long blocks being longer by exactly one.
                ASSERT_EQ(state->codewords[c.blocks * g1.dataPerBlock + b - g1.blocks],
                          data[d - 1]);
            }
            const std::vector<int> ecc = eccOf(data, e);
            // Error correction starts after all D data codewords and needs no such shift, as its
            // rounds include every block.
            for (int j = 0; j < e; ++j)
                ASSERT_EQ(state->codewords[D + c.blocks * j + b], ecc[j]);
            start += d;
        }
        // The blocks together must use up the data exactly, or the block counts in the cases are
        // wrong.
        EXPECT_EQ(start, D);
    }
}

}  // namespace
}  // namespace tilemark
