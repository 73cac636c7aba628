// Symbols of the shortest segmentation (--optimize) read back by both decoders, never in a
// larger version than the window's plan gives, and how often in a smaller one.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "encoder/encoder.h"
#include "tests/support/decoders.h"
#include "tests/support/test_texts.h"
#include "tool/messages/text_encoding.h"

namespace tilemark::test {
namespace {

constexpr StreamOptions kShortestShiftJis{kNoEciHeader, KanjiPairs::kKanjiMode,
                                          SegmentPlanner::kShortest};

// Seeded mixed Shift_JIS texts of every length up to 700 bytes, at every level.
TEST(ShortestPlanRoundTrip, ScansAndNeverTakesALargerVersion) {
    constexpr std::uint64_t kSeed = 1612;
    Random random(kSeed);
    auto greedy = std::make_unique<EncoderState>();
    auto shortest = std::make_unique<EncoderState>();
    int smaller = 0, cases = 0;
    for (int i = 0; i < 240; ++i) {
        const std::string text = mixedText(random, 1 + random.below(700));
        const int level = i % 4;
        const int n = static_cast<int>(text.size());
        SCOPED_TRACE("seed " + std::to_string(kSeed) + " case " + std::to_string(i) + ": " +
                     hexBytes(text));
        ASSERT_EQ(generateSymbol(*greedy, level, 0, 1, -1, text.data(), n), 1);
        ASSERT_EQ(generateSymbol(*shortest, level, 0, 1, -1, text.data(), n, kShortestShiftJis), 1);
        EXPECT_LE(shortest->version, greedy->version);
        EXPECT_LE(shortest->dataBits.bitCount, greedy->dataBits.bitCount + 4);
        EXPECT_TRUE(scansAs(*shortest, text));
        smaller += shortest->version < greedy->version;
        ++cases;
    }
    std::printf("a smaller version for %d of %d texts\n", smaller, cases);
}

// Texts a user types, through the tool's character set choice: the shortest plan after an ECI
// header reads back as typed too.
TEST(ShortestPlanRoundTrip, TypedTextsReadBackAsTyped) {
    const char* texts[] = {
        "Café 😀 東京 2024-12-20 ABC-123",
        "注文番号 A-1234-5678 数量 12 個 単価 ¥1,980",
        "aA00A00 mixed CASE 12345 and 漢字 かな ｶﾅ",
        "https://example.jp/item?id=00123&lang=ja 在庫あり",
    };
    auto encoder = std::make_unique<Encoder>();
    auto state = std::make_unique<EncoderState>();
    for (const char* utf8 : texts) {
        SCOPED_TRACE(utf8);
        tool::EncodedText text;
        std::string error;
        ASSERT_TRUE(tool::encodeText(utf8, tool::TextEncoding::kAuto, false, text, error)) << error;
        text.plan = SegmentPlan::shortest;
        // Auto's Shift_JIS: ECI 20 only where a Byte segment holds Shift_JIS bytes.
        const bool eciWhereNeeded = text.shiftJisEciWhereNeeded;
        const Result result =
            tool::encodeTextSymbol(*encoder, {.text = {}, .level = Level::M}, text);
        ASSERT_TRUE(result.ok());
        // The same symbol from the encoder's own entry, for the pictures.
        const StreamOptions stream{
            eciWhereNeeded ? kEciShiftJis : text.eci,
            text.encoding == tilemark::TextEncoding::bytes ? KanjiPairs::kAsBytes
                                                           : KanjiPairs::kKanjiMode,
            SegmentPlanner::kShortest,
            eciWhereNeeded ? EciCondition::kForHighByteData : EciCondition::kAlways};
        ASSERT_EQ(generateSymbol(*state, kLevelM, 0, 1, -1, text.bytes.data(),
                                 static_cast<int>(text.bytes.size()), stream),
                  1);
        ASSERT_EQ(state->size, result.symbol().size());
        for (int y = 0; y < state->size; ++y)
            for (int x = 0; x < state->size; ++x)
                ASSERT_EQ(state->grid.at(x, y) != 0, result.symbol().dark(x, y));
        const Picture picture = drawSymbol(*state);
        EXPECT_EQ(readWithZxing(picture).text, utf8);
        EXPECT_EQ(readWithZbar(picture, false).text, utf8);
    }
}

}  // namespace
}  // namespace tilemark::test
