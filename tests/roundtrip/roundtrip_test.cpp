// Finished symbols read back by zxing-cpp and zbar: every version at every level, every mode,
// texts the planner merges, Kanji, and every mask.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "encoder/encoder.h"
#include "tests/reference/reference_penalty.h"
#include "tests/support/decoders.h"
#include "tests/support/test_texts.h"

namespace tilemark::test {
namespace {

constexpr char kLevelNames[] = "LMQH";

int encode(EncoderState& state, int level, int version, int mask, const std::string& text) {
    return generateSymbol(state, level, version, 1, mask, text.data(),
                          static_cast<int>(text.size()));
}

// One long mixed text; its shortest prefix that no smaller version holds forces each version.
const std::string& mixedSource() {
    static const std::string text = [] {
        Random random(20240611);
        return mixedText(random, 7089);
    }();
    return text;
}

struct VersionCase {
    int level;
    int version;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << kLevelNames[c.level] << " v" << c.version;
}

class EveryVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(EveryVersion, ShortestMixedTextThatNeedsTheVersionScans) {
    // Plain names, not a structured binding: the lambda below captures them.
    const int level = GetParam().level;
    const int version = GetParam().version;
    auto state = std::make_unique<EncoderState>();
    const std::string& source = mixedSource();
    // Smallest prefix whose automatic version is at least `version`; a prefix that fits no
    // symbol counts as larger than every version.
    const auto versionOf = [&](int length) {
        return encode(*state, level, 0, -1, source.substr(0, length)) ? state->version : 41;
    };
    int low = 1, high = static_cast<int>(source.size());
    ASSERT_EQ(versionOf(high), 41) << "the source text is too short";
    while (low < high) {
        const int mid = (low + high) / 2;
        if (versionOf(mid) >= version)
            high = mid;
        else
            low = mid + 1;
    }
    const std::string text = source.substr(0, low);
    ASSERT_EQ(encode(*state, level, 0, -1, text), 1);
    EXPECT_EQ(state->version, version) << text.size() << " bytes skip a version";
    EXPECT_EQ(state->size, 4 * version + 17);
    EXPECT_TRUE(scansAs(*state, text)) << text.size() << " bytes: " << hexBytes(text);
}

std::vector<VersionCase> everyVersionAndLevel() {
    std::vector<VersionCase> cases;
    for (int level = 0; level < 4; ++level)
        for (int version = 1; version <= 40; ++version)
            cases.push_back({level, version});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, EveryVersion, ::testing::ValuesIn(everyVersionAndLevel()),
                         [](const auto& info) {
                             return std::string(1, kLevelNames[info.param.level]) + "_v" +
                                    std::to_string(info.param.version);
                         });

// Texts by what they exercise; each is encoded in all three version groups, whose count
// indicator widths and plans differ.
struct TextCase {
    const char* name;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << "[" << hexBytes(c.text) << "]";
}

std::string bytesOf(std::initializer_list<int> bytes) {
    std::string text;
    for (const int b : bytes)
        text += static_cast<char>(b);
    return text;
}

std::vector<TextCase> textCases() {
    std::vector<TextCase> cases = {
        // One mode each.
        {"numeric", "01234567"},
        {"alphanumeric", "HELLO WORLD"},
        {"alphanumeric_symbols", "$%*+-./: AZ"},
        {"byte_lower_case", "hello, world"},
        {"byte_control_and_high", bytesOf({0x00, 0x01, 0x7F, 0x80, 0xA0, 0xFD, 0xFE, 0xFF})},
        {"byte_yen_and_overline", "C:\\tmp\\~a"},
        {"byte_half_width_katakana", bytesOf({0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xDF, 0xA1})},
        {"kanji", bytesOf({0x93, 0x5F, 0xE4, 0xAA})},
        // Texts the planner merges or deliberately keeps apart.
        {"merge_numeric_into_alphanumeric", "ABC12DEF"},
        {"alternating_capitals_and_digits", "A1B2C3D4"},
        {"digits_inside_lower_case", "abc123456def"},
        {"long_digits_inside_lower_case", "abc123456789def"},
        {"join_left", "aA11a"},
        {"join_right", "a11Aa"},
        {"equal_cost_numeric_alphanumeric", "1234567A"},
        {"katakana_then_digits", bytesOf({0xB1, 0xB2, 0xB3, 0x31, 0x32, 0x33})},
        {"hello_world_year", "HELLO WORLD 2024"},
        {"kanji_digits_kanji",
         bytesOf({0x8A, 0xBF, 0x8E, 0x9A, 0x31, 0x32, 0x33, 0x34, 0x8A, 0xBF, 0x8E, 0x9A})},
        {"kanji_digit_kanji", bytesOf({0x8A, 0xBF, 0x8E, 0x9A, 0x31, 0x8A, 0xBF, 0x8E, 0x9A})},
        {"kanji_digits_capitals",
         bytesOf({0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0x31, 0x32, 0x41, 0x42})},
        // Kanji at the ends of both ranges and with the odd trail bytes the ranges accept.
        {"kanji_range_ends", bytesOf({0x81, 0x40, 0x9F, 0xFC, 0xE0, 0x40, 0xEB, 0xBF})},
        {"kanji_trail_7f_and_fd", bytesOf({0x88, 0x7F, 0x88, 0xFD, 0x81, 0xFF, 0xEA, 0xFE})},
        {"kanji_just_outside", bytesOf({0x9F, 0xFD, 0xEB, 0xC0, 0x81, 0x39})},
        {"lead_byte_at_end", bytesOf({0x41, 0x42, 0x8A})},
        // 東京都渋谷区1-2-3 テストビル5F
        {"japanese_address", bytesOf({0x93, 0x8C, 0x8B, 0x9E, 0x93, 0x73, 0x8F, 0x61, 0x92, 0x4A,
                                      0x8B, 0xE6, 0x31, 0x2D, 0x32, 0x2D, 0x33, 0x20, 0x83, 0x65,
                                      0x83, 0x58, 0x83, 0x67, 0x83, 0x72, 0x83, 0x8B, 0x35, 0x46})},
        {"url", "https://example.com/a?b=1&c=XYZ-42"},
        {"single_character", "7"},
    };
    return cases;
}

class Texts : public ::testing::TestWithParam<TextCase> {};

TEST_P(Texts, ScanInEveryVersionGroup) {
    const TextCase& c = GetParam();
    auto state = std::make_unique<EncoderState>();
    for (const int requested : {0, 10, 27}) {
        for (int level = 0; level < 4; ++level) {
            ASSERT_EQ(encode(*state, level, requested, -1, c.text), 1);
            if (requested != 0) {
                EXPECT_EQ(state->version, requested);
            }
            EXPECT_TRUE(scansAs(*state, c.text)) << "requested version " << requested;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Texts, ::testing::ValuesIn(textCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Kanji and katakana come out of each decoder's own text conversion as the characters they are.
TEST(JapaneseText, ReadsAsItsUtf8) {
    const struct {
        std::string sjis;
        const char* utf8;
    } cases[] = {
        {bytesOf({0x8A, 0xBF, 0x8E, 0x9A}), "漢字"},
        {bytesOf({0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0x31, 0x32, 0x41, 0x42}), "テスト12AB"},
        {bytesOf({0x93, 0x8C, 0x8B, 0x9E, 0x93, 0x73, 0x8F, 0x61, 0x92, 0x4A,
                  0x8B, 0xE6, 0x31, 0x2D, 0x32, 0x2D, 0x33, 0x20, 0x83, 0x65,
                  0x83, 0x58, 0x83, 0x67, 0x83, 0x72, 0x83, 0x8B, 0x35, 0x46}),
         "東京都渋谷区1-2-3 テストビル5F"},
        {bytesOf({0x82, 0xB1, 0x82, 0xF1, 0x82, 0xC9, 0x82, 0xBF, 0x82, 0xCD}), "こんにちは"},
    };
    auto state = std::make_unique<EncoderState>();
    for (const auto& c : cases) {
        for (const int requested : {0, 10, 27}) {
            ASSERT_EQ(encode(*state, kLevelM, requested, -1, c.sjis), 1);
            const Picture picture = drawSymbol(*state);
            EXPECT_EQ(readWithZxing(picture).text, c.utf8) << "zxing-cpp, version " << requested;
            EXPECT_EQ(readWithZbar(picture, false).text, c.utf8) << "zbar, version " << requested;
        }
    }
}

// The independent scorer agrees with the worked example's totals, so it can judge the
// encoder's choice on every other symbol.
TEST(ReferencePenalty, MatchesTheWorkedExample) {
    constexpr int kTotals[8] = {1057, 1053, 1037, 1052, 1090, 1197, 1099, 1046};
    auto state = std::make_unique<EncoderState>();
    for (int mask = 0; mask < 8; ++mask) {
        ASSERT_EQ(encode(*state, 1, 1, mask, "01234567"), 1);
        EXPECT_EQ(referencePenalty(*state), kTotals[mask]) << "mask " << mask;
    }
    EXPECT_EQ(referenceMaskChoice(*state, 1, 1, "01234567"), 2);
}

// Every forced mask scans and is the one applied; the automatic choice is the forced grid of
// the mask with the lowest penalty.
class Masks : public ::testing::TestWithParam<int> {};

TEST_P(Masks, EveryForcedMaskScansAndAutomaticTakesTheLowestPenalty) {
    const int version = GetParam();
    auto state = std::make_unique<EncoderState>();
    auto forced = std::make_unique<ModuleGrid[]>(8);
    int lowest = -1, lowestScore = 0;
    const int level = version % 4;
    Random random(static_cast<std::uint64_t>(version));
    const std::string text = mixedText(random, 3 * version);
    for (int mask = 0; mask < 8; ++mask) {
        ASSERT_EQ(encode(*state, level, version, mask, text), 1);
        ASSERT_EQ(state->version, version);
        EXPECT_EQ(state->mask, mask);
        EXPECT_TRUE(scansAs(*state, text)) << "mask " << mask;
        forced[mask] = state->grid;
        const int score = referencePenalty(*state);
        if (lowest < 0 || score < lowestScore) lowest = mask, lowestScore = score;
    }
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            EXPECT_NE(std::memcmp(forced[a].cells, forced[b].cells, sizeof forced[a].cells), 0)
                << "masks " << a << " and " << b << " give the same grid";

    ASSERT_EQ(encode(*state, level, version, -1, text), 1);
    EXPECT_EQ(state->mask, lowest);
    ASSERT_GE(state->mask, 0);
    ASSERT_LE(state->mask, 7);
    EXPECT_EQ(std::memcmp(state->grid.cells, forced[state->mask].cells, sizeof state->grid.cells),
              0)
        << "automatic choice of mask " << state->mask << " differs from that mask forced";
    EXPECT_TRUE(scansAs(*state, text));
}

INSTANTIATE_TEST_SUITE_P(Versions, Masks, ::testing::Values(1, 2, 6, 7, 13, 21, 27, 33, 40),
                         [](const auto& info) {
                             // Not "v" + string: GCC 12 at -O3 reports that as -Wrestrict.
                             std::string name = "v";
                             name += std::to_string(info.param);
                             return name;
                         });

}  // namespace
}  // namespace tilemark::test
