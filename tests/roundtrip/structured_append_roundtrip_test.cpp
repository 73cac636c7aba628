// Structured Append sets read back by zxing-cpp: every symbol reports its index, the count
// and the parity, and the set merges, in any order, to exactly the text.
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <memory>
#include <string>

#include "encoder/sequence/structured_append.h"
#include "tests/support/decoders.h"
#include "tests/support/test_texts.h"

namespace tilemark::test {
namespace {

// Returns the whole ZXing result, because Reading has no fields for a sequence's index, size and
// id.
ZXing::Result readSymbol(const EncoderState& state) {
    const Picture picture = drawSymbol(state, 2);
    const auto hints = ZXing::DecodeHints()
                           .setFormats(ZXing::BarcodeFormat::QRCode)
                           .setTryRotate(false)
                           .setTryDownscale(false);
    return ZXing::ReadBarcode(
        {picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum}, hints);
}

struct SetCase {
    std::string name;
    std::string text;
    int level;
    int maxVersion;
    int count;  // 0 = as few as fit
};

void PrintTo(const SetCase& c, std::ostream* out) {
    *out << c.name << " (" << c.text.size() << " bytes)";
}

// Whole pieces are added until the text has at least `bytes` bytes, so the length rounds up and no
// piece is cut: an 11-byte piece for 7100 gives 646 pieces, 7106 bytes. The piece must not be
// empty, or the loop never ends.
std::string repeated(const std::string& piece, int bytes) {
    std::string s;
    while (static_cast<int>(s.size()) < bytes)
        s += piece;
    return s;
}

// One seeded generator serves the cases in order, so every run tests the same texts, and a
// mixedText call put in front of others changes the texts after it.
std::vector<SetCase> cases() {
    Random random(2026);
    // The first two are just too long for one symbol: 7106 digits against the 7089 of version
    // 40-L, 1301 bytes against the 1273 of 40-H. The last has ten bytes for five symbols, one pair
    // for each.
    std::vector<SetCase> out = {
        {"digits_over_v40", repeated("31415926535", 7089 + 11), 0, 40, 0},
        {"bytes_over_v40_H", repeated("tilemark sequence 1;", 1300) + "!", 3, 40, 0},
        {"kanji_v10", repeated("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8e\x9a", 600) + "X", 1,
         10, 0},
        {"mixed_in_3", mixedText(random, 900), 2, 40, 3},
        {"mixed_in_16", mixedText(random, 700), 0, 40, 16},
        {"short_in_2", "AB", 0, 1, 2},
        {"kanji_pairs_in_5", "\x88\x9f\x88\xa0\x88\xa1\x88\xa2\x88\xa3", 3, 40, 5},
    };
    // k drives level, version limit and length argument together: k = 2 gives level 2, version 13
    // and 700, named random_v13_2.
    for (int k = 0; k < 4; ++k)
        out.push_back({"random_v" + std::to_string(3 + 5 * k) + "_" + std::to_string(k),
                       mixedText(random, 300 + 200 * k), k, 3 + 5 * k, 0});
    return out;
}

class StructuredAppendRoundtrip : public ::testing::TestWithParam<SetCase> {};

TEST_P(StructuredAppendRoundtrip, SetMergesToTheText) {
    const SetCase& c = GetParam();
    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    const int length = static_cast<int>(c.text.size());
    const int count =
        planSequence(*state, plan, c.level, c.maxVersion, c.count, c.text.data(), length);
    ASSERT_GE(count, 2) << "the case should need a set";
    if (c.count != 0) {
        EXPECT_EQ(count, c.count);
    }
    // The parity covers the whole text, not one part, so all symbols must report the same value.
    // zxing-cpp gives it as a decimal string: for "AB", 0x41 ^ 0x42 = 3 reads back as "3".
    const std::uint8_t parity = sequenceParity(c.text.data(), length);

    ZXing::Results results;
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE("symbol " + std::to_string(k));
        // The one state is reused for each symbol, so it has to be drawn and read before the next
        // k.
        ASSERT_EQ(
            encodeSequenceSymbol(*state, plan, k, {.ecLevel = c.level}, c.text.data()).refusal,
            Refusal::kNone);
        EXPECT_LE(state->version, c.maxVersion);
        const ZXing::Result result = readSymbol(*state);
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(result.sequenceIndex(), k);
        EXPECT_EQ(result.sequenceSize(), count);
        EXPECT_EQ(result.sequenceId(), std::to_string(parity));
        const std::string part(result.bytes().begin(), result.bytes().end());
        // Part k is the half-open range from starts[k] to starts[k + 1], so the last part reads
        // starts[count] as its end.
        EXPECT_EQ(part, c.text.substr(plan.starts[k], plan.starts[k + 1] - plan.starts[k]));
        results.push_back(result);
    }
    // The merge goes by the indices, not by the order the symbols were read in.
    std::reverse(results.begin(), results.end());
    const ZXing::Result merged = ZXing::MergeStructuredAppendSequence(results);
    // zxing-cpp marks the merge invalid when the number of symbols differs from the reported size
    // or the ids differ, so this also checks that the set is complete.
    ASSERT_TRUE(merged.isValid());
    EXPECT_EQ(std::string(merged.bytes().begin(), merged.bytes().end()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Sets, StructuredAppendRoundtrip, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return test.param.name; });

// Byte data with an ECI: every symbol carries the header after its sequence header, a
// UTF-8 text is cut only between characters, and each part and the merge read as typed.
TEST(StructuredAppendRoundtrip, EciSetsReadAsTyped) {
    // The emoji case rounds 41 up to 44 bytes, eleven characters of four bytes. Four equal parts
    // would cut at 11, 22 and 33, each inside a character, so the cuts have to be uneven.
    struct EciCase {
        const char* name;
        std::string text;
        int eci;
        int maxVersion;
        int count;
    } eciCases[] = {
        {"utf8_auto_v10", repeated("Caf\xC3\xA9 \xF0\x9F\x98\x80 \xED\x95\x9C\xEA\xB8\x80 ", 1500),
         kEciUtf8, 10, 0},
        {"utf8_emoji_in_4", repeated("\xF0\x9F\x98\x80", 41), kEciUtf8, 40, 4},
        {"latin1_in_3",
         repeated("Gr\xF6\xDF"
                  "e \xC0"
                  "B ",
                  500),
         kEciLatin1, 40, 3},
    };
    for (const EciCase& c : eciCases) {
        SCOPED_TRACE(c.name);
        // The same options go to the plan and to each encoding call, so that the parts are planned
        // for the header the symbols carry.
        const StreamOptions stream{.eci = c.eci, .kanji = KanjiPairs::kAsBytes};
        auto state = std::make_unique<EncoderState>();
        SequencePlan plan;
        const int length = static_cast<int>(c.text.size());
        const int count =
            planSequence(*state, plan, 1, c.maxVersion, c.count, c.text.data(), length, stream);
        ASSERT_GE(count, 2);
        if (c.count != 0) {
            EXPECT_EQ(count, c.count);
        }
        ZXing::Results results;
        for (int k = 0; k < count; ++k) {
            SCOPED_TRACE("symbol " + std::to_string(k));
            const std::string part =
                c.text.substr(plan.starts[k], plan.starts[k + 1] - plan.starts[k]);
            if (c.eci == kEciUtf8) {
                // A UTF-8 continuation byte has the top bits 10: 0x98 & 0xC0 is 0x80 and fails,
                // while the lead byte 0xF0 gives 0xC0 and passes.
                EXPECT_NE(static_cast<unsigned char>(part[0]) & 0xC0, 0x80) << "a cut character";
            }
            ASSERT_EQ(
                encodeSequenceSymbol(*state, plan, k, {.ecLevel = kLevelM}, c.text.data(), stream)
                    .refusal,
                Refusal::kNone);
            const ZXing::Result result = readSymbol(*state);
            ASSERT_TRUE(result.isValid());
            EXPECT_EQ(result.sequenceIndex(), k);
            EXPECT_EQ(result.sequenceSize(), count);
            EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), part);
            // text() is UTF-8, so it can equal the input only when that is UTF-8 too; the Latin-1
            // set is checked by its bytes.
            if (c.eci == kEciUtf8) {
                EXPECT_EQ(result.text(), part);
            }
            results.push_back(result);
        }
        const ZXing::Result merged = ZXing::MergeStructuredAppendSequence(results);
        ASSERT_TRUE(merged.isValid());
        EXPECT_EQ(std::string(merged.bytes().begin(), merged.bytes().end()), c.text);
        if (c.eci == kEciUtf8) {
            EXPECT_EQ(merged.text(), c.text);
        }
    }
}

}  // namespace
}  // namespace tilemark::test
