// Seeded random texts of every kind of character, at random levels, versions and masks, each
// read back by zxing-cpp (every fourth also by zbar) to its exact bytes. TILEMARK_SEED=n replays
// another run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "encoder/encoder.h"
#include "encoder/qr/version_table.h"
#include "tests/reference/reference_penalty.h"
#include "tests/support/decoders.h"
#include "tests/support/test_texts.h"

namespace tilemark::test {
namespace {

constexpr int kChunks = 12;
constexpr int kCasesPerChunk = 250;

std::uint64_t runSeed() {
    if (const char* text = std::getenv("TILEMARK_SEED")) return std::strtoull(text, nullptr, 0);
    return 0x7113A4C;
}

class RandomRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RandomRoundTrip, EveryTextScansToItsBytes) {
    const int chunk = GetParam();
    const std::uint64_t seed = runSeed();
    std::cout << "seed " << seed << " (TILEMARK_SEED), chunk " << chunk << "\n";
    Random random(seed * kChunks + static_cast<std::uint64_t>(chunk));
    auto state = std::make_unique<EncoderState>();
    auto scratch = std::make_unique<EncoderState>();
    int failures = 0;
    for (int i = 0; i < kCasesPerChunk && failures < 5; ++i) {
        const int level = random.below(4);
        const int mask = random.below(9) - 1;
        const int requested = random.below(4) == 0 ? 1 + random.below(40) : 0;
        // A length somewhere below what a random version holds; mixed text averages about one
        // byte per codeword, so the larger lengths run up to and past the capacity.
        const int target = 1 + random.below(40);
        const int capacity = versionTable[target].dataCodewords[level];
        std::string text = mixedText(random, 1 + random.below(capacity + capacity / 4));
        int ok = 0;
        while (!(ok = generateSymbol(*state, level, requested, 1, mask, text.data(),
                                     static_cast<int>(text.size())))) {
            ASSERT_GT(text.size(), 255u) << "every text of up to 255 bytes fits version 40";
            text.resize(text.size() / 2);
        }
        // zbar as well on every fourth case: a second opinion at a quarter of the cost.
        const auto result = i % 4 == 0 ? scansAs(*state, text) : zxingScansAs(*state, text);
        if (!result) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << " chunk " << chunk << " case " << i << ": level "
                          << level << ", requested version " << requested << ", mask " << mask
                          << ", " << text.size() << " bytes [" << hexBytes(text) << "]\n"
                          << result.message();
        }
        if (mask >= 0) {
            EXPECT_EQ(state->mask, mask);
        }
        if (requested != 0) {
            EXPECT_GE(state->version, requested);
        }
        if (mask < 0) {
            EXPECT_EQ(state->mask, referenceMaskChoice(*scratch, level, state->version, text))
                << "mask chosen for case " << i << ", " << text.size() << " bytes ["
                << hexBytes(text) << "] at level " << level;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, RandomRoundTrip, ::testing::Range(0, kChunks));

}  // namespace
}  // namespace tilemark::test
