/*
 * Follows a text from its split into mode segments, through the bit cost of each, to the finished
 * bit stream. The results are read from the encoder state, whose segment list and data buffer are
 * reused from one call to the next. Several tests therefore also check that nothing of an earlier
 * text survives.
 */
#include "encoder/stream/encode_segments.h"

#include <gtest/gtest.h>

#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

using test::sjis;

struct Segment {
    SegmentMode mode;
    int length;
    bool operator==(const Segment&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Segment& s) {
    // Indexed by the mode's numeric value, so the order must match SegmentMode; it only serves
    // readable failure messages.
    static const char* names[] = {"Numeric", "Alphanumeric", "Byte", "Kanji"};
    return os << names[s.mode] << " " << s.length;
}

std::vector<Segment> segmentsOf(const SegmentList& list) {
    std::vector<Segment> out;
    // Entries from count onwards are not part of the list and may hold leftovers, so they are not
    // compared.
    for (int k = 0; k < list.count; ++k)
        out.push_back({list.modes[k], list.lengths[k]});
    return out;
}

// A pair claims its trail byte even where that byte alone would be alphanumeric, as 0x52 is in
// 0x83 0x52. With 0x81 0x39 the trail is too low for a pair, so the lead becomes Byte data and
// 0x39 is classified afresh as a digit.
TEST(ClassifySegments, SplitsByModeWithKanjiPairsFirst) {
    struct Case {
        std::string text;
        std::vector<Segment> segments;
    } cases[] = {
        {sjis({0x51, 0x52, 0x83, 0x52, 0x81, 0x5B, 0x83, 0x68}), {{kAlphanumeric, 2}, {kKanji, 6}}},
        {sjis({0x81, 0x39}), {{kByte, 1}, {kNumeric, 1}}},
        {sjis({0x9F, 0xFC}), {{kKanji, 2}}},
        {sjis({0x9F, 0xFD}), {{kByte, 2}}},
        {sjis({0xEB, 0xBF}), {{kKanji, 2}}},
        {sjis({0xEB, 0xC0}), {{kByte, 2}}},
        {sjis({0x41, 0x88}), {{kAlphanumeric, 1}, {kByte, 1}}},  // a lead byte at the end
        {"ab12CD", {{kByte, 2}, {kNumeric, 2}, {kAlphanumeric, 2}}},
    };
    auto state = test::freshState();
    for (const Case& c : cases) {
        SegmentList& list = state->segments;
        // The cases share one list, so lengths from the case before are wiped and cannot pass for
        // this one's.
        std::fill(std::begin(list.lengths), std::end(list.lengths), 0);
        classifySegments(list, c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(segmentsOf(list), c.segments);
    }
}

// Each cost is 4 mode bits, a count field that depends on mode and group, and the data. Eight
// digits in group 0 take 4 + 10 + 2 x 10 + 7 = 41. Length is in bytes, so Kanji 4 means two
// characters: 4 + 8 + 2 x 13 = 38.
TEST(SegmentBitCost, CountsHeaderAndDataBits) {
    EXPECT_EQ(segmentBitCost(kNumeric, 1, 0), 18);
    EXPECT_EQ(segmentBitCost(kNumeric, 2, 0), 21);
    EXPECT_EQ(segmentBitCost(kNumeric, 4, 0), 28);
    EXPECT_EQ(segmentBitCost(kNumeric, 8, 0), 41);
    EXPECT_EQ(segmentBitCost(kAlphanumeric, 11, 0), 74);
    EXPECT_EQ(segmentBitCost(kByte, 3, 0), 36);
    EXPECT_EQ(segmentBitCost(kByte, 3, 1), 44);
    EXPECT_EQ(segmentBitCost(kKanji, 4, 0), 38);
    EXPECT_EQ(segmentBitCost(kKanji, 4, 2), 42);
}

TEST(EncodeSegments, WritesModeCountAndDataOfTheStandardsExamples) {
    struct Case {
        std::string text;
        int group;
        int bits;
        std::vector<int> bytes;
    } cases[] = {
        {"01234567", 0, 41, {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80}},
        {"HELLO WORLD", 0, 74, {0x20, 0x5B, 0x0B, 0x78, 0xD1, 0x72, 0xDC, 0x4D, 0x43, 0x40}},
        {sjis({0x93, 0x5F, 0xE4, 0xAA}), 0, 38, {0x80, 0x26, 0xCF, 0xEA, 0xA8}},
        {"abc", 0, 36, {0x40, 0x36, 0x16, 0x26, 0x30}},
        {"abc", 1, 44, {0x40, 0x00, 0x36, 0x16, 0x26, 0x30}},
        // 0001 0000000100 0001111011 0100
        {"1234", 0, 28, {0x10, 0x10, 0x7B, 0x40}},
    };
    auto state = test::freshState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(encodeSegments(*state, c.text.data(), static_cast<int>(c.text.size()), c.group),
                  1);
        EXPECT_EQ(state->dataBits.bitCount, c.bits);
        const int used = static_cast<int>(c.bytes.size());
        // One byte more than the stream uses is compared, so stray bits written after its end show
        // up.
        EXPECT_EQ(test::bytesOf(state->dataBits.bytes, used + 1), [&] {
            auto v = c.bytes;
            v.push_back(0);
            return v;
        }());
    }
}

TEST(EncodeSegments, ClearsTheBufferOfTheAttemptBefore) {
    auto state = test::freshState();
    const std::string longText = test::repeat("x", 300);
    ASSERT_EQ(encodeSegments(*state, longText.data(), 300, 0), 1);
    ASSERT_EQ(encodeSegments(*state, "1", 1, 0), 1);
    EXPECT_EQ(state->dataBits.bitCount, 18);
    // The 18 bits of "1" reach into byte 2, so everything from byte 3 on would be remains of the
    // long text.
    for (int i = 3; i < kMaxDataCodewords; ++i)
        ASSERT_EQ(state->dataBits.bytes[i], 0) << i;
    EXPECT_EQ(state->segments.count, 1);
}

TEST(EncodeSegments, ReportsOverflowOfTheLargestBuffer) {
    auto state = test::freshState();
    const std::string digits = test::repeat("0", 7090);
    // 7089 digits fill the buffer to the last bit: 4 + 14 + 2363 x 10 = 23648. One more digit
    // needs 4 further bits and fails, leaving -1 as the bit count.
    EXPECT_EQ(encodeSegments(*state, digits.data(), 7089, 2), 1);
    EXPECT_EQ(state->dataBits.bitCount, kMaxDataBits);
    EXPECT_EQ(encodeSegments(*state, digits.data(), 7090, 2), 0);
    EXPECT_EQ(state->dataBits.bitCount, -1);
}

}  // namespace
}  // namespace tilemark
