// UTF-8 one code point at a time: the decoder that checks well-formedness and the encoder the
// messages use to show a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tilemark::cli {

// Length of the well-formed UTF-8 sequence at s[i] and its code point in `cp`, or 0 when it is
// not well-formed (overlong forms, surrogates and values past U+10FFFF included).
int decodeUtf8Char(std::string_view s, std::size_t i, char32_t& cp);

// The UTF-8 bytes of `cp`, which must be a Unicode scalar value.
std::string encodeUtf8Char(char32_t cp);

}  // namespace tilemark::cli
