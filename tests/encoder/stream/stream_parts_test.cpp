// The stream's parts beyond one text of one ECI: ECI parts planned each on its own, and the
// FNC1 modes, whose GS is the alphanumeric "%" and whose literal "%" stays a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "encoder/qr/generate_symbol.h"
#include "encoder/qr/version_table.h"
#include "encoder/stream/encode_segments.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

using test::sjis;

// The first `count` bits of the data stream as '0' and '1'.
std::string streamBits(const EncoderState& state, int count) {
    std::string bits;
    for (int p = 0; p < count; ++p)
        bits += (state.dataBits.bytes[p / 8] >> (7 - p % 8) & 1) != 0 ? '1' : '0';
    return bits;
}

// Bits written as groups with spaces between them, as the standard's examples are.
std::string bitsOf(std::string groups) {
    std::erase(groups, ' ');
    return groups;
}

struct Planned {
    std::vector<int> modes;
    std::vector<int> lengths;
    bool operator==(const Planned&) const = default;
};

Planned plannedOf(const SegmentList& list, int first, int end) {
    Planned p;
    for (int k = first; k < end; ++k) {
        p.modes.push_back(list.modes[k]);
        p.lengths.push_back(list.lengths[k]);
    }
    return p;
}

// Two parts of digits: each after its header, never one numeric segment across them.
TEST(EncodeSegmentsInParts, EachPartAfterItsOwnHeader) {
    const EciPart parts[] = {{26, 3, KanjiPairs::kAsBytes}, {3, 3, KanjiPairs::kAsBytes}};
    StreamOptions options;
    options.partCount = 2;
    options.parts = parts;
    auto state = test::freshState();
    ASSERT_EQ(encodeSegments(*state, "123456", 6, 0, options), 1);
    // ECI 26, numeric "123"; ECI 3, numeric "456".
    const std::string expected = bitsOf(
        "0111 00011010  0001 0000000011 0001111011  0111 00000011  0001 0000000011 0111001000");
    EXPECT_EQ(state->dataBits.bitCount, static_cast<int>(expected.size()));
    EXPECT_EQ(streamBits(*state, static_cast<int>(expected.size())), expected);
    EXPECT_EQ(state->parts.count, 2);
    EXPECT_EQ(state->parts.firstSegment[1], 1);
    EXPECT_EQ(state->parts.firstSegment[2], 2);
}

// A part of ECI 20 keeps its Kanji pairs; the same bytes in a byte-data part stay bytes.
TEST(EncodeSegmentsInParts, KanjiModeOnlyInAShiftJisPart) {
    const std::string kanji = sjis({0x93, 0x5F, 0xE4, 0xAA});
    const std::string text = kanji + kanji;
    const EciPart parts[] = {{20, 4, KanjiPairs::kKanjiMode}, {28, 4, KanjiPairs::kAsBytes}};
    StreamOptions options;
    options.partCount = 2;
    options.parts = parts;
    auto state = test::freshState();
    ASSERT_EQ(encodeSegments(*state, text.data(), 8, 0, options), 1);
    EXPECT_EQ(plannedOf(state->segments, 0, state->segments.count),
              (Planned{{kKanji, kByte}, {4, 4}}));
}

// Whatever the parts, both planners give each part the segments it has alone, in order.
TEST(EncodeSegmentsInParts, EachPartPlannedAsIfAlone) {
    constexpr unsigned kSeed = 20261220;
    std::mt19937 random(kSeed);
    const std::string alphabet = "0123456789ABCDEF abcdef%:\x82\xA0\x93\x5F";
    auto state = test::freshState();
    auto alone = test::freshState();
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round));
        const int partCount = 2 + static_cast<int>(random() % (kMaxEciParts - 1));
        EciPart parts[kMaxEciParts];
        std::string text;
        for (int k = 0; k < partCount; ++k) {
            const int length = 1 + static_cast<int>(random() % 40);
            for (int i = 0; i < length; ++i)
                text += alphabet[random() % alphabet.size()];
            parts[k] = {static_cast<int>(random() % 1000), length,
                        random() % 2 == 0 ? KanjiPairs::kKanjiMode : KanjiPairs::kAsBytes};
        }
        StreamOptions options;
        options.planner = random() % 2 == 0 ? SegmentPlanner::kGreedy : SegmentPlanner::kShortest;
        options.partCount = partCount;
        options.parts = parts;
        const int group = static_cast<int>(random() % 3);
        ASSERT_EQ(
            encodeSegments(*state, text.data(), static_cast<int>(text.size()), group, options), 1);
        ASSERT_EQ(state->parts.count, partCount);
        int offset = 0;
        int bits = 0;
        for (int k = 0; k < partCount; ++k) {
            StreamOptions one;
            one.planner = options.planner;
            one.kanji = parts[k].kanji;
            one.eci = parts[k].eci;
            ASSERT_EQ(encodeSegments(*alone, text.data() + offset, parts[k].length, group, one), 1);
            EXPECT_EQ(plannedOf(state->segments, state->parts.firstSegment[k],
                                state->parts.firstSegment[k + 1]),
                      plannedOf(alone->segments, 0, alone->segments.count))
                << "part " << k;
            EXPECT_EQ(state->parts.ecis[k], parts[k].eci);
            bits += alone->dataBits.bitCount;
            offset += parts[k].length;
        }
        EXPECT_EQ(state->dataBits.bitCount, bits);
    }
}

struct Fnc1Case {
    const char* name;
    std::string text;  // GS for FNC1
    Fnc1Mode fnc1;
    int indicator;
    std::string bits;  // the stream's start
};

