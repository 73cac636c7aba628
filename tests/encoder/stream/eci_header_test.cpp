// The ECI header of byte data in other character sets, and the classification that keeps such
// data out of the Kanji mode.
#include "encoder/stream/eci_header.h"

#include <gtest/gtest.h>

#include "encoder/encoder.h"
#include "encoder/qr/version_table.h"
#include "encoder/stream/encode_segments.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

using test::sjis;

// The three designator lengths of ISO/IEC 18004 at both ends of their ranges.
TEST(EciDesignatorBits, TakeOneTwoOrThreeCodewords) {
    struct Case {
        int designator;
        unsigned value;
        int width;
    } cases[] = {
        {0, 0x00, 8},      {3, 0x03, 8},        {26, 0x1A, 8},         {127, 0x7F, 8},
        {128, 0x8080, 16}, {16383, 0xBFFF, 16}, {16384, 0xC04000, 24}, {999999, 0xCF423F, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.designator);
        EXPECT_EQ(eciDesignatorBits(c.designator).value, c.value);
        EXPECT_EQ(eciDesignatorBits(c.designator).width, c.width);
        EXPECT_EQ(eciHeaderBits(c.designator), 4 + c.width);
    }
    EXPECT_EQ(eciHeaderBits(kNoEciHeader), 0);
}

// Streams worked out by hand from the standard's layout: 0111, the designator, then the
// segments as always.
TEST(EncodeSegments, WritesTheEciHeaderFirst) {
    struct Case {
        std::string text;
        StreamOptions options;
        int bits;
        std::vector<int> bytes;
    } cases[] = {
        // "é" in UTF-8: 0111 00011010 | 0100 00000010 11000011 10101001
        {sjis({0xC3, 0xA9}), {kEciUtf8, KanjiPairs::kAsBytes}, 40, {0x71, 0xA4, 0x02, 0xC3, 0xA9}},
        // 漢 in Shift_JIS after ECI 20: 0111 00010100 | 1000 00000001 0011100111111
        {sjis({0x8A, 0xBF}),
         {kEciShiftJis, KanjiPairs::kKanjiMode},
         37,
         {0x71, 0x48, 0x01, 0x39, 0xF8}},
        // Two designator codewords: 0111 10 00001111101000 | 0010 000000001 001010
        {"A", {1000, KanjiPairs::kAsBytes}, 39, {0x78, 0x3E, 0x82, 0x00, 0x94}},
        // Three: 0111 110 011110100001000111111 | 0100 00000001 01100001
        {"a", {999999, KanjiPairs::kAsBytes}, 48, {0x7C, 0xF4, 0x23, 0xF4, 0x01, 0x61}},
    };
    auto state = test::freshState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.eci);
        ASSERT_EQ(
            encodeSegments(*state, c.text.data(), static_cast<int>(c.text.size()), 0, c.options),
            1);
        EXPECT_EQ(state->dataBits.bitCount, c.bits);
        EXPECT_EQ(test::bytesOf(state->dataBits.bytes, static_cast<int>(c.bytes.size()) + 1), [&] {
            std::vector<int> want = c.bytes;
            want.push_back(0);  // nothing written past the stream
            return want;
        }());
    }
}

TEST(ClassifySegments, ByteDataHasNoKanjiPairs) {
    struct Case {
        std::string text;
        KanjiPairs kanji;
        int count;
        SegmentMode firstMode;
        int firstLength;
    } cases[] = {
        {sjis({0x93, 0x5F, 0xE4, 0xAA}), KanjiPairs::kKanjiMode, 1, kKanji, 4},
        {sjis({0x93, 0x5F, 0xE4, 0xAA}), KanjiPairs::kAsBytes, 1, kByte, 4},
        {sjis({0xE0, 0x62}), KanjiPairs::kAsBytes, 1, kByte, 2},  // "àb" in ISO 8859-1
        // 東京123 in UTF-8: its digits are whole characters, so they keep the numeric mode.
        {sjis({0xE6, 0x9D, 0xB1, 0xE4, 0xBA, 0xAC, 0x31, 0x32, 0x33}), KanjiPairs::kAsBytes, 2,
         kByte, 6},
    };
    auto state = test::freshState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        classifySegments(state->segments, c.text.data(), static_cast<int>(c.text.size()), c.kanji);
        EXPECT_EQ(state->segments.count, c.count);
        EXPECT_EQ(state->segments.modes[0], c.firstMode);
        EXPECT_EQ(state->segments.lengths[0], c.firstLength);
    }
}

// The header's bits come out of the capacity: the longest byte text of version 1-L (17 bytes)
// needs version 2 once an ECI header goes first; 16 bytes fill version 1 exactly.
TEST(GenerateSymbol, EciHeaderCountsAgainstTheCapacity) {
    auto state = test::freshState();
    constexpr StreamOptions kLatin1Eci{kEciLatin1, KanjiPairs::kAsBytes};
    const std::string seventeen(17, 'a');
    ASSERT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, seventeen.data(), 17), 1);
    EXPECT_EQ(state->version, 1);
    ASSERT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, seventeen.data(), 17, kLatin1Eci), 1);
    EXPECT_EQ(state->version, 2);
    ASSERT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, seventeen.data(), 16, kLatin1Eci), 1);
    EXPECT_EQ(state->version, 1);
    EXPECT_EQ(state->dataBits.bitCount, 12 + 12 + 16 * 8);  // no room for a terminator
    EXPECT_EQ(generateSymbol(*state, kLevelL, 1, 0, -1, seventeen.data(), 17, kLatin1Eci), 0);
}

}  // namespace
}  // namespace tilemark
