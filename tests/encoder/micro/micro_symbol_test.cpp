#include "encoder/micro/micro_symbol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

using test::repeat;

constexpr VersionPolicy kAtLeast = VersionPolicy::kAtLeast;
constexpr VersionPolicy kExactly = VersionPolicy::kExactly;

// Every answer of the Micro QR entry, with the version or level it names. Digits: M1 5,
// M2-L 10, M4-L 35, M4-M 30, M4-Q 21; letters need M2, lower-case bytes M3.
TEST(EncodeMicroSymbol, RefusesWithTheVersionOrLevelThatWouldHoldTheText) {
    struct Case {
        const char* name;
        std::string text;
        int level, version;
        VersionPolicy policy;
        int mask;
        Refusal refusal;
        int outcomeVersion, fittingLevel;
    } cases[] = {
        {"level H", "1", kLevelH, 0, kAtLeast, -1, Refusal::kOutOfRange, 0, -1},
        {"version 5", "1", kLevelL, 5, kAtLeast, -1, Refusal::kOutOfRange, 0, -1},
        {"mask 4", "1", kLevelL, 0, kAtLeast, 4, Refusal::kOutOfRange, 0, -1},
        {"M1 at M", "1", kLevelM, 1, kAtLeast, -1, Refusal::kLevelNotOffered, 0, -1},
        {"M3 at Q", "1", kLevelQ, 3, kExactly, -1, Refusal::kLevelNotOffered, 0, -1},
        {"empty", "", kLevelL, 0, kAtLeast, -1, Refusal::kEmptyText, 0, -1},
        {"past any symbol", repeat("1", 36), kLevelL, 0, kAtLeast, -1, Refusal::kTooLong, 0, -1},
        {"too long at L", repeat("a", 16), kLevelL, 0, kAtLeast, -1, Refusal::kTooLong, 0, -1},
        {"fits at L", repeat("1", 35), kLevelM, 0, kAtLeast, -1, Refusal::kTooLong, 0, kLevelL},
        {"fits at M", repeat("1", 25), kLevelQ, 0, kAtLeast, -1, Refusal::kTooLong, 0, kLevelM},
        {"too long, exactly", repeat("1", 25), kLevelQ, 4, kExactly, -1, Refusal::kTooLong, 0,
         kLevelM},
        {"digits need M2", "123456", kLevelL, 1, kExactly, -1, Refusal::kVersionTooSmall, 2, -1},
        {"letters need M2", "AB", kLevelL, 1, kExactly, -1, Refusal::kVersionTooSmall, 2, -1},
        {"bytes need M3", "ab", kLevelM, 2, kExactly, -1, Refusal::kVersionTooSmall, 3, -1},
        {"digits grow to M2", "123456", kLevelL, 1, kAtLeast, -1, Refusal::kNone, 2, -1},
        {"keeps M4", "1", kLevelL, 4, kExactly, 2, Refusal::kNone, 4, -1},
        {"smallest", "1", kLevelL, 0, kExactly, -1, Refusal::kNone, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = test::freshState();
        const int length = static_cast<int>(c.text.size());
        const EncodeOutcome outcome = encodeMicroSymbol(
            *state, {c.level, c.version, c.policy, c.mask}, c.text.data(), length);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.version, c.outcomeVersion);
        EXPECT_EQ(outcome.fittingLevel, c.fittingLevel);
        if (c.refusal == Refusal::kNone) {
            EXPECT_EQ(state->micro, 1);
            EXPECT_EQ(state->version, c.outcomeVersion);
            if (c.mask >= 0) {
                EXPECT_EQ(state->mask, c.mask);
            }
        }
        // What the refusal names holds the text: the version it gives, the level it gives.
        if (c.refusal == Refusal::kVersionTooSmall) {
            EXPECT_EQ(encodeMicroSymbol(*state, {c.level, outcome.version, kExactly, -1},
                                        c.text.data(), length)
                          .refusal,
                      Refusal::kNone);
        }
        if (c.fittingLevel >= 0) {
            EXPECT_EQ(
                encodeMicroSymbol(*state, {c.fittingLevel, 0, kAtLeast, -1}, c.text.data(), length)
                    .refusal,
                Refusal::kNone);
        }
    }
}

// A refusal is found by planning alone: the last symbol stays as it was.
TEST(EncodeMicroSymbol, RefusalKeepsTheLastSymbol) {
    auto state = test::freshState();
    ASSERT_EQ(encodeMicroSymbol(*state, {kLevelL, 0, kAtLeast, -1}, "12345", 5).refusal,
              Refusal::kNone);
    const ModuleGrid grid = state->grid;
    const std::string text = repeat("1", 25);
    EXPECT_EQ(encodeMicroSymbol(*state, {kLevelQ, 0, kAtLeast, -1}, text.data(), 25).refusal,
              Refusal::kTooLong);
    EXPECT_EQ(encodeMicroSymbol(*state, {kLevelL, 1, kExactly, -1}, "123456", 6).refusal,
              Refusal::kVersionTooSmall);
    EXPECT_EQ(state->version, 1);
    EXPECT_EQ(state->size, 11);
    EXPECT_EQ(std::memcmp(grid.cells, state->grid.cells, sizeof grid.cells), 0);
}

}  // namespace
}  // namespace tilemark
