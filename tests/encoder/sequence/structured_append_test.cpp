// Structured Append: the header at the start of every stream, and where a text is cut.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "encoder/encoder.h"
#include "encoder/sequence/structured_append.h"
#include "text/cp932.h"

namespace tilemark {
namespace {

unsigned firstBits(const EncoderState& state, int count) {
    unsigned v = 0;
    for (int p = 0; p < count; ++p)
        v = v << 1 | ((state.dataBits.bytes[p / 8] >> (7 - p % 8)) & 1);
    return v;
}

std::string repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Parts cover the text in order, none is empty, none begins on the trail byte of a
// double-byte character, and each fits `version` with its header.
void expectSoundPlan(const SequencePlan& plan, const std::string& text, int level, int version) {
    auto state = std::make_unique<EncoderState>();
    ASSERT_GE(plan.count, 1);
    EXPECT_EQ(plan.starts[0], 0);
    EXPECT_EQ(plan.starts[plan.count], static_cast<int>(text.size()));
    std::vector<bool> boundary(text.size() + 1, false);
    for (std::size_t i = 0; i < text.size();) {
        boundary[i] = true;
        i += text::isCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2
                                                                                               : 1;
    }
    for (int k = 0; k < plan.count; ++k) {
        EXPECT_LT(plan.starts[k], plan.starts[k + 1]) << k;
        EXPECT_TRUE(boundary[plan.starts[k]]) << "part " << k << " starts inside a character";
        ASSERT_EQ(encodeSequenceSymbol(*state, plan, k, {.ecLevel = level}, text.data()).refusal,
                  Refusal::kNone)
            << k;
        EXPECT_LE(state->version, version) << k;
        EXPECT_LE(state->version, plan.version) << k;
    }
}

// Every count from 2 to 16 is met exactly, with a sound plan of version 40 symbols.
void expectEveryCountMet(const std::string& text, int level) {
    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    for (int count = 2; count <= 16; ++count) {
        SCOPED_TRACE(count);
        ASSERT_EQ(planSequence(*state, plan, level, 40, count, text.data(),
                               static_cast<int>(text.size())),
                  count);
        expectSoundPlan(plan, text, level, 40);
    }
}

TEST(StructuredAppend, EveryStreamStartsWithModeIndexCountAndParity) {
    const std::string text = repeated("Structured Append \x93\xfa\x96\x7b 0123456789 ", 40);
    std::uint8_t parity = 0;
    for (char c : text)
        parity ^= static_cast<std::uint8_t>(c);
    EXPECT_EQ(sequenceParity(text.data(), text.size()), parity);

    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    ASSERT_EQ(
        planSequence(*state, plan, kLevelM, 10, 0, text.data(), static_cast<int>(text.size())),
        plan.count);
    ASSERT_GE(plan.count, 2);
    EXPECT_EQ(plan.parity, parity);
    for (int k = 0; k < plan.count; ++k) {
        ASSERT_EQ(
            encodeSequenceSymbol(
                *state, plan, k,
                {.ecLevel = kLevelM, .version = 10, .policy = VersionPolicy::kExactly}, text.data())
                .refusal,
            Refusal::kNone);
        EXPECT_EQ(state->version, 10);
        EXPECT_EQ(firstBits(*state, 20),
                  0x3u << 16 | unsigned(k) << 12 | unsigned(plan.count - 1) << 8 | parity);
    }
    // A plain request afterwards has no header, whatever the last sequence left behind.
    ASSERT_EQ(generateSymbol(*state, kLevelM, 0, 1, -1, "12345", 5), 1);
    EXPECT_EQ(firstBits(*state, 4), 0x1u);
}

TEST(StructuredAppend, AutoTakesTheFewestPartsAndEvensThemOut) {
    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    struct Case {
        std::string text;
        int level, maxVersion, fewest;
    };
    const Case cases[] = {
        // 2953 bytes fill version 40-L without a header, so the header pushes the text to two.
        {repeated("a", 2953), kLevelL, 40, 2},
        {repeated("a", 2950), kLevelL, 40, 1},
        // 782 Kanji per version 40-H symbol: (10208 - 20 - 4 - 12) / 13.
        {repeated("\x88\x9f", 3000), kLevelH, 40, 4},
        {repeated("0", 7089 * 3), kLevelL, 40, 4},
        // Mixed modes: the count is not worked out here, only that it is the fewest.
        {repeated("ABC\x82\xa0", 60), kLevelQ, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.text.size()) + " bytes, v" + std::to_string(c.maxVersion));
        const int fewest = planSequence(*state, plan, c.level, c.maxVersion, 0, c.text.data(),
                                        static_cast<int>(c.text.size()));
        if (c.fewest != 0) {
            EXPECT_EQ(fewest, c.fewest);
        }
        ASSERT_GE(fewest, 1);
        expectSoundPlan(plan, c.text, c.level, c.maxVersion);
        // One part fewer does not fit the versions allowed.
        if (fewest > 1) {
            EXPECT_EQ(planSequence(*state, plan, c.level, c.maxVersion, fewest - 1, c.text.data(),
                                   static_cast<int>(c.text.size())),
                      0);
        }
    }
}

TEST(StructuredAppend, ARequestedCountIsMetExactly) {
    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    const std::string text = repeated("\x82\xa0\x82\xa2 abc 12", 30);
    expectEveryCountMet(text, kLevelL);
    // Four characters cannot make five parts; Kanji pairs are never cut.
    EXPECT_EQ(planSequence(*state, plan, kLevelL, 40, 5, "\x88\x9f\x88\x9f\x88\x9f\x88\x9f", 8), 0);
    ASSERT_EQ(planSequence(*state, plan, kLevelL, 40, 4, "\x88\x9f\x88\x9f\x88\x9f\x88\x9f", 8), 4);
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(plan.starts[k], 2 * k);
}

// A double-byte character is one unit whatever its lead byte: the edges of both lead ranges
// (0x81-0x9F, 0xE0-0xFC), the user-defined 0xF0-0xFC that Kanji mode cannot hold, and trail
// bytes that are lead bytes themselves. As many parts as characters puts one in each.
TEST(StructuredAppend, EveryLeadByteKeepsItsTrailByte) {
    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    const char* const pairs[] = {"\x81\x40", "\x9F\xFC", "\xE0\x40", "\xEB\xBF", "\xEF\xFC",
                                 "\xF0\x40", "\xF7\x9F", "\xFC\xFC", "\xFC\x81", "\xE0\xE0"};
    std::string mixed = "A";
    for (const char* pair : pairs) {
        SCOPED_TRACE(testing::PrintToString(std::string(pair)));
        const std::string text = repeated(pair, 4);
        EXPECT_EQ(planSequence(*state, plan, kLevelL, 40, 5, text.data(), 8), 0);
        ASSERT_EQ(planSequence(*state, plan, kLevelL, 40, 4, text.data(), 8), 4);
        for (int k = 0; k <= 4; ++k)
            EXPECT_EQ(plan.starts[k], 2 * k);
        mixed += pair;
    }
    // All of them after one single byte, cut into any number of parts.
    const std::string text = repeated(mixed, 30);
    expectEveryCountMet(text, kLevelM);
    // The bytes just outside the lead ranges stand alone.
    const std::string singles = "\x80\xA0\xDF\xFD\xFE\xFF\x7F";
    ASSERT_EQ(planSequence(*state, plan, kLevelL, 40, 7, singles.data(), 7), 7);
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ(plan.starts[k], k);
}

TEST(StructuredAppend, RefusesWhatSixteenSymbolsCannotHold) {
    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    // Version 40-L holds 2951 bytes after the header.
    const std::string text = repeated("a", 2951 * 16 + 1);
    EXPECT_EQ(
        planSequence(*state, plan, kLevelL, 40, 0, text.data(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(planSequence(*state, plan, kLevelL, 40, 0, text.data(), 2951 * 16), 16);
    EXPECT_EQ(planSequence(*state, plan, kLevelL, 40, 0, nullptr, 5), 0);
    EXPECT_EQ(planSequence(*state, plan, kLevelL, 40, 0, text.data(), 0), 0);
}

}  // namespace
}  // namespace tilemark