// The FNC1 header first, then the data: GS as the alphanumeric "%" (value 38), a literal "%"
// as the byte 0x25 (the shortest plan puts all three bytes in one byte segment).
TEST(EncodeSymbolWithFnc1, HeaderThenGsAsPercentAndPercentAsAByte) {
    const Fnc1Case cases[] = {
        {"GS in alphanumeric",
         "A\x1D"
         "B",
         Fnc1Mode::kFirstPosition, 0, bitsOf("0101  0010 000000011 00111101000 001011")},
        {"literal percent", "A%B", Fnc1Mode::kFirstPosition, 0,
         bitsOf("0101  0100 00000011 01000001 00100101 01000010")},
        {"GS between bytes",
         "a\x1D"
         "b",
         Fnc1Mode::kFirstPosition, 0, bitsOf("0101  0100 00000011 01100001 00011101 01100010")},
        {"AIM digits", "AB", Fnc1Mode::kSecondPosition, 37,
         bitsOf("1001 00100101  0010 000000010 00111001101")},
        {"AIM letter", "AB", Fnc1Mode::kSecondPosition, 'a' + 100,
         bitsOf("1001 11000101  0010 000000010 00111001101")},
    };
    for (const Fnc1Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamOptions options;
        options.kanji = KanjiPairs::kAsBytes;
        options.planner = SegmentPlanner::kShortest;
        options.fnc1 = c.fnc1;
        options.applicationIndicator = static_cast<std::uint8_t>(c.indicator);
        auto state = test::freshState();
        ASSERT_EQ(encodeQrSymbol(*state, {.ecLevel = kLevelL}, c.text.data(),
                                 static_cast<int>(c.text.size()), options)
                      .refusal,
                  Refusal::kNone);
        EXPECT_EQ(streamBits(*state, static_cast<int>(c.bits.size())), c.bits);
    }
}

// The FNC1 header counts against the capacity with its every bit: version 1-L holds 152 bits,
// so a stream of exactly 152 fits and one of 153 takes version 2.
TEST(EncodeSymbolWithFnc1, HeaderBitsCountAgainstTheCapacity) {
    const struct {
        Fnc1Mode fnc1;
        std::string text;
        int bits;  // header, mode, count and data
        int version;
    } cases[] = {
        {Fnc1Mode::kFirstPosition, std::string(40, '7'), 4 + 4 + 10 + 130 + 4, 1},
        {Fnc1Mode::kFirstPosition, std::string(41, '7'), 4 + 4 + 10 + 130 + 7, 2},
        {Fnc1Mode::kFirstPosition, "ABCD" + std::string(30, '7'), 4 + 4 + 9 + 22 + 4 + 10 + 100, 2},
        {Fnc1Mode::kSecondPosition, std::string(23, 'A'), 12 + 4 + 9 + 121 + 6, 1},
        {Fnc1Mode::kSecondPosition, std::string(37, '7'), 12 + 4 + 10 + 120 + 4, 1},
        {Fnc1Mode::kSecondPosition, std::string(38, '7'), 12 + 4 + 10 + 120 + 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StreamOptions options;
        options.planner = SegmentPlanner::kShortest;
        options.fnc1 = c.fnc1;
        options.applicationIndicator = 37;
        auto state = test::freshState();
        ASSERT_EQ(encodeQrSymbol(*state, {.ecLevel = kLevelL}, c.text.data(),
                                 static_cast<int>(c.text.size()), options)
                      .refusal,
                  Refusal::kNone);
        EXPECT_EQ(state->version, c.version);
        // The terminator follows the last data bit.
        const int terminator =
            std::min(4, versionTable[c.version].dataCodewords[kLevelL] * 8 - c.bits);
        EXPECT_EQ(streamBits(*state, c.bits + terminator).substr(c.bits),
                  std::string(static_cast<std::size_t>(terminator), '0'));
        EXPECT_EQ(streamBits(*state, c.bits).back(), c.text.back() == 'A' ? '0' : '1')
            << "the last data bit";
    }
}

// "%%" is a literal "%" in the alphanumeric mode: of two FNC1 in a row the second is a byte
// (GS) of its own, and a run of three keeps the third alphanumeric again.
TEST(EncodeSymbolWithFnc1, SecondOfTwoFnc1InARowIsAByte) {
    struct Case {
        std::string text;
        Planned segments;
    } cases[] = {
        {"ABCDEFGHIJ\x1D\x1DKLMNOPQRST", {{kAlphanumeric, kByte, kAlphanumeric}, {11, 1, 10}}},
        {"ABCDEFGHIJ\x1D\x1D\x1DKLMNOPQRST", {{kAlphanumeric, kByte, kAlphanumeric}, {11, 1, 11}}},
        {"ABCDEFGHIJ\x1D\x1D", {{kAlphanumeric, kByte}, {11, 1}}},
        {"\x1D\x1D\x1D\x1D"
         "ABCDEFGHIJKLMNOPQRST",
         {{kAlphanumeric, kByte, kAlphanumeric, kByte, kAlphanumeric}, {1, 1, 1, 1, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StreamOptions options;
        options.kanji = KanjiPairs::kAsBytes;
        options.fnc1 = Fnc1Mode::kFirstPosition;
        auto state = test::freshState();
        ASSERT_EQ(encodeQrSymbol(*state, {.ecLevel = kLevelL}, c.text.data(),
                                 static_cast<int>(c.text.size()), options)
                      .refusal,
                  Refusal::kNone);
        EXPECT_EQ(plannedOf(state->segments, 0, state->segments.count), c.segments);
    }
}

}  // namespace
}  // namespace tilemark
