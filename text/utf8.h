// Reading UTF-8 one code point at a time, checking that it is well-formed.
#pragma once

#include <cstddef>
#include <string_view>

namespace tilemark::text {

// Length of the well-formed UTF-8 sequence at s[i] and its code point in `cp`, or 0 when it is
// not well-formed (overlong forms, surrogates and values past U+10FFFF included).
int decodeUtf8Char(std::string_view s, std::size_t i, char32_t& cp);

}  // namespace tilemark::text
