// The tool's Micro QR symbols of random texts read back as text by zxing-cpp, which converts
// the bytes to characters as a user's reader does: each reads back as the text typed, or the
// tool refused the text or noted (--info) what readers may show instead.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/decoders.h"
#include "tool/make_symbol.h"

namespace tilemark::test {
namespace {

constexpr std::uint32_t kSeed = 20261220;
constexpr int kTexts = 3000;
constexpr int kQuietZone = 2;
constexpr int kScale = 3;

// Characters by the segment modes and readings they exercise.
const std::vector<std::vector<std::string>> kAlphabets = {
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
    {"A", "B", "Z", " ", "$", "%", "*", "+", "-", ".", "/", ":"},
    {"a", "q", "z", "!", "?", "@", "#", "&", "=", "_", "\\", "~"},
    {"ｱ", "ｲ", "ﾃ", "ﾝ", "ｰ", "ﾞ", "｡", "･"},    // half-width katakana: one byte each
    {"ア", "カ", "ン", "ヴ", "ー", "あ", "を"},  // full-width kana: Kanji mode
    {"漢", "字", "表", "能", "力", "日", "本"},  // 表 能: 0x5C trail bytes
    {"①", "—", "～", "é", "Ω", "€"},
};

std::string randomText(std::mt19937& random) {
    std::uniform_int_distribution<int> length(1, 10);
    std::uniform_int_distribution<std::size_t> group(0, kAlphabets.size() - 1);
    // Mostly one or two groups, so that every mode gets runs long enough to be chosen.
    const std::size_t first = group(random), second = group(random);
    std::string text;
    for (int i = length(random); i > 0; --i) {
        const auto& alphabet = kAlphabets[random() % 3 == 0 ? second : first];
        text += alphabet[random() % alphabet.size()];
    }
    return text;
}

Picture draw(const tool::SymbolGrid& symbol) {
    const int side = (symbol.size + 2 * kQuietZone) * kScale;
    Picture picture{side, side,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side, 255)};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x / kScale - kQuietZone, my = y / kScale - kQuietZone;
            if (mx >= 0 && my >= 0 && mx < symbol.size && my < symbol.size &&
                symbol.view().dark(mx, my))
                picture.pixels[static_cast<std::size_t>(y) * side + x] = 0;
        }
    }
    return picture;
}

TEST(MicroToolRoundTrip, RandomTextsReadAsTypedOrAreRefusedOrNoted) {
    std::cout << "seed " << kSeed << "\n";
    std::mt19937 random(kSeed);
    auto encoder = std::make_unique<Encoder>();
    auto symbol = std::make_unique<tool::SymbolGrid>();
    int read = 0, refused = 0, noted = 0;
    for (int n = 0; n < kTexts; ++n) {
        const std::string text = randomText(random);
        for (const tool::TextEncoding encoding :
             {tool::TextEncoding::kAuto, tool::TextEncoding::kShiftJis}) {
            SCOPED_TRACE("seed " + std::to_string(kSeed) + ", text " + std::to_string(n) + " [" +
                         hexBytes(text) + "], --encoding " + tool::textEncodingName(encoding));
            tool::Options o;
            o.micro = true;
            o.encoding = encoding;
            std::optional<Result> result;
            tool::EncodedText encoded;
            std::string error;
            if (tool::makeSymbol(*encoder, *symbol, result, encoded, o, text, error) != 0) {
                EXPECT_EQ(error.find("fault of tilemark"), std::string::npos) << error;
                ++refused;
                continue;
            }
            const Reading reading = readMicroWithZxing(draw(*symbol));
            ASSERT_TRUE(reading.found);
            ASSERT_EQ(reading.bytes, encoded.bytes);
            if (reading.text == text) {
                ++read;
                continue;
            }
            const std::string report = tool::symbolReport(*encoder, result->symbol(), o, encoded);
            EXPECT_NE(report.find("note: "), std::string::npos)
                << "zxing-cpp shows [" << hexBytes(reading.text) << "] with no note:\n"
                << report;
            ++noted;
        }
    }
    std::cout << read << " read as typed, " << refused << " refused, " << noted << " noted\n";
}

}  // namespace
}  // namespace tilemark::test
