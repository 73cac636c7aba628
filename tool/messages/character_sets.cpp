#include "tool/messages/character_sets.h"

#include <iconv.h>

#include <cctype>
#include <cstdint>
#include <iterator>

#include "text/utf8_codec.h"
#include "tool/messages/utf8_text.h"

namespace tilemark::cli {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The characters that ISO 646 keeps in every national variant.
bool isInvariant(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return true;
    if (cp > 0x7E) return false;
    for (char c : std::string_view("#$@[\\]^`{|}~"))
        if (cp == static_cast<char32_t>(c)) return false;
    return true;
}

void appendUnit(std::string& bytes, std::uint32_t unit, int width, bool bigEndian) {
    for (int k = 0; k < width; ++k) {
        const int shift = 8 * (bigEndian ? width - 1 - k : k);
        bytes += static_cast<char>(unit >> shift & 0xFF);
    }
}

// One character in a set converted without iconv; false when the set lacks it.
bool appendByHand(int eci, char32_t cp, std::string& bytes) {
    switch (eci) {
        case 3:  // ISO 8859-1 is the first 256 code points
            if (cp > 0xFF) return false;
            bytes += static_cast<char>(cp);
            return true;
        case 27:
        case 170:
            if (cp > 0x7F || (eci == 170 && !isInvariant(cp))) return false;
            bytes += static_cast<char>(cp);
            return true;
        case 25:
        case 33:
            if (cp >= 0x10000) {
                const std::uint32_t v = cp - 0x10000;
                appendUnit(bytes, 0xD800 + (v >> 10), 2, eci == 25);
                appendUnit(bytes, 0xDC00 + (v & 0x3FF), 2, eci == 25);
            } else {
                appendUnit(bytes, cp, 2, eci == 25);
            }
            return true;
        case 34:
        case 35:
            appendUnit(bytes, cp, 4, eci == 34);
            return true;
    }
    return false;
}

std::string lacks(std::string_view utf8, std::size_t at, char32_t cp, const CharacterSet& set) {
    return "the character " + shownCharacter(cp) + " at " +
           textPosition(characterNumber(utf8, at), at + 1) + " has no " + set.name +
           " form; --encoding utf-8 takes any character";
}

// The caller checks the text first; a text that is not UTF-8 still ends the conversion.
bool notUtf8(std::string_view utf8, std::size_t at, std::string& error) {
    error = "the text is not valid UTF-8 at " + textPosition(characterNumber(utf8, at), at + 1);
    return false;
}

}  // namespace

const CharacterSet* findCharacterSet(std::string_view name) {
    for (const CharacterSet& set : kCharacterSets)
        if (equalsIgnoringCase(name, set.name)) return &set;
    return nullptr;
}

const CharacterSet* characterSetOfEci(int eci) {
    for (const CharacterSet& set : kCharacterSets)
        if (set.eci == eci) return &set;
    return nullptr;
}

bool convertToCharacterSet(std::string_view utf8, const CharacterSet& set, std::string& bytes,
                           std::string& error) {
    bytes.clear();
    if (set.iconv == nullptr) {
        if (set.eci == 26 || set.eci == 899) {
            bytes = std::string(utf8);
            return true;
        }
        for (std::size_t i = 0; i < utf8.size();) {
            char32_t cp;
            const int n = decodeUtf8Char(utf8, i, cp);
            if (n == 0) return notUtf8(utf8, i, error);
            if (!appendByHand(set.eci, cp, bytes)) {
                error = lacks(utf8, i, cp, set);
                return false;
            }
            i += static_cast<std::size_t>(n);
        }
        return true;
    }
    const iconv_t cd = iconv_open(set.iconv, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error = std::string("this system cannot convert text into ") + set.name +
                " (iconv has no " + set.iconv + "); --encoding utf-8 takes any character";
        return false;
    }
    // A character at a time, so that the one the set lacks can be named.
    bool ok = true;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const auto n = static_cast<std::size_t>(decodeUtf8Char(utf8, i, cp));
        if (n == 0) {
            ok = notUtf8(utf8, i, error);
            break;
        }
        char out[16];
        char* in = const_cast<char*>(utf8.data() + i);
        std::size_t inLeft = n;
        char* to = out;
        std::size_t outLeft = sizeof out;
        if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) ||
            iconv(cd, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1)) {
            error = lacks(utf8, i, cp, set);
            ok = false;
            break;
        }
        bytes.append(out, sizeof out - outLeft);
        i += n;
    }
    iconv_close(cd);
    return ok;
}

}  // namespace tilemark::cli
