// Text from a user (paths, arguments, input) made safe for a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace tilemark::tool {

// `text` with everything that would break, hide or reorder a terminal line shown escaped:
// control characters as \n, \t, \r or \x1b; bytes that are not UTF-8 as \xff; and the
// invisible, bidirectional and line-separating characters (U+200B..U+200F, U+2028..U+202E,
// U+2060..U+206F, U+FEFF, U+00AD, U+061C, C1 controls, ...) as U+XXXX. Everything else is kept.
std::string printable(std::string_view text);

// Whether a code point is one that printable() shows as U+XXXX.
bool isHiddenCharacter(char32_t cp);

// A count with its unit, singular for one: "1 byte", "12 bytes". `unit` is the singular, made
// plural with an "s".
std::string counted(long long n, std::string_view unit);

// Writes "tilemark: `message`" to standard error as one printable line, whatever the paths
// and texts in it hold; returns `status`, the exit status the message goes with.
int report(int status, const std::string& message);

}  // namespace tilemark::tool
