// Converting the tool's UTF-8 text into the Shift_JIS bytes (code page 932) the encoder takes.
#pragma once

#include <string>
#include <string_view>

namespace tilemark::tool {

// Converts `utf8` to code page 932. Returns false when the text is not valid UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included) or holds a character that code page 932
// cannot hold; `error` then names the character or byte and its position (1-based) and `sjis`
// is empty.
bool utf8ToShiftJis(std::string_view utf8, std::string& sjis, std::string& error);

// Converts code page 932 bytes to UTF-8. Returns false when they are not Shift_JIS (a lone
// lead byte, a pair code page 932 does not define) or the system has no converter.
bool shiftJisToUtf8(std::string_view sjis, std::string& utf8);

}  // namespace tilemark::tool
