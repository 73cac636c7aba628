// The library's default request reads UTF-8: whatever character set it picks for the symbol,
// zxing-cpp and zbar show exactly the text that was given.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/decoders.h"
#include "tilemark/tilemark.hpp"

namespace tilemark::test {
namespace {

TEST(LibraryUtf8RoundTrip, DefaultRequestReadsBackAsGiven) {
    struct Case {
        const char* name;
        std::string utf8;
        TextEncoding carried;  // how the library is expected to carry it
    };
    std::string longJapanese;
    for (int i = 0; i < 40; ++i)
        longJapanese += "吾輩は猫である。名前はまだ無い。";
    const Case cases[] = {
        {"Japanese", "日本語のテキスト、ひらがなとカタカナ", TextEncoding::shiftJis},
        {"four kana", "ああああ", TextEncoding::shiftJis},
        {"half-width katakana", "ｱｲｳｴｵ ﾃｽﾄ", TextEncoding::shiftJis},
        {"Kanji and letters", "漢字abc", TextEncoding::shiftJis},
        {"long Japanese", longJapanese, TextEncoding::shiftJis},
        {"emoji", "😀🎉 emoji", TextEncoding::bytes},
        {"Hangul", "한국어 텍스트", TextEncoding::bytes},
        {"Windows path", "C:\\データ", TextEncoding::bytes},
        {"yen sign", "¥", TextEncoding::bytes},
        {"wave dash", "～", TextEncoding::bytes},
        {"price", "価格 ¥1,000～", TextEncoding::bytes},
        {"Latin-1", "café crème", TextEncoding::bytes},
        {"all at once", "日本語 한국어 😀 C:\\データ ¥ ～", TextEncoding::bytes},
    };
    Encoder encoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Level level : {Level::L, Level::H}) {
            Request request;  // the defaults: UTF-8, the library's choice of character set
            request.text = c.utf8;
            request.level = level;
            const Result result = encoder.encode(request);
            ASSERT_TRUE(result.ok()) << result.error().text();
            EXPECT_EQ(result.symbol().encoding(), c.carried);
            const auto state = stateOfSymbol(result.symbol());
            const Picture picture = drawSymbol(*state);
            const Reading zxing = readWithZxing(picture);
            ASSERT_TRUE(zxing.found);
            EXPECT_EQ(zxing.text, c.utf8) << "zxing-cpp, bytes [" << hexBytes(zxing.bytes) << "]";
            const Reading zbar = readWithZbar(picture, false);
            EXPECT_EQ(zbar.text, c.utf8) << "zbar";
        }
    }
}

}  // namespace
}  // namespace tilemark::test
