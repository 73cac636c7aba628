/*
 * Checks how the default greedy planner merges neighbouring segments when one longer segment costs
 * no more than several short ones. Each text runs through encodeSegments, and the plan is read
 * back from the state's segment list. Since count fields widen with the group, the same text can
 * get a different plan in each.
 */
#include "encoder/stream/plan_segments.h"

#include <gtest/gtest.h>

#include "encoder/stream/encode_segments.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

using test::sjis;

// Segments written as mode letter and length: "A8", "B3 N6 B3".
std::string planOf(const std::string& text, int group) {
    auto state = test::freshState();
    encodeSegments(*state, text.data(), static_cast<int>(text.size()), group);
    std::string out;
    for (int k = 0; k < state->segments.count; ++k) {
        if (!out.empty()) out += ' ';
        // The letters are picked by the mode's numeric value, so they must stay in SegmentMode's
        // order.
        out += "NABK"[state->segments.modes[k]];
        out += std::to_string(state->segments.lengths[k]);
    }
    return out;
}

struct PlanCase {
    std::string name;
    std::string text;
    const char* plans[3];  // groups 0, 1, 2
};

// Must stay above kPlanCases, whose texts are built from it during start-up in order of
// definition.
const std::string kKanjiWord = sjis({0x8A, 0xBF, 0x8E, 0x9A});  // 漢字

// For "abc123456def" in group 0 the split costs 36 + 34 + 36 = 106 bits against 108 for B12, so it
// stays; in group 1 it is 124 against 116 and merges. Plans are not always the fewest bits: with
// one digit between Kanji in group 1, K4 N1 ties with B5 at 60 and stays apart, although B9 would
// take 92 instead of 100.
const PlanCase kPlanCases[] = {
    {"alphanumeric merge takes the right neighbour", "ABC12DEF", {"A8", "A8", "A8"}},
    {"abc1def into one byte segment", "abc1def", {"B7", "B7", "B7"}},
    {"abc12345def, k = 5", "abc12345def", {"B11", "B11", "B11"}},
    {"abc123456def, k = 6", "abc123456def", {"B3 N6 B3", "B12", "B12"}},
    {"abc1234567def, k = 7", "abc1234567def", {"B3 N7 B3", "B13", "B13"}},
    {"abc12345678def, k = 8", "abc12345678def", {"B3 N8 B3", "B3 N8 B3", "B14"}},
    {"abc123456789def, k = 9", "abc123456789def", {"B3 N9 B3", "B3 N9 B3", "B3 N9 B3"}},
    {"digits between Kanji",
     kKanjiWord + "1234" + kKanjiWord,
     {"K4 N4 K4", "K4 N4 K4", "K4 N4 K4"}},
    {"one digit between Kanji", kKanjiWord + "1" + kKanjiWord, {"B9", "K4 N1 K4", "B9"}},
    {"alternating capitals and digits", "A1B2C3D4", {"A8", "A8", "A8"}},
    {"join left", "aA11a", {"B5", "B5", "B5"}},
    {"a join left as dear as the merge wins", "aABC1234", {"B4 N4", "B4 N4", "B4 N4"}},
    {"a join right as dear as the merge wins", "1234ABCa", {"N4 B4", "N4 B4", "N4 B4"}},
    {"join right", "a11Aa", {"B5", "B5", "B5"}},
    {"equal cost keeps numeric apart", "1234567A", {"N7 A1", "A8", "A8"}},
    {"equal cost keeps katakana and digits apart",
     sjis({0xB1, 0xB2, 0xB3, 0x31, 0x32, 0x33}),
     {"B3 N3", "B6", "B6"}},
    {"digits fold into the alphanumeric text", "HELLO WORLD 2024", {"A16", "A16", "A16"}},
    {"Kanji stays out of the first pass",
     sjis({0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0x31, 0x32, 0x41, 0x42}),
     {"K6 A4", "K6 A4", "K6 A4"}},
    {"a single segment is left alone", "01234567", {"N8", "N8", "N8"}},
};

TEST(PlanSegments, MergesAsTheCostsDecideInEachGroup) {
    for (const PlanCase& c : kPlanCases) {
        for (int group = 0; group < 3; ++group) {
            // The group is part of the message because one text can pass in one group and fail in
            // another.
            EXPECT_EQ(planOf(c.text, group), c.plans[group]) << c.name << ", group " << group;
        }
    }
}

TEST(AbsorbSegment, JoinsLengthsAndClosesTheGap) {
    auto state = test::freshState();
    SegmentList& list = state->segments;
    const std::string text = "ab12CD";
    classifySegments(list, text.data(), 6);
    // Segment 1 goes into the one before it, which keeps its own mode: B2 N2 A2 becomes B4 A2,
    // still covering six bytes.
    absorbSegment(list, 1);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.modes[0], kByte);
    EXPECT_EQ(list.lengths[0], 4);
    EXPECT_EQ(list.modes[1], kAlphanumeric);
    EXPECT_EQ(list.lengths[1], 2);
}

}  // namespace
}  // namespace tilemark
