// The file name of one symbol of a Structured Append set, from the -o pattern.
#pragma once

#include <string>

namespace tilemark::tool {

// `pattern` with "{i}" replaced by `index` (1..count), "{i:0N}" by it zero-padded to N digits
// (N 1..9) and "{count}" by `count`; every other character, braces included, is kept.
std::string partName(const std::string& pattern, int index, int count);

}  // namespace tilemark::tool
