// The tool's notes on characters that common readers show as other characters (which codes
// they are: text/cp932_readers.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp932_readers.h"

namespace tilemark::tool {

using text::MisreadKind;
using text::misreadKind;
using text::SharedCode;
using text::sharedCodes;

struct MisreadCharacter {
    std::size_t offset;  // of its first byte in the text
    std::uint16_t code;
    MisreadKind kind;
};

// Each character of a Shift_JIS text that readers may show otherwise, in text order.
std::vector<MisreadCharacter> findMisreadCharacters(std::string_view sjis);

// The --info notes for a text: one line for each different code it holds, each ending in
// '\n'; empty when there is none.
std::string describeMisreadCharacters(std::string_view sjis);

}  // namespace tilemark::tool
