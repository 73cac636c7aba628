/*
 * Expands the fields of a name pattern in one pass from left to right, never scanning inserted
 * text again.
 */
#include "tool/sequence/part_name.h"

namespace tilemark::tool {

std::string partName(const std::string& pattern, int index, int count) {
    std::string out;
    const std::string number = std::to_string(index);
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern.compare(at, 3, "{i}") == 0) {
            out += number;
            at += 3;
        } else if (pattern.compare(at, 7, "{count}") == 0) {
            out += std::to_string(count);
            at += 7;
        } else if (pattern.compare(at, 4, "{i:0") == 0 && at + 6 <= pattern.size() &&
                   pattern[at + 4] >= '1' && pattern[at + 4] <= '9' && pattern[at + 5] == '}') {
            // Padding only adds zeros: "{i:03}" turns 7 into 007 but leaves 1234 whole.
            const std::size_t width = static_cast<std::size_t>(pattern[at + 4] - '0');
            if (number.size() < width) out.append(width - number.size(), '0');
            out += number;
            at += 6;
        } else {
            // Anything that is not a complete field is copied one character at a time, so "{i:00}"
            // comes out unchanged.
            out += pattern[at++];
        }
    }
    return out;
}

}  // namespace tilemark::tool
