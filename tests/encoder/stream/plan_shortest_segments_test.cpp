#include "encoder/stream/plan_shortest_segments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "encoder/encoder.h"
#include "encoder/stream/characters.h"
#include "encoder/stream/encode_segments.h"
#include "encoder/stream/plan_segments.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

std::string hexOf(const std::string& bytes) {
    std::string out;
    char pair[4];
    for (const char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

int planBits(const SegmentList& list, int group) {
    int bits = 0;
    for (int k = 0; k < list.count; ++k)
        bits += segmentBitCost(list.modes[k], list.lengths[k], group);
    return bits;
}

// The pieces a text is made of: one character each, a Kanji pair as one.
struct Piece {
    int offset;
    int length;
    std::vector<SegmentMode> modes;  // the modes it may go in
};

std::vector<Piece> piecesOf(const std::string& text, KanjiPairs kanji) {
    std::vector<Piece> pieces;
    const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
        if (kanji == KanjiPairs::kKanjiMode && i + 1 < n && isKanjiPair(t[i], t[i + 1])) {
            pieces.push_back({i, 2, {kKanji, kByte}});
            i += 2;
        } else if (isNumericChar(t[i])) {
            pieces.push_back({i++, 1, {kNumeric, kAlphanumeric, kByte}});
        } else if (isAlphanumericChar(t[i])) {
            pieces.push_back({i++, 1, {kAlphanumeric, kByte}});
        } else {
            pieces.push_back({i++, 1, {kByte}});
        }
    }
    return pieces;
}

// The fewest bits over every choice of mode for every piece, runs of one mode as one segment,
// with `highByteHeaderBits` added where a Byte segment holds a byte 0x80 or above.
int bruteForceBits(const std::vector<Piece>& pieces, int group, const std::string& text = "",
                   int highByteHeaderBits = 0) {
    int best = 1 << 30;
    std::vector<SegmentMode> chosen(pieces.size());
    const auto search = [&](auto&& self, std::size_t k) -> void {
        if (k == pieces.size()) {
            int bits = 0, run = 0;
            bool highByte = false;
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                run += pieces[j].length;
                for (int b = 0; chosen[j] == kByte && b < pieces[j].length; ++b)
                    highByte = highByte ||
                               static_cast<unsigned char>(
                                   text[static_cast<std::size_t>(pieces[j].offset + b)]) >= 0x80;
                if (j + 1 == pieces.size() || chosen[j + 1] != chosen[j]) {
                    bits += segmentBitCost(chosen[j], run, group);
                    run = 0;
                }
            }
            if (highByte) bits += highByteHeaderBits;
            if (bits < best) best = bits;
            return;
        }
        for (SegmentMode m : pieces[k].modes) {
            chosen[k] = m;
            self(self, k + 1);
        }
    };
    search(search, 0);
    return best;
}

// A plan covers the text in order, gives each piece a mode it allows, and neighbours differ.
::testing::AssertionResult validPlan(const SegmentList& list, const std::string& text,
                                     KanjiPairs kanji) {
    const std::vector<Piece> pieces = piecesOf(text, kanji);
    std::size_t piece = 0;
    int offset = 0;
    for (int k = 0; k < list.count; ++k) {
        if (k > 0 && list.modes[k] == list.modes[k - 1])
            return ::testing::AssertionFailure() << "segments " << k - 1 << " and " << k;
        const int end = offset + list.lengths[k];
        while (piece < pieces.size() && pieces[piece].offset < end) {
            const Piece& p = pieces[piece++];
            bool allowed = false;
            for (SegmentMode m : p.modes)
                allowed = allowed || m == list.modes[k];
            if (!allowed || p.offset + p.length > end)
                return ::testing::AssertionFailure() << "byte " << p.offset << " in segment " << k;
        }
        offset = end;
    }
    if (offset != static_cast<int>(text.size()))
        return ::testing::AssertionFailure() << "covers " << offset << " bytes";
    return ::testing::AssertionSuccess();
}

