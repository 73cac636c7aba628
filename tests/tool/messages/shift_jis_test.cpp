/*
 * Checks the conversion from UTF-8 to Shift_JIS as code page 932 has it. Good text must give exact
 * bytes; bad text must give a message with the place of the first offending character, whether it
 * is broken UTF-8 or merely has no Shift_JIS form. The output string is part of the contract on
 * failure too.
 */
#include "tool/messages/shift_jis.h"

#include <gtest/gtest.h>

namespace tilemark::tool {
namespace {

struct Converted {
    const char* utf8;
    std::string sjis;
};

// Code page 932 forms, its own extensions (NEC row 13, the full-width tilde) included.
TEST(Utf8ToShiftJis, ConvertsCodePage932) {
    // Half-width katakana shrink from three UTF-8 bytes to one byte each. An empty text is a
    // success with empty output, not an error.
    const Converted cases[] = {
        {"ABC 123", "ABC 123"},
        {"漢字", "\x8A\xBF\x8E\x9A"},
        {"こんにちは", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"},
        {"ｱｲｳ", "\xB1\xB2\xB3"},
        {"①", "\x87\x40"},
        {"～", "\x81\x60"},
        {"￢", "\x81\xCA"},
        {"", ""},
    };
    for (const Converted& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string sjis, error;
        ASSERT_TRUE(utf8ToShiftJis(c.utf8, sjis, error)) << error;
        EXPECT_EQ(sjis, c.sjis);
    }
}

struct Refused {
    std::string utf8;
    const char* message;
};

TEST(Utf8ToShiftJis, NamesTheCharacterAndItsPosition) {
    // Positions count from 1 and point to where the character starts. After the three bytes of one
    // kanji, the cut sequence is character 2 at byte 4, and the byte named is its first, 0xE3, not
    // the place where it breaks off.
    const Refused cases[] = {
        {"ab\xFF", "not valid UTF-8 at character 3 (byte 3): byte 0xFF"},
        {"\xC0\x80", "not valid UTF-8 at character 1 (byte 1): byte 0xC0"},       // overlong
        {"x\xED\xA0\x80", "not valid UTF-8 at character 2 (byte 2): byte 0xED"},  // surrogate
        {"漢\xE3\x81", "not valid UTF-8 at character 2 (byte 4): byte 0xE3"},     // cut short
        {"\xF4\x90\x80\x80", "not valid UTF-8 at character 1 (byte 1)"},          // past U+10FFFF
        {"caf\xC3\xA9", "the character \"é\" U+00E9 at character 4 (byte 4) has no Shift_JIS"},
        {"漢字😀", "the character \"😀\" U+1F600 at character 3 (byte 7)"},
        {"한", "U+D55C at character 1 (byte 1)"},
        {"a\xC2\x85", "the character U+0085 at character 2 (byte 2)"},  // a control, not shown
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.message);
        // The old content shows that a failure clears the output and does not just leave it alone.
        std::string sjis = "old", error;
        EXPECT_FALSE(utf8ToShiftJis(c.utf8, sjis, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(sjis.empty());
    }
}

}  // namespace
}  // namespace tilemark::tool
