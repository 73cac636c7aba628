/*
 * Checks UTF-8 text and words the positions and characters that error messages name. checkUtf8
 * steps through the text with decodeUtf8Char and stops at the first malformed sequence. Offsets
 * into the text count from 0, while the character and byte numbers shown to the user count from 1.
 */
#include "utf8_text.h"

#include <cstdio>

#include "printable_text.h"

namespace tilemark::cli {

namespace {

std::string hexByte(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

// Encodes without checking, so cp must be a valid code point. U+00E9 gives 0xC0 | 3 and 0x80 |
// 0x29, the bytes C3 A9.
std::string utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

// i must be inside s. Use cp only when the result is not 0, since a failed decode may leave a
// partial value there. E3 81 82 gives 3, then 0xC1, then 0x3042, and returns 3.
int decodeUtf8Char(std::string_view s, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int length;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Continuation bytes cannot start a character, C0 and C1 could only start overlong forms,
        // and F5 and up would exceed U+10FFFF.
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (E0 80 AF would be 0x2F, below 0x800), values past the Unicode range
    // and surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool checkUtf8(std::string_view utf8, std::string& error) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const int n = decodeUtf8Char(utf8, i, cp);
        // Counted before the test, so a bad sequence gets its own number: in "ab" followed by FF
        // it is character 3, byte 3.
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

// Counts the bytes before `at` that are not continuation bytes. `at` should be the start of a
// character; an offset inside one already gives the next number.
std::size_t characterNumber(std::string_view utf8, std::size_t at) {
    std::size_t index = 1;
    for (std::size_t k = 0; k < at && k < utf8.size(); ++k) {
        if ((static_cast<unsigned char>(utf8[k]) & 0xC0) != 0x80) ++index;
    }
    return index;
}

std::string textPosition(std::size_t character, std::size_t byte) {
    return "character " + std::to_string(character) + " (byte " + std::to_string(byte) + ")";
}

// Returns the character in quotes followed by its code point, or the code point alone when it
// should not be printed.
std::string shownCharacter(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    // Controls would disturb the terminal and invisible characters the line.
    if ((cp < 0xA0 && (cp < 0x20 || cp >= 0x7F)) || isHiddenCharacter(cp)) return buf;
    // Built by appending: "literal" + string trips a false -Wrestrict of GCC 12 at -O3.
    std::string shown;
    shown += '"';
    shown += utf8Of(cp);
    shown += "\" ";
    shown += buf;
    return shown;
}

}  // namespace tilemark::cli