// A small deterministic generator; the seed is printed with every failure.
struct Lcg {
    std::uint64_t state;
    int below(int n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    }
};

// Digits, capitals, space, lower case, a Latin-1 letter, a half-width katakana, a Kanji pair
// whose trail byte is a capital (0x83 0x41, ア), and 0x7F and 0x80, the last byte a Byte
// segment holds without the header and the first that needs it.
std::string randomText(Lcg& random, int pieces) {
    static const std::vector<std::string> kAlphabet = {
        "0",    "1",    "7",        "A",        "Z",    " ",    "a",
        "\xE9", "\xB1", "\x93\x5F", "\x83\x41", "\xE0", "\x7F", "\x80"};
    std::string text;
    for (int i = 0; i < pieces; ++i)
        text +=
            kAlphabet[static_cast<std::size_t>(random.below(static_cast<int>(kAlphabet.size())))];
    return text;
}

bool byteSegmentHoldsHighByte(const SegmentList& list, const std::string& text) {
    int offset = 0;
    for (int k = 0; k < list.count; ++k) {
        for (int i = offset; list.modes[k] == kByte && i < offset + list.lengths[k]; ++i) {
            if (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) >= 0x80) return true;
        }
        offset += list.lengths[k];
    }
    return false;
}

TEST(PlanShortestSegments, FindsTheFewestBitsOfAllSegmentations) {
    constexpr std::uint64_t kSeed = 20261220;
    Lcg random{kSeed};
    auto state = test::freshState();
    int withHeader = 0;
    for (int i = 0; i < 1200; ++i) {
        const std::string text = randomText(random, 1 + random.below(9));
        const int group = random.below(3);
        const KanjiPairs kanji = random.below(2) ? KanjiPairs::kKanjiMode : KanjiPairs::kAsBytes;
        // Half the cases with a header that Byte data of bytes 0x80 and up needs (ECI 20 for
        // auto's Shift_JIS), of a designator of 1 to 3 bytes: the plan and the header together
        // are then the fewest bits.
        const int header = random.below(2) ? 0 : 4 + 8 * (1 + random.below(3));
        SCOPED_TRACE("seed " + std::to_string(kSeed) + " case " + std::to_string(i) + ", group " +
                     std::to_string(group) + ", header " + std::to_string(header) + ": " +
                     hexOf(text));
        planShortestSegments(state->segments, text.data(), static_cast<int>(text.size()), group,
                             kanji, state->shortestPlan, header);
        ASSERT_TRUE(validPlan(state->segments, text, kanji));
        const bool needed = header > 0 && byteSegmentHoldsHighByte(state->segments, text);
        withHeader += needed;
        EXPECT_EQ(planBits(state->segments, group) + (needed ? header : 0),
                  bruteForceBits(piecesOf(text, kanji), group, text, header));
    }
    std::printf("%d of 1200 plans with the header\n", withHeader);
}

