// The tool's character sets read back as text, not only as bytes: zxing-cpp and zbar must both
// show exactly the typed text, whatever character set --encoding picked or was told.
#include <gtest/gtest.h>

#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "encoder/encoder.h"
#include "tests/support/decoders.h"
#include "tool/messages/text_encoding.h"

namespace tilemark::test {
namespace {

using tool::EncodedText;
using tool::TextEncoding;

constexpr char kLevelNames[] = "LMQH";

// The symbol of `utf8` in `encoding` read by both decoders: each shows `utf8`, and zxing-cpp's
// bytes are the encoded bytes.
::testing::AssertionResult readsBackAsTyped(const std::string& utf8, TextEncoding encoding,
                                            bool eci, int level) {
    EncodedText text;
    std::string error;
    if (!tool::encodeText(utf8, encoding, eci, text, error)) {
        return ::testing::AssertionFailure() << "not encoded: " << error;
    }
    auto encoder = std::make_unique<Encoder>();
    const Result result =
        tool::encodeTextSymbol(*encoder, {.text = {}, .level = static_cast<Level>(level)}, text);
    if (!result) return ::testing::AssertionFailure() << "no symbol: " << result.error().text();
    const auto state = stateOfSymbol(result.symbol());
    const Picture picture = drawSymbol(*state);
    const Reading zxing = readWithZxing(picture);
    const Reading zbar = readWithZbar(picture, false);
    const std::string where = " (" + tool::streamCharsetName(text) + ", version " +
                              std::to_string(state->version) + "-" + kLevelNames[level] + ")";
    if (zxing.text != utf8 || zxing.bytes != text.bytes) {
        return ::testing::AssertionFailure() << "zxing-cpp shows '" << zxing.text << "' ["
                                             << hexBytes(zxing.bytes) << "]" << where;
    }
    if (zbar.text != utf8) {
        return ::testing::AssertionFailure() << "zbar shows '" << zbar.text << "'" << where;
    }
    return ::testing::AssertionSuccess() << tool::streamCharsetName(text);
}

struct TextCase {
    const char* utf8;
    const char* autoCharset;  // what auto picks
};

// Texts a user types, with what auto makes of them.
const TextCase kTexts[] = {
    {"é", "UTF-8, ECI 26"},
    {"Café 😀 東京", "UTF-8, ECI 26"},
    {"😀👍🏽", "UTF-8, ECI 26"},
    {"안녕하세요 세계", "UTF-8, ECI 26"},
    {"ソウル 서울 SEOUL", "UTF-8, ECI 26"},
    {"C:\\データ~1", "UTF-8, ECI 26"},
    {"C:\\temp\\a.txt", "UTF-8, ECI 26"},
    {"~user", "UTF-8, ECI 26"},
    {"¥", "UTF-8, ECI 26"},
    {"¥1,000", "UTF-8, ECI 26"},
    {"‾", "UTF-8, ECI 26"},
    {"①②③ ㈱", "UTF-8, ECI 26"},
    {"波ダッシュ〜", "UTF-8, ECI 26"},
    {"全角チルダ～", "UTF-8, ECI 26"},
    {"−5℃", "UTF-8, ECI 26"},
    {"－5", "UTF-8, ECI 26"},
    {"ÀB", "UTF-8, ECI 26"},
    {"Größe 100% — ok", "UTF-8, ECI 26"},
    {"東京都千代田区千代田", "Shift_JIS"},
    {"こんにちは世界", "Shift_JIS"},
    {"部品番号 A-1234", "Shift_JIS"},
    {"HELLO WORLD 2024", "Shift_JIS"},
    {"hello, world", "Shift_JIS"},
    {"https://example.jp/?q=1", "Shift_JIS"},
    {"ｱｲｳｴｵ", "Shift_JIS, ECI 20"},
    {"漢字abc", "Shift_JIS, ECI 20"},
    {"日本語 Tilemark 1.0", "Shift_JIS, ECI 20"},
    {"カタカナとｶﾀｶﾅ", "Shift_JIS, ECI 20"},
    {"凜として", "Shift_JIS"},
    {"ab凜cd", "Shift_JIS, ECI 20"},
};

TEST(EncodingRoundTrip, AutoReadsBackAsTyped) {
    int level = 0;
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.utf8);
        const ::testing::AssertionResult result =
            readsBackAsTyped(c.utf8, TextEncoding::kAuto, false, level);
        EXPECT_TRUE(result);
        EXPECT_STREQ(result.message(), c.autoCharset);
        level = (level + 1) % 4;
    }
}

