// ASCII letters compared without their case: the option values and character-set names the
// tool takes in any case. Bytes outside A–Z and a–z compare as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace tilemark::text {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace tilemark::text
