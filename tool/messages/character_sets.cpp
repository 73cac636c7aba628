/*
 * Turns UTF-8 text into the bytes of a chosen character set and looks sets up by name or ECI
 * number. convertToCharacterSet picks one of four routes: a plain copy, arithmetic on code points,
 * the tool's own code page 932 conversion, or iconv. Apart from the copy, a route stops at the
 * first character it cannot convert and sets a one-line error that names the place. The lookups
 * return pointers into the shared table kCharacterSets, or null.
 */
#include "tool/messages/character_sets.h"

#include <iconv.h>

#include <cctype>
#include <cstdint>
#include <iterator>

#include "text/ascii.h"
#include "text/utf8_codec.h"
#include "tool/messages/code_page_932.h"
#include "tool/messages/text_encoding.h"
#include "tool/messages/utf8_text.h"

namespace tilemark::tool {

namespace {

using text::equalsIgnoringAsciiCase;

// The characters that ISO 646 keeps in every national variant.
bool isInvariant(char32_t cp) {
    // Control characters and DEL pass. Of the printable ASCII range, the twelve characters listed
    // below are refused, so 'A' is accepted and '[' is not.
    if (cp < 0x20 || cp == 0x7F) return true;
    if (cp > 0x7E) return false;
    for (char c : std::string_view("#$@[\\]^`{|}~"))
        if (cp == static_cast<char32_t>(c)) return false;
    return true;
}

// Writes the low `width` bytes of the unit. For 0x20AC and width 2, big-endian shifts by 8 and
// then 0 and gives 20 AC; little-endian gives AC 20.
void appendUnit(std::string& bytes, std::uint32_t unit, int width, bool bigEndian) {
    for (int k = 0; k < width; ++k) {
        const int shift = 8 * (bigEndian ? width - 1 - k : k);
        bytes += static_cast<char>(unit >> shift & 0xFF);
    }
}

// Beyond U+FFFF a character becomes a surrogate pair: U+1F600 leaves v = 0xF600, which gives
// 0xD83D and 0xDE00. The high surrogate comes first in both byte orders; only the bytes within
// each unit swap.
void appendUtf16(std::string& bytes, char32_t cp, bool bigEndian) {
    if (cp >= 0x10000) {
        const std::uint32_t v = cp - 0x10000;
        appendUnit(bytes, 0xD800 + (v >> 10), 2, bigEndian);
        appendUnit(bytes, 0xDC00 + (v & 0x3FF), 2, bigEndian);
    } else {
        appendUnit(bytes, cp, 2, bigEndian);
    }
}

// One character in a set converted without iconv; false when the set lacks it.
bool appendByHand(HandForm form, char32_t cp, std::string& bytes) {
    switch (form) {
        case HandForm::kLatin1:
        case HandForm::kAscii:
        case HandForm::kInvariant:
            // In these sets the byte equals the code point, so U+00E9 becomes E9 in Latin-1 and is
            // refused by the other two. The range check has to come before the narrowing cast.
            if (cp > (form == HandForm::kLatin1 ? 0xFFu : 0x7Fu)) return false;
            if (form == HandForm::kInvariant && !isInvariant(cp)) return false;
            bytes += static_cast<char>(cp);
            return true;
        case HandForm::kUtf16Be:
        case HandForm::kUtf16Le:
            appendUtf16(bytes, cp, form == HandForm::kUtf16Be);
            return true;
        case HandForm::kUtf32Be:
        case HandForm::kUtf32Le:
            appendUnit(bytes, cp, 4, form == HandForm::kUtf32Be);
            return true;
        // convertToCharacterSet handles these two forms itself, so they have no conversion here.
        case HandForm::kNone:
        case HandForm::kAsGiven:
            break;
    }
    return false;
}

std::string lacks(std::string_view utf8, std::size_t at, char32_t cp, const CharacterSet& set) {
    return noFormMessage(utf8, at, cp, set.name) + "; --encoding utf-8 takes any character";
}

// The caller checks the text first; a text that is not UTF-8 still ends the conversion.
bool notUtf8(std::string_view utf8, std::size_t at, std::string& error) {
    // `at` is a byte offset from 0; the message counts bytes from 1.
    error = "the text is not valid UTF-8 at " + textPosition(characterNumber(utf8, at), at + 1);
    return false;
}

bool convertByHand(std::string_view utf8, const CharacterSet& set, std::string& bytes,
                   std::string& error) {
    // Advances by the length of each decoded character. A length of 0 means invalid UTF-8 and has
    // to end the loop, which would otherwise stay at the same byte. After a failure, `bytes` keeps
    // what was converted before it.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const int n = text::decodeUtf8Char(utf8, i, cp);
        if (n == 0) return notUtf8(utf8, i, error);
        if (!appendByHand(set.hand, cp, bytes)) {
            error = lacks(utf8, i, cp, set);
            return false;
        }
        i += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the text converted into code page 932.
bool convertToCodePage932(std::string_view utf8, const CharacterSet& set, std::string& bytes,
                          std::string& error) {
    std::size_t failedAt = 0;
    if (utf8ToCodePage932(utf8, bytes, failedAt) == Cp932Outcome::kDone) return true;
    char32_t cp = 0;
    // The failing character is decoded again to tell the two causes apart: malformed UTF-8, or a
    // valid character without a form in the set.
    if (text::decodeUtf8Char(utf8, failedAt, cp) == 0) return notUtf8(utf8, failedAt, error);
    error = lacks(utf8, failedAt, cp, set);
    return false;
}

bool convertWithIconv(std::string_view utf8, const CharacterSet& set, std::string& bytes,
                      std::string& error) {
    const iconv_t cd = iconv_open(set.iconv, "UTF-8");
    // iconv_open signals failure with -1 cast to iconv_t, not with null. Nothing was opened then,
    // so this return has nothing to close.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error = std::string("this system cannot convert text into ") + set.name +
                " (iconv has no " + set.iconv + "); --encoding utf-8 takes any character";
        return false;
    }
    // A character at a time, so that the one the set lacks can be named.
    bool ok = true;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const auto n = static_cast<std::size_t>(text::decodeUtf8Char(utf8, i, cp));
        if (n == 0) {
            // Leaves the loop instead of returning, so that iconv_close below is reached on
            // failure too.
            ok = notUtf8(utf8, i, error);
            break;
        }
        char out[16];
        char* in = const_cast<char*>(utf8.data() + i);
        std::size_t inLeft = n;
        char* to = out;
        std::size_t outLeft = sizeof out;
        // The second call, without input, writes out anything iconv holds back and returns a
        // stateful set to its initial state. Each character's bytes are therefore complete before
        // they are appended.
        if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) ||
            iconv(cd, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1)) {
            error = lacks(utf8, i, cp, set);
            ok = false;
            break;
        }
        // outLeft counts down from 16, so after a two-byte character it is 14 and two bytes are
        // appended.
        bytes.append(out, sizeof out - outLeft);
        i += n;
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

bool convertsInto(const CharacterSet& set) {
#ifdef TILEMARK_CONVERTS_WITHOUT_ICONV
    // Without iconv, what remains is the sets that name no iconv converter, and Shift_JIS, which
    // has a conversion of its own.
    return set.iconv == nullptr || set.eci == kEciShiftJis;
#else
    (void)set;
    // Says nothing about the system's iconv: a converter missing there shows up when
    // convertWithIconv tries to open it.
    return true;
#endif
}

std::string needsPackagedTool(const std::string& given, const CharacterSet& set) {
    std::string error = given +
                        " needs the packaged tool (tilemark from the Debian package): this "
                        "static tool converts only ";
    // Holds each name back by one step so that the final one can follow "and". For A, B and C the
    // loop appends "A, B, ", the trailing comma is cut, and " and C" is added. At least one set
    // must be convertible, since `last` is appended without a test.
    const char* last = nullptr;
    for (const CharacterSet& other : kCharacterSets) {
        if (!convertsInto(other)) continue;
        if (last != nullptr) {
            error += last;
            error += ", ";
        }
        last = other.name;
    }
    if (error.ends_with(", ")) error.resize(error.size() - 2);
    error += " and ";
    error += last;
    error += "; --eci-number ";
    error += std::to_string(set.eci);
    error += " writes its ECI before bytes given in ";
    error += set.name;
    return error;
}

// The name must match in full, though ASCII case is ignored; the first match in table order is
// returned.
const CharacterSet* findCharacterSet(std::string_view name) {
    for (const CharacterSet& set : kCharacterSets)
        if (equalsIgnoringAsciiCase(name, set.name)) return &set;
    return nullptr;
}

// Null is an ordinary answer for a number without a set: encodeSegmentOptions then takes the
// segment's text as it is.
const CharacterSet* characterSetOfEci(int eci) {
    for (const CharacterSet& set : kCharacterSets)
        if (set.eci == eci) return &set;
    return nullptr;
}

bool convertToCharacterSet(std::string_view utf8, const CharacterSet& set, std::string& bytes,
                           std::string& error) {
    // The converters append, so old content has to go first. For the same reason `utf8` must not
    // be a view into `bytes`.
    bytes.clear();
    // Copied without any check, not even for valid UTF-8.
    if (set.hand == HandForm::kAsGiven) {
        bytes = std::string(utf8);
        return true;
    }
    if (set.hand != HandForm::kNone) return convertByHand(utf8, set, bytes, error);
    // The tool's one conversion of code page 932, the same in the static tool.
    if (set.eci == kEciShiftJis) return convertToCodePage932(utf8, set, bytes, error);
    // Reached only by sets with neither a hand form nor the Shift_JIS ECI, so set.iconv must name
    // a converter here.
    return convertWithIconv(utf8, set, bytes, error);
}

}  // namespace tilemark::tool
