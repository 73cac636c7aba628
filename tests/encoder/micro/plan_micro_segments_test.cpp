// The Micro QR planner against an exhaustive search, and the modes each version allows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "encoder/micro/plan_micro_segments.h"
#include "encoder/stream/characters.h"

namespace tilemark {
namespace {

// "M3". Built piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "M" + a string.
std::string microName(int version) {
    std::string name = "M";
    name += std::to_string(version);
    return name;
}

// Every way to give each character a mode; same-mode neighbours form one segment.
int exhaustiveShortest(const std::string& text, int version) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
    std::vector<int> starts;  // characters: a Kanji pair or a single byte
    for (int i = 0; i < static_cast<int>(text.size());) {
        starts.push_back(i);
        // A pair is taken whole from the left, so its second byte never starts a character:
        // "\x88\x9f12" has characters at 0, 2 and 3.
        i += i + 1 < static_cast<int>(text.size()) && isKanjiPair(b[i], b[i + 1]) ? 2 : 1;
    }
    // The end of the text closes the list, so starts[i + 1] - starts[i] is also the byte length of
    // the last character.
    starts.push_back(static_cast<int>(text.size()));
    const int n = static_cast<int>(starts.size()) - 1;
    int best = -1;
    // There are 4 to the power n ways, 16384 for the longest texts here with their 7 characters.
    // An int can hold the number up to 15 characters.
    int combinations = 1;
    for (int i = 0; i < n; ++i)
        combinations *= 4;
    for (int c = 0; c < combinations; ++c) {
        // Read in base 4, c names one mode per character, the lowest digit for the first. This
        // needs the four modes to have the values 0 to 3.
        int code = c, total = 0;
        bool possible = true;
        int runStart = 0;
        int runMode = -1;
        // The extra round at i == n has mode -1, which differs from every real mode and so closes
        // the last run.
        for (int i = 0; i <= n && possible; ++i) {
            const int mode = i < n ? code % 4 : -1;
            code /= 4;
            if (i < n) {
                const int len = starts[i + 1] - starts[i];
                const std::uint8_t ch = b[starts[i]];
                // Byte takes any character, a Kanji pair as its two bytes; the other modes are
                // held to the characters they can express.
                const bool ok = mode == kByte || (mode == kKanji && len == 2) ||
                                (mode == kNumeric && len == 1 && isNumericChar(ch)) ||
                                (mode == kAlphanumeric && len == 1 && isAlphanumericChar(ch));
                if (!ok) possible = false;
            }
            if (i == n || mode != runMode) {
                if (runMode >= 0) {
                    // A segment is charged by its bytes, not its characters. A negative cost means
                    // this version cannot hold such a segment, which rules out the whole
                    // combination.
                    const int cost = microSegmentBitCost(static_cast<SegmentMode>(runMode),
                                                         starts[i] - starts[runStart], version);
                    if (cost < 0) possible = false;
                    total += cost;
                }
                runStart = i;
                runMode = mode;
            }
        }
        if (possible && (best < 0 || total < best)) best = total;
    }
    return best;
}

TEST(PlanMicroSegments, FindsTheShortestStreamOfEveryVersion) {
    const std::string texts[] = {
        "1",
        "12A",
        "A1234B",
        "ab12",
        "123ABC",
        "1A2B3C4",
        "\x88\x9f"
        "12",
        "A\x88\x9f\x89\x40",
        "99999a",
        "HTTP:1",
        "\x81\x40"
        "a1",
        "x12345y",
        "AB.CD12",
        "\xe0\x40\xe0\x41\xe0\x42",
    };
    auto list = std::make_unique<SegmentList>();
    for (int version = 1; version <= 4; ++version) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(microName(version) + " " + text);
            // Both sides give -1 when the version cannot hold the text, as with "12A" in version
            // 1, so refusals are compared too.
            const int bits =
                planMicroSegments(*list, text.data(), static_cast<int>(text.size()), version);
            EXPECT_EQ(bits, exhaustiveShortest(text, version));
            if (bits < 0) continue;
            // The right total is not enough: the listed segments must also span the whole text and
            // add up to the returned bits.
            int covered = 0, total = 0;
            for (int k = 0; k < list->count; ++k) {
                total += microSegmentBitCost(list->modes[k], list->lengths[k], version);
                covered += list->lengths[k];
            }
            EXPECT_EQ(covered, static_cast<int>(text.size()));
            EXPECT_EQ(total, bits);
        }
    }
}

TEST(PlanMicroSegments, KeepsToTheModesOfEachVersion) {
    auto list = std::make_unique<SegmentList>();
    struct Case {
        const char* text;
        int firstVersion;  // the first that has a mode for every character
    } cases[] = {{"123", 1}, {"A", 2}, {"a", 3}, {"\x88\x9f", 3}};
    for (const Case& c : cases) {
        for (int version = 1; version <= 4; ++version) {
            const int bits =
                planMicroSegments(*list, c.text, static_cast<int>(strlen(c.text)), version);
            EXPECT_EQ(bits >= 0, version >= c.firstVersion) << c.text << " M" << version;
        }
    }
    // Counts too wide for an indicator are refused, not wrapped: 8 digits in M1's 3 bits.
    EXPECT_EQ(microSegmentBitCost(kNumeric, 7, 1), 3 + 10 * 2 + 4);
    // The 7 above is the largest count that 3 bits hold, and costs 3 + 20 + 4 = 27 bits; 8 would
    // need a fourth count bit.
    EXPECT_EQ(microSegmentBitCost(kNumeric, 8, 1), -1);
    EXPECT_EQ(microSegmentBitCost(kAlphanumeric, 1, 1), -1);
    EXPECT_EQ(microSegmentBitCost(kByte, 1, 2), -1);
    // The length counts bytes, so 2 means one Kanji character: 2 mode bits, 3 count bits and 13
    // data bits make 18.
    EXPECT_EQ(microSegmentBitCost(kKanji, 2, 3), 2 + 3 + 13);
}

}  // namespace
}  // namespace tilemark
