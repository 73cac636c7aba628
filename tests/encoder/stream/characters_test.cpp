/*
 * Pins the character classes and values by sweeping all 256 bytes for the single-byte sets and
 * probing the edges of the two Kanji ranges.
 */
#include "encoder/stream/characters.h"

#include <gtest/gtest.h>

namespace tilemark {
namespace {

TEST(Characters, AlphanumericSetHasExactly45MembersWithTheirValues) {
    const char* set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    int members = 0;
    for (int ch = 0; ch < 256; ++ch)
        members += isAlphanumericChar(static_cast<std::uint8_t>(ch));
    // The count keeps strangers out and the loop below proves that the listed characters belong,
    // so only the two together fix the set.
    EXPECT_EQ(members, 45);
    for (int i = 0; i < 45; ++i) {
        const auto ch = static_cast<std::uint8_t>(set[i]);
        EXPECT_TRUE(isAlphanumericChar(ch)) << set[i];
        EXPECT_EQ(alphanumericValue(ch), i) << set[i];
    }
    EXPECT_FALSE(isAlphanumericChar('a'));
    EXPECT_FALSE(isAlphanumericChar(0xB1));  // half-width katakana
    for (int ch = 0; ch < 256; ++ch) {
        EXPECT_EQ(isNumericChar(static_cast<std::uint8_t>(ch)), ch >= '0' && ch <= '9') << ch;
    }
}

// The upper limit on the trail byte applies only at the last lead byte of a range: 0x88FF passes,
// while 0x9FFD and 0xEBC0 do not.
TEST(Characters, KanjiPairsAreTheTwoShiftJisRangesWithTrailAtLeast40) {
    struct Case {
        int lead, trail, kanji;
    } cases[] = {
        {0x81, 0x40, 1}, {0x81, 0x3F, 0}, {0x80, 0x40, 0}, {0x9F, 0xFC, 1}, {0x9F, 0xFD, 0},
        {0xA0, 0x40, 0}, {0xDF, 0x80, 0}, {0xE0, 0x40, 1}, {0xEB, 0xBF, 1}, {0xEB, 0xC0, 0},
        {0xEC, 0x40, 0}, {0x88, 0x7F, 1}, {0x88, 0xFF, 1}, {0xE4, 0xFD, 1}, {0x81, 0x39, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            isKanjiPair(static_cast<std::uint8_t>(c.lead), static_cast<std::uint8_t>(c.trail)),
            c.kanji)
            << std::hex << c.lead << " " << c.trail;
    }
}

TEST(Characters, KanjiValuesFitThirteenBits) {
    // Take off 0x8140 (0xC140 from 0xE040 up), then high byte times 0xC0 plus low byte: 0x121F
    // gives 0x12 * 0xC0 + 0x1F = 0x0D9F.
    EXPECT_EQ(kanjiValue(0x935F), 0x0D9F);
    EXPECT_EQ(kanjiValue(0xE4AA), 0x1AAA);
    EXPECT_EQ(kanjiValue(0x8140), 0x0000);
    EXPECT_EQ(kanjiValue(0x9FFC), (0x1E * 0xC0) + 0xBC);
    EXPECT_EQ(kanjiValue(0xE040), (0x1F * 0xC0) + 0x00);
    EXPECT_EQ(kanjiValue(0xEBBF), 0x1FFF);
}

}  // namespace
}  // namespace tilemark
