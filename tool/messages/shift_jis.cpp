#include "tool/messages/shift_jis.h"

#include <algorithm>

#include "tool/messages/code_page_932.h"
#include "tool/messages/utf8_text.h"

namespace tilemark::tool {

bool utf8ToShiftJis(std::string_view utf8, std::string& sjis, std::string& error) {
    sjis.clear();
    // Checked first, so that the message can say what is wrong.
    if (!checkUtf8(utf8, error)) return false;

    // ASCII is the same in code page 932.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        sjis.assign(utf8);
        return true;
    }
    std::size_t at = 0;
    if (utf8ToCodePage932(utf8, sjis, at) == Cp932Outcome::kDone) return true;
    char32_t cp = 0;
    if (at < utf8.size()) text::decodeUtf8Char(utf8, at, cp);
    error = noFormMessage(utf8, at, cp, "Shift_JIS") +
            "; only characters of code page 932 can be encoded";
    return false;
}

bool shiftJisToUtf8(std::string_view sjis, std::string& utf8) {
    return codePage932ToUtf8(sjis, utf8) == Cp932Outcome::kDone;
}

}  // namespace tilemark::tool
