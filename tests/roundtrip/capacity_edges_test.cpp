// For every version, level and mode: the longest text that fits takes that version and scans;
// one character more takes the next version, or fails at version 40, and is refused by that
// version when no larger one is allowed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "encoder/encoder.h"
#include "encoder/qr/version_table.h"
#include "encoder/stream/characters.h"
#include "tests/support/decoders.h"
#include "tests/support/test_texts.h"

namespace tilemark::test {
namespace {

constexpr char kLevelNames[] = "LMQH";

struct EdgeCase {
    TextKind kind;
    int level;
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << kindName(c.kind) << " " << kLevelNames[c.level];
}

class CapacityEdges : public ::testing::TestWithParam<EdgeCase> {};

int encode(EncoderState& state, int level, int version, int allowLarger, const std::string& text) {
    return generateSymbol(state, level, version, allowLarger, -1, text.data(),
                          static_cast<int>(text.size()));
}

TEST_P(CapacityEdges, LongestTextFitsAndOneMoreDoesNot) {
    const auto [kind, level] = GetParam();
    auto state = std::make_unique<EncoderState>();
    auto kept = std::make_unique<ModuleGrid>();
    for (int version = 1; version <= 40; ++version) {
        SCOPED_TRACE(std::string(kindName(kind)) + " version " + std::to_string(version));
        const int longest = longestFit(kind, version, level);
        const std::string fits = singleModeText(kind, longest);
        const std::string over = singleModeText(kind, longest + 1);

        ASSERT_EQ(encode(*state, level, 0, 1, fits), 1);
        EXPECT_EQ(state->version, version) << longest << " characters";
        EXPECT_TRUE(scansAs(*state, fits)) << longest << " characters";

        ASSERT_EQ(encode(*state, level, version, 0, fits), 1);
        EXPECT_EQ(state->version, version);
        *kept = state->grid;

        // Refused by its version without allowLarger: the last symbol stays as it was.
        EXPECT_EQ(encode(*state, level, version, 0, over), 0);
        EXPECT_EQ(state->version, version);
        EXPECT_EQ(state->size, 4 * version + 17);
        EXPECT_EQ(std::memcmp(kept->cells, state->grid.cells, sizeof kept->cells), 0);

        if (version < 40) {
            ASSERT_EQ(encode(*state, level, 0, 1, over), 1);
            EXPECT_EQ(state->version, version + 1) << longest + 1 << " characters";
        } else {
            EXPECT_EQ(encode(*state, level, 0, 1, over), 0) << longest + 1 << " characters";
        }
    }
}

std::vector<EdgeCase> everyModeAndLevel() {
    std::vector<EdgeCase> cases;
    for (const TextKind kind :
         {TextKind::kNumeric, TextKind::kAlphanumeric, TextKind::kByte, TextKind::kKanji})
        for (int level = 0; level < 4; ++level)
            cases.push_back({kind, level});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllModes, CapacityEdges, ::testing::ValuesIn(everyModeAndLevel()),
                         [](const auto& info) {
                             return std::string(kindName(info.param.kind)) + "_" +
                                    kLevelNames[info.param.level];
                         });

// Byte data after an ECI header: the header's 12 bits come out of every version's capacity, and
// the longest text that is left fits, scans, and one byte more needs the next version.
TEST(CapacityEdges, ByteDataAfterAnEciHeader) {
    constexpr StreamOptions kLatin1Eci{kEciLatin1, KanjiPairs::kAsBytes};
    auto state = std::make_unique<EncoderState>();
    for (int level = 0; level < 4; ++level) {
        for (int version = 1; version <= 40; ++version) {
            SCOPED_TRACE(std::string("version ") + std::to_string(version) + "-" +
                         kLevelNames[level]);
            const int countBits = countBitsTable[kByte][versionGroup(version)];
            const int longest =
                (versionTable[version].dataCodewords[level] * 8 - 12 - 4 - countBits) / 8;
            // Every byte value, Kanji lead bytes included: no pair may become Kanji here.
            std::string text;
            for (int i = 0; text.size() < static_cast<std::size_t>(longest) + 1; ++i) {
                const int b = (i * 97 + 128) % 256;
                if (!isAlphanumericChar(static_cast<std::uint8_t>(b))) text += static_cast<char>(b);
            }
            ASSERT_EQ(generateSymbol(*state, level, 0, 1, -1, text.data(), longest, kLatin1Eci), 1);
            EXPECT_EQ(state->version, version) << longest << " bytes";
            EXPECT_TRUE(zxingScansAs(*state, text.substr(0, longest)));
            const int more =
                generateSymbol(*state, level, 0, 1, -1, text.data(), longest + 1, kLatin1Eci);
            EXPECT_EQ(more ? state->version : 41, version + 1) << longest + 1 << " bytes";
        }
    }
}

}  // namespace
}  // namespace tilemark::test
