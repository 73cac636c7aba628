// The library's UTF-8 default chooses the character set as the tool's --encoding auto does:
// the tool converts with glibc's CP932 and the library with its own table, and for every
// character of the Basic Multilingual Plane both send the text the same way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "text/utf8_codec.h"
#include "tilemark/tilemark.hpp"
#include "tool/messages/text_encoding.h"

namespace tilemark::tool {
namespace {

TEST(LibraryAuto, ChoosesAsTheToolForEveryCharacter) {
    auto encoder = std::make_unique<Encoder>();
    int mismatches = 0;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string text = "x";
        text += text::encodeUtf8Char(cp);
        EncodedText tool;
        std::string error;
        ASSERT_TRUE(encodeText(text, TextEncoding::kAuto, false, tool, error)) << error;
        const Result library = encoder->encode({.text = text});
        ASSERT_TRUE(library.ok()) << std::hex << static_cast<unsigned>(cp);
        if (library.symbol().encoding() != tool.encoding && ++mismatches <= 20) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << ": the tool sends "
                          << streamCharsetName(tool) << ", the library "
                          << (library.symbol().encoding() == tilemark::TextEncoding::shiftJis
                                  ? "Shift_JIS"
                                  : "UTF-8");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// With the ECI 20 that a byte segment of Shift_JIS needs: the same symbols.
TEST(LibraryAuto, SameSymbolsAsTheTool) {
    const char* const texts[] = {"日本語", "ｱｲｳ",      "漢字abc",      "C:\\データ",
                                 "¥100～", "😀 한국어", "Tilemark 2026"};
    auto encoder = std::make_unique<Encoder>();
    auto library = std::make_unique<Encoder>();
    for (const char* utf8 : texts) {
        SCOPED_TRACE(utf8);
        EncodedText text;
        std::string error;
        ASSERT_TRUE(encodeText(utf8, TextEncoding::kAuto, false, text, error)) << error;
        const Result tool = encodeTextSymbol(*encoder, {.text = {}, .level = Level::Q}, text);
        const Result own = library->encode({.text = utf8, .level = Level::Q});
        ASSERT_TRUE(tool.ok() && own.ok());
        EXPECT_EQ(own.symbol().eci(), text.eci);
        ASSERT_EQ(own.symbol().size(), tool.symbol().size());
        for (int y = 0; y < own.symbol().size(); ++y) {
            for (int x = 0; x < own.symbol().size(); ++x)
                ASSERT_EQ(own.symbol().dark(x, y), tool.symbol().dark(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tilemark::tool
