#include "tool/messages/printable_text.h"

#include <gtest/gtest.h>

namespace tilemark::tool {
namespace {

TEST(Printable, EscapesWhatWouldBreakOrHideTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain/path.png", "plain/path.png"},
        {"日本語 ①～", "日本語 ①～"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"bad\xff\xc3", "bad\\xff\\xc3"},
        {"\xC2\x85", "U+0085"},  // a C1 control
        {"ab\xE2\x80\xAE"
         "cd",
         "abU+202Ecd"},                // right-to-left override
        {"\xEF\xBB\xBFx", "U+FEFFx"},  // byte-order mark
        {"a\xE2\x80\x8D"
         "b\xE2\x80\xA8",
         "aU+200DbU+2028"},                   // joiner, line separator
        {"\xC2\xAD", "U+00AD"},               // soft hyphen
        {"\xF3\xA0\x80\x81", "U+E0001"},      // a tag character
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate is no UTF-8
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(printable(text), shown);
    }
}

}  // namespace
}  // namespace tilemark::tool
