// The character sets that have an ECI, by their IANA names, and the conversion of UTF-8 text
// into them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/eci.h"

namespace tilemark::tool {

// How the tool converts into a set without iconv.
enum class HandForm : std::uint8_t {
    kNone,       // through iconv
    kAsGiven,    // the bytes as given: UTF-8 itself, and binary
    kLatin1,     // the first 256 code points
    kAscii,      // the first 128
    kInvariant,  // those of ISO 646 that every national variant keeps
    kUtf16Be,
    kUtf16Le,
    kUtf32Be,
    kUtf32Le,
};

struct CharacterSet {
    const char* name;   // the IANA name --encoding takes, in lower case
    int eci;            // the designator written before the text
    const char* iconv;  // the converter's name; nullptr: converted without iconv
    // Characters of more than one byte that the tool cannot find the ends of (UTF-8 and
    // Shift_JIS it can).
    bool multiByte = false;
    HandForm hand = HandForm::kNone;  // for the sets without a converter's name
};

// The AIM ECI register's character sets: name, designator, converter. ISO 8859-1, the UTF
// forms, binary (the bytes as given), US-ASCII and its ISO 646 invariant subset need none, so
// a tool without iconv still has them.
inline constexpr CharacterSet kCharacterSets[] = {
    {"iso-8859-1", text::kEciLatin1, nullptr, false, HandForm::kLatin1},
    {"iso-8859-2", 4, "ISO-8859-2"},
    {"iso-8859-3", 5, "ISO-8859-3"},
    {"iso-8859-4", 6, "ISO-8859-4"},
    {"iso-8859-5", 7, "ISO-8859-5"},
    {"iso-8859-6", 8, "ISO-8859-6"},
    {"iso-8859-7", 9, "ISO-8859-7"},
    {"iso-8859-8", 10, "ISO-8859-8"},
    {"iso-8859-9", 11, "ISO-8859-9"},
    {"iso-8859-10", 12, "ISO-8859-10"},
    {"iso-8859-11", 13, "ISO-8859-11"},
    {"iso-8859-13", 15, "ISO-8859-13"},
    {"iso-8859-14", 16, "ISO-8859-14"},
    {"iso-8859-15", 17, "ISO-8859-15"},
    {"iso-8859-16", 18, "ISO-8859-16"},
    {"shift_jis", text::kEciShiftJis, "CP932"},
    {"windows-1250", 21, "CP1250"},
    {"windows-1251", 22, "CP1251"},
    {"windows-1252", 23, "CP1252"},
    {"windows-1256", 24, "CP1256"},
    {"utf-16be", 25, nullptr, true, HandForm::kUtf16Be},
    {"utf-8", text::kEciUtf8, nullptr, false, HandForm::kAsGiven},
    {"us-ascii", 27, nullptr, false, HandForm::kAscii},
    {"big5", 28, "BIG5", true},
    {"gb2312", 29, "GB2312", true},
    {"euc-kr", 30, "EUC-KR", true},
    {"gbk", 31, "GBK", true},
    {"gb18030", 32, "GB18030", true},
    {"utf-16le", 33, nullptr, true, HandForm::kUtf16Le},
    {"utf-32be", 34, nullptr, true, HandForm::kUtf32Be},
    {"utf-32le", 35, nullptr, true, HandForm::kUtf32Le},
    {"iso646-inv", 170, nullptr, false, HandForm::kInvariant},
    {"binary", text::kEciBinary, nullptr, false, HandForm::kAsGiven},
};

inline std::span<const CharacterSet> characterSets() {
    return kCharacterSets;
}

// The set called `name` in any case, or nullptr.
const CharacterSet* findCharacterSet(std::string_view name);

// The set that `eci` designates, or nullptr.
const CharacterSet* characterSetOfEci(int eci);

// Whether this program converts into `set`: the packaged tool every set (through iconv), the
// static tool, which has no iconv modules to load, only those it converts itself and
// Shift_JIS (code page 932).
bool convertsInto(const CharacterSet& set);

// The refusal of `given` (the option as given, "--encoding big5") for a set that
// convertsInto refuses: it names the packaged tool, the sets this one converts and
// --eci-number.
std::string needsPackagedTool(const std::string& given, const CharacterSet& set);

// `utf8` (valid UTF-8) in `set`. Returns false with a one-line `error` that names the first
// character the set lacks and its place, or says that this system cannot convert into it.
bool convertToCharacterSet(std::string_view utf8, const CharacterSet& set, std::string& bytes,
                           std::string& error);

}  // namespace tilemark::tool