// Every text in UTF-8; the Latin-1 ones also in ISO 8859-1 with ECI 3; the Shift_JIS ones with
// ECI 20 throughout.
TEST(EncodingRoundTrip, EveryCharacterSetReadsBackAsTyped) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.utf8);
        EXPECT_TRUE(readsBackAsTyped(c.utf8, TextEncoding::kUtf8, false, kLevelM));
        EncodedText latin1;
        std::string error;
        if (tool::encodeText(c.utf8, TextEncoding::kLatin1, true, latin1, error)) {
            EXPECT_TRUE(readsBackAsTyped(c.utf8, TextEncoding::kLatin1, true, kLevelQ));
        }
        if (std::string(c.autoCharset).rfind("Shift_JIS", 0) == 0) {
            EXPECT_TRUE(readsBackAsTyped(c.utf8, TextEncoding::kShiftJis, true, kLevelH));
        }
    }
}

// Long texts of many segments, where the planner mixes modes after the ECI header.
TEST(EncodingRoundTrip, LongMixedTextsReadBackAsTyped) {
    std::string utf8, japanese;
    for (int i = 0; i < 30; ++i) {
        utf8 += "Zeile " + std::to_string(i * 7919) + ": Größe ÀÉ 東京 😀 ";
        japanese +=
            "第" + std::to_string(i) + "章 ｶﾅ ABC-" + std::to_string(i * 31) + " 漢字と仮名 ";
    }
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(kLevelNames[level]);
        EXPECT_TRUE(readsBackAsTyped(utf8, TextEncoding::kAuto, false, level));
        EXPECT_TRUE(readsBackAsTyped(japanese, TextEncoding::kAuto, false, level));
    }
}

// Every character of code page 932, sixteen to a symbol, alone and with an ASCII letter after
// each (so that Kanji end up in Byte segments): auto picks a character set in which both
// decoders show each of them as typed. The characters that auto sends as UTF-8 are counted,
// so that a rule that gave up on Shift_JIS altogether would show.
TEST(EncodingRoundTrip, EveryShiftJisCharacterReadsBackAsTyped) {
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::vector<std::string> characters;
    for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
        if ((cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp < 0xE000)) continue;
        char in[4] = {static_cast<char>(cp), static_cast<char>(cp >> 8),
                      static_cast<char>(cp >> 16), 0};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 4, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) continue;
        std::string utf8;
        if (cp < 0x80) {
            utf8 += static_cast<char>(cp);
        } else if (cp < 0x800) {
            utf8 += static_cast<char>(0xC0 | (cp >> 6));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (cp >> 12));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        }
        characters.push_back(utf8);
    }
    iconv_close(cd);
    ASSERT_GT(characters.size(), 7000u);

    for (std::size_t first = 0; first < characters.size(); first += 16) {
        std::string alone, withLetters;
        for (std::size_t k = first; k < first + 16 && k < characters.size(); ++k) {
            alone += characters[k];
            withLetters += characters[k] + "a";
        }
        for (const std::string& text : {alone, withLetters}) {
            SCOPED_TRACE(text);
            ASSERT_TRUE(readsBackAsTyped(text, TextEncoding::kAuto, false, kLevelL));
        }
    }
    // JIS X 0208's 6879 characters, the 63 half-width katakana and ASCII but for \ and ~ stay
    // in Shift_JIS; the vendor extensions, the private use area and the shared codes do not.
    int shiftJis = 0;
    for (const std::string& ch : characters) {
        EncodedText text;
        std::string error;
        ASSERT_TRUE(tool::encodeText(ch, TextEncoding::kAuto, false, text, error)) << error;
        shiftJis += text.encoding == tilemark::TextEncoding::shiftJis;
    }
    std::printf("%d of %zu characters alone stay in Shift_JIS\n", shiftJis, characters.size());
    EXPECT_GE(shiftJis, 6879 + 63 + 93 - 16);
    EXPECT_LE(shiftJis, 6879 + 63 + 93);
}

}  // namespace
}  // namespace tilemark::test
