// Conversions between UTF-8 and code page 932 (the tool's Shift_JIS), through the library's
// Unicode <-> code page 932 table: the packaged and the static tool convert alike, with no
// iconv modules and no locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tilemark::tool {

enum class Cp932Outcome { kDone, kNoForm };

// The code page 932 code written for `cp` as converters write it, or text::kNoCp932Code: the
// table's code, and for the JIS forms of the shared codes ("¥" U+00A5 as 0x5C, "〜" U+301C as
// 0x8160, ...) and for "—" U+2014 the code of the character code page 932 has instead; none
// for U+0080, which Windows alone writes, and none for characters that would vanish.
int codePage932WrittenCode(char32_t cp);

// Converts valid UTF-8 to code page 932 bytes into `out`. kNoForm: the character starting at
// byte `failedAt` has no code page 932 form.
Cp932Outcome utf8ToCodePage932(std::string_view utf8, std::string& out, std::size_t& failedAt);

// Converts code page 932 bytes to UTF-8 into `out`, the codes Windows reads but never writes
// included. kNoForm: they are not code page 932 (a lone lead byte, an undefined pair, 0x80).
Cp932Outcome codePage932ToUtf8(std::string_view bytes, std::string& out);

}  // namespace tilemark::tool
