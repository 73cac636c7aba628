// GS1 element strings in the bracketed form, "(01)09501101530003(10)AB-123", checked and made
// into the data that follows FNC1 in first position.
#pragma once

#include <string>
#include <string_view>

namespace tilemark::tool {

// The element strings of `bracketed` one after another, each of an AI not of predefined
// length that has another after it ending with GS (0x1D, FNC1). Returns false with a
// one-line `error` that names the AI or the character at fault and what is allowed.
bool gs1ElementStrings(std::string_view bracketed, std::string& data, std::string& error);

}  // namespace tilemark::tool
