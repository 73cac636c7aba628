/*
 * Checks UTF-8 text and words the messages about its characters. checkUtf8 comes first, because
 * characterNumber and noFormMessage rely on well-formed text. Positions are passed in as 0-based
 * byte offsets and shown 1-based, through textPosition.
 */
#include "tool/messages/utf8_text.h"

#include <cstdio>

#include "tool/messages/printable_text.h"

namespace tilemark::tool {

namespace {

std::string hexByte(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

}  // namespace

bool checkUtf8(std::string_view utf8, std::string& error) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const int n = text::decodeUtf8Char(utf8, i, cp);
        // The count goes up before the test, so a bad byte has the number of the character it
        // should have begun: after two good characters it is character 3.
        ++characters;
        if (n == 0) {
            error = "the text is not valid UTF-8 at " + textPosition(characters, i + 1) +
                    ": byte " + hexByte(static_cast<unsigned char>(utf8[i])) +
                    "; give UTF-8 text, or Shift_JIS bytes with --sjis";
            return false;
        }
        i += static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t characterNumber(std::string_view utf8, std::size_t at) {
    std::size_t index = 1;
    for (std::size_t k = 0; k < at && k < utf8.size(); ++k) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. For "éA" and at 2,
        // only 0xC3 counts, so A is character 2.
        if ((static_cast<unsigned char>(utf8[k]) & 0xC0) != 0x80) ++index;
    }
    return index;
}

std::string textPosition(std::size_t character, std::size_t byte) {
    return "character " + std::to_string(character) + " (byte " + std::to_string(byte) + ")";
}

std::string noFormMessage(std::string_view utf8, std::size_t at, char32_t cp,
                          std::string_view set) {
    std::string message = "the character ";
    message += shownCharacter(cp);
    message += " at ";
    message += textPosition(characterNumber(utf8, at), at + 1);
    message += " has no ";
    message += set;
    message += " form";
    return message;
}

// Four digits are the minimum, not the limit: U+0009, but U+1F600. The buffer has room for the
// eight digits of any 32-bit value.
std::string shownCharacter(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    // Controls would disturb the terminal and invisible characters the line.
    if ((cp < 0xA0 && (cp < 0x20 || cp >= 0x7F)) || isHiddenCharacter(cp)) return buf;
    std::string shown;
    shown += '"';
    shown += text::encodeUtf8Char(cp);
    shown += "\" ";
    shown += buf;
    return shown;
}

bool opensWithUtf16Mark(std::string_view bytes) {
    // Both literals are two bytes long, so shorter input simply does not match.
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

}  // namespace tilemark::tool
