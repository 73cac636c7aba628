/*
 * Converts text between UTF-8 and code page 932 one character at a time, looking each up in the
 * text library's table. Both directions stop at the first character or code without a counterpart.
 * Each builds its result in a local string and moves it to `out` only at the end, so `out` is
 * empty after a failure.
 */
#include "tool/messages/code_page_932.h"

#include "text/cp932.h"
#include "text/cp932_readers.h"
#include "tool/messages/utf8_text.h"

namespace tilemark::tool {

int codePage932WrittenCode(char32_t cp) {
    // Only Windows writes U+0080, as 0x80, which no JIS reader shows as it.
    if (cp == 0x80) return text::kNoCp932Code;
    const int code = text::cp932Code(cp);
    if (code != text::kNoCp932Code) return code;
    // Reached only when the table has no code: U+301C matches an entry's `jis` and is written as
    // 0x8160.
    for (const text::SharedCode& shared : text::sharedCodes())
        if (shared.jis == cp) return shared.code;
    return cp == U'\u2014' ? 0x815C : text::kNoCp932Code;
}

Cp932Outcome utf8ToCodePage932(std::string_view utf8, std::string& out, std::size_t& failedAt) {
    out.clear();
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        const int length = text::decodeUtf8Char(utf8, at, cp);
        // Length 0 means the bytes do not decode; returning here matters, since adding 0 to `at`
        // would loop forever.
        const int code = length == 0 ? text::kNoCp932Code : codePage932WrittenCode(cp);
        if (code == text::kNoCp932Code) {
            failedAt = at;
            return Cp932Outcome::kNoForm;
        }
        if (code > 0xFF) bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
        at += static_cast<std::size_t>(length);
    }
    out = std::move(bytes);
    return Cp932Outcome::kDone;
}

Cp932Outcome codePage932ToUtf8(std::string_view bytes, std::string& out) {
    out.clear();
    std::string utf8;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::uint16_t code = lead;
        if (text::isCp932LeadByte(lead)) {
            if (at + 1 == bytes.size()) return Cp932Outcome::kNoForm;
            code =
                static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(bytes[at + 1]));
        }
        // 0x80 is Windows' own; a JIS reader has no character for it.
        const std::int32_t cp = code == 0x80 ? text::kNoCp932Code : text::cp932Reading(code);
        if (cp == text::kNoCp932Code) return Cp932Outcome::kNoForm;
        utf8 += text::encodeUtf8Char(static_cast<char32_t>(cp));
        // A lead byte is never zero, so a pair always exceeds 0xFF and the code alone tells how
        // many bytes were read.
        at += code > 0xFF ? 2 : 1;
    }
    out = std::move(utf8);
    return Cp932Outcome::kDone;
}

}  // namespace tilemark::tool
