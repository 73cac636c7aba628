// Reading the tool's UTF-8 text one character at a time, with positions for the messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf8_codec.h"

namespace tilemark::tool {

// Whether `utf8` is well-formed; otherwise `error` names the first bad byte and its position.
bool checkUtf8(std::string_view utf8, std::string& error);

// 1-based number of the character that starts at byte `at` of well-formed UTF-8.
std::size_t characterNumber(std::string_view utf8, std::size_t at);

// "character N (byte M)", both 1-based.
std::string textPosition(std::size_t character, std::size_t byte);

// A character for a message: "\"é\" U+00E9", or only "U+0009" for a control or an invisible
// character (see isHiddenCharacter).
std::string shownCharacter(char32_t cp);

// "the character \"é\" U+00E9 at character N (byte M) has no SET form": `cp`, which starts at
// byte `at` of well-formed `utf8`, is not in the character set named `set`.
std::string noFormMessage(std::string_view utf8, std::size_t at, char32_t cp, std::string_view set);

// Whether `bytes` open with UTF-16's byte-order mark, in either byte order: a text saved as
// "Unicode", whose every character would be wrong if read as bytes, its NULs in the symbol.
bool opensWithUtf16Mark(std::string_view bytes);

}  // namespace tilemark::tool