// The case that put the decision outside the search: one Byte segment after the digits is
// 142 bits, but needs ECI 20 (12 bits more); Numeric, Byte, Kanji, Byte is 151 without it, and
// fits version 1-L (152 bits). Half-width katakana only a Byte segment takes needs the header.
TEST(EncodeSegments, WritesEci20OnlyWhereAByteSegmentNeedsIt) {
    constexpr StreamOptions kWhereNeeded{kEciShiftJis, KanjiPairs::kKanjiMode,
                                         SegmentPlanner::kShortest, EciCondition::kForHighByteData};
    constexpr StreamOptions kGreedyWhereNeeded{kEciShiftJis, KanjiPairs::kKanjiMode,
                                               SegmentPlanner::kGreedy,
                                               EciCondition::kForHighByteData};
    const struct {
        std::string text;  // Shift_JIS
        StreamOptions stream;
        int eci;
        int bits;
    } cases[] = {
        // 123456a漢字漢字漢b
        {"123456a\x8A\xBF\x8E\x9A\x8A\xBF\x8E\x9A\x8A\xBF"
         "b",
         kWhereNeeded, kNoEciHeader, 151},
        // abcﾃ: the katakana byte goes in a Byte segment
        {"abc\xC3", kWhereNeeded, kEciShiftJis, 12 + 4 + 8 + 32},
        {"HELLO", kWhereNeeded, kNoEciHeader, 4 + 9 + 2 * 11 + 6},
        {"abc\xC3", kGreedyWhereNeeded, kEciShiftJis, 12 + 4 + 8 + 32},
        {"\x8A\xBF\x8E\x9A", kGreedyWhereNeeded, kNoEciHeader, 4 + 8 + 26},
        // a漢001%: byte 1, Kanji 1 and alphanumeric 4 tie with the header and one Byte
        // segment of 68 bits; the plan without the header wins.
        {"a\x8A\xBF"
         "001%",
         kWhereNeeded, kNoEciHeader, 20 + 25 + 35},
        // 0x80 is the first byte that needs the header, 0x7F the last that does not.
        {"abc\x80", kWhereNeeded, kEciShiftJis, 12 + 4 + 8 + 32},
        {"abc\x80", kGreedyWhereNeeded, kEciShiftJis, 12 + 4 + 8 + 32},
        {"abc\x7F", kWhereNeeded, kNoEciHeader, 4 + 8 + 32},
        {"abc\x7F", kGreedyWhereNeeded, kNoEciHeader, 4 + 8 + 32},
    };
    auto state = test::freshState();
    for (const auto& c : cases) {
        SCOPED_TRACE(hexOf(c.text));
        ASSERT_EQ(
            encodeSegments(*state, c.text.data(), static_cast<int>(c.text.size()), 0, c.stream), 1);
        EXPECT_EQ(state->eci, c.eci);
        EXPECT_EQ(state->dataBits.bitCount, c.bits);
        // The stream starts with the ECI header exactly when it is counted.
        EXPECT_EQ(state->dataBits.bytes[0] >> 4 == 0x7, c.eci != kNoEciHeader)
            << "ECI mode indicator";
    }
}

// Long texts: never more bits than the window's greedy planner, often fewer.
TEST(PlanShortestSegments, NeverLongerThanTheGreedyPlan) {
    constexpr std::uint64_t kSeed = 7;
    Lcg random{kSeed};
    auto state = test::freshState();
    int shorter = 0, cases = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string text = randomText(random, 1 + random.below(400));
        for (int group = 0; group < 3; ++group) {
            for (KanjiPairs kanji : {KanjiPairs::kKanjiMode, KanjiPairs::kAsBytes}) {
                SCOPED_TRACE("seed " + std::to_string(kSeed) + " case " + std::to_string(i));
                const int n = static_cast<int>(text.size());
                classifySegments(state->segments, text.data(), n, kanji);
                planSegments(state->segments, group);
                const int greedy = planBits(state->segments, group);
                planShortestSegments(state->segments, text.data(), n, group, kanji,
                                     state->shortestPlan);
                ASSERT_TRUE(validPlan(state->segments, text, kanji));
                const int shortest = planBits(state->segments, group);
                EXPECT_LE(shortest, greedy);
                shorter += shortest < greedy;
                ++cases;
            }
        }
    }
    std::printf("shorter than the greedy plan in %d of %d cases\n", shorter, cases);
    EXPECT_GT(shorter, 0);
}

