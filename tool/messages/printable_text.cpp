/*
 * Turns arbitrary text into a form that prints on one line, and writes error messages through it.
 * printable decodes one character at a time and emits an escape for control characters and
 * undecodable bytes, U+XXXX for what isHiddenCharacter lists, and the original bytes otherwise. A
 * backslash is kept as it is, so the output cannot be reliably turned back into the input.
 */
#include "tool/messages/printable_text.h"

#include <cstdio>

#include "text/utf8_codec.h"

namespace tilemark::tool {

// Gives false for code points below 0x20 and for 0x7F, which printable escapes before it asks.
bool isHiddenCharacter(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    // Format, bidirectional, separator and invisible characters (general categories Cc, Cf,
    // Zl, Zp and the fillers that draw nothing).
    static constexpr Range kHidden[] = {
        {0x0080, 0x009F},   {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},
        {0x115F, 0x1160},   {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F},
        {0x2028, 0x202E},   {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    };
    for (const Range& r : kHidden) {
        if (cp >= r.first && cp <= r.last) return true;
    }
    return false;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buffer[16];
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const int n = text::decodeUtf8Char(text, i, cp);
        if (n == 0) {
            // Only one byte is escaped before decoding resumes, so valid characters after a bad
            // byte survive. Without the cast, a negative char would print 0xFF as ffffffff.
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += buffer;
            ++i;
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) {
            switch (cp) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(cp));
                    out += buffer;
            }
        } else if (isHiddenCharacter(cp)) {
            std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
            out += buffer;
        } else {
            out.append(text.substr(i, static_cast<std::size_t>(n)));
        }
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::string counted(long long n, std::string_view unit) {
    std::string text = std::to_string(n) + " ";
    text += unit;
    if (n != 1) text += 's';
    return text;
}

int report(int status, const std::string& message) {
    // The whole message is escaped, so a NUL in it becomes \x00 and does not cut c_str() short.
    std::fprintf(stderr, "tilemark: %s\n", printable(message).c_str());
    return status;
}

}  // namespace tilemark::tool
