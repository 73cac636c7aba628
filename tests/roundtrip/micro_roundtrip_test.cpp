// Micro QR read back by zxing-cpp: every symbol at its capacity edge in every mode it allows,
// every mask, mixed texts, and the mask the evaluation picks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "encoder/micro/micro_symbol.h"
#include "encoder/micro/micro_tables.h"
#include "tests/support/decoders.h"
#include "tests/support/encoder_fixture.h"
#include "tests/support/test_texts.h"

namespace tilemark::test {
namespace {

constexpr char kLevelNames[] = "LMQH";
constexpr int kQuietZone = 2;  // the standard's for Micro QR

::testing::AssertionResult microScansAs(const EncoderState& state, const std::string& expected) {
    const Reading reading = readMicroWithZxing(drawSymbol(state, 3, kQuietZone));
    const std::string where = " (M" + std::to_string(state.version) + "-" +
                              kLevelNames[state.ecLevel] + ", mask " + std::to_string(state.mask) +
                              ")";
    if (!reading.found) return ::testing::AssertionFailure() << "zxing-cpp found nothing" << where;
    if (reading.bytes != expected) {
        return ::testing::AssertionFailure()
               << "zxing-cpp read [" << hexBytes(reading.bytes) << "] instead of ["
               << hexBytes(expected) << "]" << where;
    }
    if (reading.ecLevel != std::string(1, kLevelNames[state.ecLevel])) {
        return ::testing::AssertionFailure()
               << "zxing-cpp reports level " << reading.ecLevel << where;
    }
    return ::testing::AssertionSuccess();
}

constexpr VersionPolicy kExactly = VersionPolicy::kExactly;
constexpr VersionPolicy kAtLeast = VersionPolicy::kAtLeast;

// 1 when the symbol was built, 0 when it was refused.
int encode(EncoderState& state, int level, int version, VersionPolicy policy,
           const std::string& text, int mask = -1) {
    return encodeMicroSymbol(state, {level, version, policy, mask}, text.data(),
                             static_cast<int>(text.size()))
                       .refusal == Refusal::kNone
               ? 1
               : 0;
}

// The standard's capacities (characters of one mode) of each symbol; 0 = mode not offered.
struct Capacity {
    int version, level;
    int characters[4];  // numeric, alphanumeric, byte, Kanji
};
constexpr Capacity kCapacities[] = {
    {1, 0, {5, 0, 0, 0}},    {2, 0, {10, 6, 0, 0}},  {2, 1, {8, 5, 0, 0}},
    {3, 0, {23, 14, 9, 6}},  {3, 1, {18, 11, 7, 4}}, {4, 0, {35, 21, 15, 9}},
    {4, 1, {30, 18, 13, 8}}, {4, 2, {21, 13, 9, 5}},
};

// The smallest version from `from` on that offers `level` and holds n characters of `mode`.
int smallestHolding(int mode, int level, int n, int from) {
    for (const Capacity& c : kCapacities) {
        if (c.version >= from && c.level == level && c.characters[mode] >= n) return c.version;
    }
    return 0;
}

TEST(MicroRoundtrip, EverySymbolAtItsCapacityEdgeInEveryMode) {
    auto state = std::make_unique<EncoderState>();
    for (const Capacity& c : kCapacities) {
        for (int mode = 0; mode < 4; ++mode) {
            const int longest = c.characters[mode];
            if (longest == 0) continue;
            const TextKind kind = static_cast<TextKind>(mode);
            SCOPED_TRACE(microName(c.version) + "-" + kLevelNames[c.level] + " " + kindName(kind));
            const std::string fits = singleModeText(kind, longest);
            const std::string over = singleModeText(kind, longest + 1);

            ASSERT_EQ(encode(*state, c.level, c.version, kExactly, fits), 1);
            EXPECT_EQ(state->version, c.version);
            EXPECT_EQ(state->size, 2 * c.version + 9);
            EXPECT_TRUE(microScansAs(*state, fits));

            // Automatic: the smallest version of the level whose modes hold the text.
            ASSERT_EQ(encode(*state, c.level, 0, kAtLeast, fits), 1);
            EXPECT_EQ(state->version, smallestHolding(mode, c.level, longest, 1));

            EXPECT_EQ(encode(*state, c.level, c.version, kExactly, over), 0);
            const int next = smallestHolding(mode, c.level, longest + 1, c.version);
            ASSERT_EQ(encode(*state, c.level, c.version, kAtLeast, over), next != 0 ? 1 : 0);
            if (next != 0) {
                EXPECT_EQ(state->version, next);
                EXPECT_TRUE(microScansAs(*state, over));
            }
        }
    }
}

TEST(MicroRoundtrip, EveryMaskOfEverySymbolScans) {
    auto state = std::make_unique<EncoderState>();
    for (const Capacity& c : kCapacities) {
        // Half the numeric capacity, so terminator and padding are in play too.
        const std::string text = singleModeText(TextKind::kNumeric, c.characters[0] / 2 + 1);
        for (int mask = 0; mask < 4; ++mask) {
            ASSERT_EQ(encode(*state, c.level, c.version, kExactly, text, mask), 1);
            EXPECT_EQ(state->mask, mask);
            EXPECT_TRUE(microScansAs(*state, text));
        }
    }
}

TEST(MicroRoundtrip, MixedTextsScan) {
    const std::string texts[] = {
        "12AB",
        "A1B2C3",
        "tel:0312345678",
        "\x93\x8c\x8b\x9e"
        "123",
        "No.12 \x82\xa0",
        "HTTP://A.JP/1",
        "9\x88\x9f"
        "A",
        "MICRO QR 2026",
        "a",
        "\x83\x7e\x83\x4e\x83\x8d",
    };
    auto state = std::make_unique<EncoderState>();
    for (const std::string& text : texts) {
        for (int level = 0; level < 3; ++level) {
            if (!encode(*state, level, 0, kAtLeast, text)) {
                // Only texts too long for M4 at that level may be refused.
                EXPECT_EQ(encode(*state, 0, 4, kExactly, text) == 0 || level > 0, true) << text;
                continue;
            }
            EXPECT_TRUE(microScansAs(*state, text)) << text;
        }
    }
}

// Dark modules of the right and bottom edges, the timing module left out, counted on the
// finished grid.
int edgeScore(const EncoderState& state) {
    const int n = state.size;
    int right = 0, bottom = 0;
    for (int i = 1; i < n; ++i) {
        right += state.grid.at(n - 1, i);
        bottom += state.grid.at(i, n - 1);
    }
    return right <= bottom ? right * 16 + bottom : bottom * 16 + right;
}

TEST(MicroRoundtrip, TheMaskWithTheHighestEdgeScoreIsChosen) {
    auto state = std::make_unique<EncoderState>();
    Random random(16);
    int chosenOtherThanZero = 0;
    for (int round = 0; round < 200; ++round) {
        const int level = random.below(3);
        const std::string text =
            singleModeText(TextKind::kNumeric, 1 + random.below(21)) + std::to_string(round);
        if (!encode(*state, level, 0, kAtLeast, text)) continue;
        const int chosen = state->mask;
        EXPECT_EQ(microMaskScoreWith(*state, state->mask), edgeScore(*state));
        int best = -1, bestMask = -1;
        for (int mask = 0; mask < 4; ++mask) {
            ASSERT_EQ(encode(*state, level, 0, kAtLeast, text, mask), 1);
            const int score = edgeScore(*state);
            if (score > best) {
                best = score;
                bestMask = mask;
            }
        }
        EXPECT_EQ(chosen, bestMask) << text;
        chosenOtherThanZero += chosen != 0;
    }
    EXPECT_GT(chosenOtherThanZero, 0);
}

TEST(MicroRoundtrip, LevelsAndVersionsOutsideTheStandardAreRefused) {
    auto state = std::make_unique<EncoderState>();
    EXPECT_EQ(encode(*state, 3, 0, kAtLeast, "1"), 0);  // no level H
    EXPECT_EQ(encode(*state, 1, 1, kExactly, "1"), 0);  // M1 has no level M
    EXPECT_EQ(encode(*state, 1, 1, kAtLeast, "1"), 0);
    EXPECT_EQ(encode(*state, 2, 3, kExactly, "1"), 0);  // Q is M4's only
    EXPECT_EQ(encode(*state, 0, 5, kAtLeast, "1"), 0);
    EXPECT_EQ(encode(*state, 0, 0, kAtLeast, "1", 4), 0);
    EXPECT_EQ(encode(*state, 0, 0, kAtLeast, ""), 0);
    EXPECT_EQ(encode(*state, 0, 0, kAtLeast, std::string(36, '1')), 0);
    ASSERT_EQ(encode(*state, 2, 0, kAtLeast, "1"), 1);
    EXPECT_EQ(state->version, 4);
    EXPECT_EQ(state->micro, 1);
}

}  // namespace
}  // namespace tilemark::test
