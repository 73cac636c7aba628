#include "tool/messages/misread_characters.h"

#include <algorithm>
#include <cstdio>

#include "text/utf8_codec.h"
#include "tool/messages/code_page_932.h"
#include "tool/messages/printable_text.h"

namespace tilemark::cli {

namespace {

// clang-format off
constexpr SharedCode kSharedCodes[] = {
    // code    code page 932           JIS X 0201 / 0208
    {0x005C, U'\\' /* \  */,          U'\u00A5' /* ¥ */},
    {0x007E, U'~'  /* ~  */,          U'\u203E' /* ‾ */},
    {0x8160, U'\uFF5E' /* ～ */,      U'\u301C' /* 〜 */},
    {0x8161, U'\u2225' /* ∥ */,       U'\u2016' /* ‖ */},
    {0x817C, U'\uFF0D' /* － */,      U'\u2212' /* − */},
    {0x8191, U'\uFFE0' /* ￠ */,      U'\u00A2' /* ¢ */},
    {0x8192, U'\uFFE1' /* ￡ */,      U'\u00A3' /* £ */},
    {0x81CA, U'\uFFE2' /* ￢ */,      U'\u00AC' /* ¬ */},
};
// clang-format on

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string shown(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    std::string text = "\"";
    text += printable(encodeUtf8Char(cp));
    text += "\" ";
    text += buffer;
    return text;
}

// The character code page 932 gives a code, as UTF-8; empty when it has none.
std::string windowsCharacter(std::uint16_t code) {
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

std::span<const SharedCode> sharedCodes() {
    return kSharedCodes;
}

MisreadKind misreadKind(std::uint16_t code) {
    for (const SharedCode& shared : kSharedCodes) {
        if (shared.code == code) return MisreadKind::kSharedCode;
    }
    const unsigned lead = code >> 8;
    if (lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC)) {
        return MisreadKind::kVendor;
    }
    if (lead >= 0xF0 && lead <= 0xF9) return MisreadKind::kUserDefined;
    return MisreadKind::kNone;
}

std::vector<MisreadCharacter> findMisreadCharacters(std::string_view sjis) {
    std::vector<MisreadCharacter> found;
    for (std::size_t i = 0; i < sjis.size();) {
        const unsigned char b = static_cast<unsigned char>(sjis[i]);
        std::uint16_t code = b;
        std::size_t length = 1;
        if (isLeadByte(b) && i + 1 < sjis.size()) {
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
                const auto shared =
                    std::find_if(std::begin(kSharedCodes), std::end(kSharedCodes),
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
        notes += line + "\n";
    }
    return notes;
}

}  // namespace tilemark::cli
