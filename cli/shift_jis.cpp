#include "shift_jis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "printable_text.h"

namespace tilemark::cli {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] and its code point, or 0 when it is not.
int decodeOne(std::string_view s, std::size_t i, char32_t& cp) {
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
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

std::string hexByte(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

std::string codePoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

std::string position(std::size_t character, std::size_t byte) {
    return "character " + std::to_string(character) + " (byte " + std::to_string(byte) + ")";
}

}  // namespace

bool utf8ToShiftJis(std::string_view utf8, std::string& sjis, std::string& error) {
    sjis.clear();
    // Checked here rather than by iconv, so that the message can say what is wrong.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const int n = decodeOne(utf8, i, cp);
        ++characters;
        if (n == 0) {
            error = "the text is not valid UTF-8 at " + position(characters, i + 1) + ": byte " +
                    hexByte(static_cast<unsigned char>(utf8[i])) +
                    "; give UTF-8 text, or Shift_JIS bytes with --sjis";
            return false;
        }
        i += static_cast<std::size_t>(n);
    }

    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error =
            "this system cannot convert UTF-8 to Shift_JIS (iconv has no CP932); give "
            "Shift_JIS bytes with --sjis";
        return false;
    }
    // No character takes more bytes in code page 932 than in UTF-8.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const int failure = r == static_cast<std::size_t>(-1) ? errno : 0;
    iconv_close(cd);
    if (failure != 0) {
        const std::size_t at = static_cast<std::size_t>(in - utf8.data());
        std::size_t index = 1;
        for (std::size_t k = 0; k < at; ++k) {
            if ((static_cast<unsigned char>(utf8[k]) & 0xC0) != 0x80) ++index;
        }
        char32_t cp = 0;
        const int n = at < utf8.size() ? decodeOne(utf8, at, cp) : 0;
        // Controls would disturb the terminal and invisible ones the line; others show as
        // themselves. Built by appending: "literal" + string trips a false -Wrestrict of GCC 12
        // at -O3.
        std::string shown;
        if (n > 0 && cp >= 0xA0 && !isHiddenCharacter(cp)) {
            shown += '"';
            shown += utf8.substr(at, n);
            shown += "\" ";
        }
        shown += codePoint(cp);
        error = "the character " + shown + " at " + position(index, at + 1) +
                " has no Shift_JIS form; only characters of code page 932 can be encoded";
        return false;
    }
    out.resize(out.size() - outLeft);
    sjis = std::move(out);
    return true;
}

}  // namespace tilemark::cli