// Where splitting off a segment costs exactly what continuing one does, the segment continues:
// the plan keeps fewer segments, and the symbols of the shortest plan stay as they are.
TEST(PlanShortestSegments, ATieKeepsTheSegmentGoing) {
    const struct {
        std::string text;
        int bits;  // group 0, either way
    } cases[] = {
        {"000AaA%AZ", 4 + 8 + 9 * 8},       // not numeric 3 (24 bits) and byte 6 (60)
        {"b10A711 7 1b ", 4 + 8 + 13 * 8},  // not byte 1, alphanumeric 10 and byte 2
    };
    auto state = test::freshState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        planShortestSegments(state->segments, c.text.data(), static_cast<int>(c.text.size()), 0,
                             KanjiPairs::kKanjiMode, state->shortestPlan, 0);
        ASSERT_EQ(state->segments.count, 1);
        EXPECT_EQ(state->segments.modes[0], kByte);
        EXPECT_EQ(planBits(state->segments, 0), c.bits);
    }
}

// A text the greedy passes leave at one Byte segment of 68 bits (group 0): Byte 1 (20 bits) and
// Alphanumeric 6 (4 + 9 + 3 x 11 = 46 bits) take 66, and the stream is written from that plan.
TEST(EncodeSegments, WritesTheShortestPlan) {
    constexpr StreamOptions kShortest{kNoEciHeader, KanjiPairs::kKanjiMode,
                                      SegmentPlanner::kShortest};
    auto state = test::freshState();
    const std::string text = "aA00A00";
    ASSERT_EQ(encodeSegments(*state, text.data(), 7, 0), 1);
    EXPECT_EQ(state->dataBits.bitCount, 68);
    ASSERT_EQ(encodeSegments(*state, text.data(), 7, 0, kShortest), 1);
    EXPECT_EQ(state->dataBits.bitCount, 66);
    ASSERT_EQ(state->segments.count, 2);
    EXPECT_EQ(state->segments.modes[0], kByte);
    EXPECT_EQ(state->segments.lengths[0], 1);
    EXPECT_EQ(state->segments.modes[1], kAlphanumeric);
    EXPECT_EQ(state->segments.lengths[1], 6);
    // 0100 00000001 01100001 | 0010 000000110 A0 0A 00 as 11-bit pairs
    const int a0 = 10 * 45 + 0, zeroA = 0 * 45 + 10, zeroZero = 0;
    std::string bits = "010000000001011000010010000000110";
    for (int v : {a0, zeroA, zeroZero}) {
        for (int b = 10; b >= 0; --b)
            bits += ((v >> b) & 1) ? '1' : '0';
    }
    ASSERT_EQ(bits.size(), 66u);
    for (int i = 0; i < 66; ++i)
        EXPECT_EQ((state->dataBits.bytes[i / 8] >> (7 - i % 8)) & 1, bits[i] - '0') << "bit " << i;
}

// The search's scratch shares its room with the mask planes and the Reed-Solomon products:
// a state that has just planned a long text builds every later symbol as a fresh one does.
TEST(GenerateSymbol, AStateReusedAfterTheShortestPlanBuildsTheSameSymbols) {
    constexpr StreamOptions kShortest{kNoEciHeader, KanjiPairs::kKanjiMode,
                                      SegmentPlanner::kShortest};
    Lcg random{99};
    auto reused = test::freshState();
    for (int i = 0; i < 12; ++i) {
        const std::string text = randomText(random, 1 + random.below(600));
        const int n = static_cast<int>(text.size());
        const StreamOptions stream = i % 2 ? kShortest : kShiftJisStream;
        auto fresh = test::freshState();
        SCOPED_TRACE(i);
        ASSERT_EQ(generateSymbol(*reused, i % 4, 0, 1, -1, text.data(), n, stream), 1);
        ASSERT_EQ(generateSymbol(*fresh, i % 4, 0, 1, -1, text.data(), n, stream), 1);
        EXPECT_EQ(reused->mask, fresh->mask);
        EXPECT_EQ(0, std::memcmp(reused->grid.cells, fresh->grid.cells, sizeof fresh->grid.cells));
    }
}

}  // namespace
}  // namespace tilemark
