// Conversions between UTF-8 and code page 932 (the tool's Shift_JIS). The packaged tool does
// them with the system's iconv; the static tool, which has no iconv modules to load, with the
// library's Unicode <-> code page 932 table. Each program links one of the two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tilemark::tool {

enum class Cp932Outcome { kDone, kNoForm, kNoConverter };

// Converts valid UTF-8 to code page 932 bytes into `out`. kNoForm: the character starting at
// byte `failedAt` has no code page 932 form.
Cp932Outcome utf8ToCodePage932(std::string_view utf8, std::string& out, std::size_t& failedAt);

// Converts code page 932 bytes to UTF-8 into `out`. kNoForm: they are not code page 932 (a lone
// lead byte, an undefined pair).
Cp932Outcome codePage932ToUtf8(std::string_view bytes, std::string& out);

// Which of the two this program converts with, for messages: "iconv" or "table".
const char* codePage932Converter();

}  // namespace tilemark::tool
