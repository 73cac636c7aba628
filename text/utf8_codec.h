// UTF-8 one code point at a time: the library's decoder that checks well-formedness, and the
// encoder the messages use to show a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace tilemark::text {

// The UTF-8 bytes of `cp`, which must be a Unicode scalar value.
std::string encodeUtf8Char(char32_t cp);

}  // namespace tilemark::text
