/*
 * Finds the codes in Shift_JIS text that readers may show as other characters and words them as
 * notes. findMisreadCharacters splits the bytes into codes and keeps those that misreadKind
 * classifies; describeMisreadCharacters runs it and writes one line for each distinct code, in
 * order of first appearance. The helpers turn codes and code points into display text, and
 * characters pass through printable so that a note stays on one line.
 */
#include "tool/messages/misread_characters.h"

#include <algorithm>
#include <cstdio>

#include "text/cp932.h"
#include "text/utf8_codec.h"
#include "tool/messages/code_page_932.h"
#include "tool/messages/printable_text.h"

namespace tilemark::tool {

namespace {

std::string shown(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    std::string text = "\"";
    text += printable(text::encodeUtf8Char(cp));
    text += "\" ";
    text += buffer;
    return text;
}

// The character code page 932 gives a code, as UTF-8; empty when it has none.
std::string windowsCharacter(std::uint16_t code) {
    // The high byte comes first; below 0x100 the view starts at the second byte, so 0x5C is
    // converted alone and not as 0x00 0x5C.
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const bool single = code < 0x100;
    std::string text;
    if (codePage932ToUtf8(std::string_view(single ? bytes + 1 : bytes, single ? 1 : 2), text) !=
        Cp932Outcome::kDone)
        return "";
    return text;
}

std::string hexCode(std::uint16_t code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, code < 0x100 ? "0x%02X" : "0x%04X", code);
    return buffer;
}

}  // namespace

std::vector<MisreadCharacter> findMisreadCharacters(std::string_view sjis) {
    std::vector<MisreadCharacter> found;
    for (std::size_t i = 0; i < sjis.size();) {
        const unsigned char b = static_cast<unsigned char>(sjis[i]);
        std::uint16_t code = b;
        std::size_t length = 1;
        // A lead byte that ends the text has no second byte to read, so it is classified as a
        // one-byte code.
        if (text::isCp932LeadByte(b) && i + 1 < sjis.size()) {
            code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(sjis[i + 1]));
            length = 2;
        }
        const MisreadKind kind = misreadKind(code);
        if (kind != MisreadKind::kNone) found.push_back({i, code, kind});
        i += length;
    }
    return found;
}

std::string describeMisreadCharacters(std::string_view sjis) {
    std::vector<std::uint16_t> seen;
    std::string notes;
    for (const MisreadCharacter& c : findMisreadCharacters(sjis)) {
        if (std::find(seen.begin(), seen.end(), c.code) != seen.end()) continue;
        seen.push_back(c.code);
        std::string line = "note: " + hexCode(c.code);
        switch (c.kind) {
            case MisreadKind::kSharedCode: {
                // The result is used without comparing it to end(), so every code that misreadKind
                // calls kSharedCode must have an entry in sharedCodes().
                const auto shared =
                    std::find_if(sharedCodes().begin(), sharedCodes().end(),
                                 [&](const SharedCode& s) { return s.code == c.code; });
                line += " is " + shown(shared->windows) + " in code page 932 but " +
                        shown(shared->jis) + " to readers that follow JIS";
                break;
            }
            case MisreadKind::kVendor:
                line += " \"" + printable(windowsCharacter(c.code)) +
                        "\" is a vendor character of code page 932; readers that know only "
                        "JIS X 0208 show another character or none";
                break;
            case MisreadKind::kUserDefined:
                line +=
                    " is a user-defined character of code page 932; other machines show "
                    "another character or none";
                break;
            case MisreadKind::kNone:
                break;
        }
        // The newline is added after the characters have gone through printable, which would turn
        // it into a backslash and an n.
        notes += line + "\n";
    }
    return notes;
}

}  // namespace tilemark::tool
