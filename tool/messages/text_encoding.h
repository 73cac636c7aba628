// Which character set the tool's text goes into the symbol in, and why: Shift_JIS where
// readers show every character as it was typed, UTF-8 with an ECI header otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/eci.h"
#include "tool/messages/character_sets.h"

#include "tilemark/tilemark.hpp"

namespace tilemark::tool {

// kNamed: a set of characterSets(), by its IANA name.
enum class TextEncoding { kAuto, kShiftJis, kUtf8, kLatin1, kNamed };

// "auto", "sjis", "utf8", "latin1": the names --encoding takes.
const char* textEncodingName(TextEncoding encoding);

using text::kEciBinary;
using text::kEciLatin1;
using text::kEciShiftJis;
using text::kEciUtf8;

// The text as the encoder takes it.
struct EncodedText {
    std::string bytes;
    int eci = kNoEci;
    tilemark::TextEncoding encoding = tilemark::TextEncoding::shiftJis;
    SegmentPlan plan = SegmentPlan::window;
    // --info: the character set, its ECI and the reason, e.g.
    // "UTF-8, ECI 26 (auto: \"é\" U+00E9 has no Shift_JIS form)".
    std::string description;
    bool shiftJisEciWhereNeeded = false;  // auto: ECI 20 once a byte segment holds Shift_JIS
    std::string charset;  // the set's name when it is none of Shift_JIS, UTF-8 and ISO 8859-1
    // The stream's additions. With segments, `bytes` is their bytes joined and `eci` the first's.
    struct EciBytes {
        int eci;
        std::string bytes;
    };
    std::vector<EciBytes> segments;
    Fnc1 fnc1 = Fnc1::none;
    int applicationIndicator = 0;
    std::optional<AppendHeader> append;

    // The additions as the encoder takes them; `storage` holds the segments' views.
    Stream stream(std::vector<EciSegment>& storage) const;
    // --info: "note:" lines, each ending in '\n', on characters that readers give back as
    // other characters and that the bytes alone do not show (see describeMisreadCharacters).
    std::string notes;
};

// `utf8` in the named character set `set` (encoding kNamed) with its ECI; binary takes any
// bytes. Returns false with a one-line `error` naming the first character the set lacks and
// its place.
bool encodeInCharacterSet(std::string_view utf8, const CharacterSet& set, EncodedText& out,
                          std::string& error);

// Converts the UTF-8 text for `requested`. `eci` asks for the ECI header where the character
// set is one readers assume without it (Latin-1: ECI 3, Shift_JIS: ECI 20). Returns false
// with a one-line `error` when the text is not UTF-8 or has a character the set lacks.
bool encodeText(std::string_view utf8, TextEncoding requested, bool eci, EncodedText& out,
                std::string& error);

// Shift_JIS bytes taken as they are (--sjis), with ECI 20 when `eci`.
EncodedText shiftJisBytes(std::string bytes, bool eci);

// Whether the encoder's last symbol, of Shift_JIS `sjis` without ECI, carries Shift_JIS bytes
// (0x80 and up) in a Byte segment: readers then guess the character set of that segment, and
// guess wrongly for half-width katakana and many Kanji, so the stream needs ECI 20.
bool byteSegmentHoldsShiftJis(const Encoder& encoder, std::string_view sjis);

// The first character of `text` in a Byte segment of the encoder's last symbol whose
// character set readers must guess: a byte 0x80 or above, with no ECI. Shown as "\"ﾃ\" 0xC3",
// or empty when there is none.
std::string guessedByteSegmentCharacter(const Encoder& encoder, const EncodedText& text);

// `request` (level, version, mask) for `text` in its character set. Where auto chose
// Shift_JIS, ECI 20 is written when a Byte segment holds Shift_JIS bytes (the shortest plan
// weighing its bits), which `text` then records (eci and description).
Result encodeTextSymbol(Encoder& encoder, Request request, EncodedText& text);

// The name of the character set and ECI that `text` is written with, e.g. "Shift_JIS, ECI 20".
std::string streamCharsetName(const EncodedText& text);

}  // namespace tilemark::tool
