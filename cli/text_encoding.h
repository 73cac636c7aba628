// Which character set the tool's text goes into the symbol in, and why: Shift_JIS where
// readers show every character as it was typed, UTF-8 with an ECI header otherwise.
#pragma once

#include <string>
#include <string_view>

#include "encoder/encoder_state.h"
#include "encoder/stream_options.h"

namespace tilemark::cli {

enum class TextEncoding { kAuto, kShiftJis, kUtf8, kLatin1 };

// "auto", "sjis", "utf8", "latin1": the names --encoding takes.
const char* textEncodingName(TextEncoding encoding);

// The text as the encoder takes it.
struct EncodedText {
    std::string bytes;
    StreamOptions stream;
    // --info: the character set, its ECI and the reason, e.g.
    // "UTF-8, ECI 26 (auto: \"é\" U+00E9 has no Shift_JIS form)".
    std::string description;
    bool shiftJisEciWhereNeeded = false;  // auto: ECI 20 once a byte segment holds Shift_JIS
};

// Converts the UTF-8 text for `requested`. `eci` asks for the ECI header where the character
// set is one readers assume without it (Latin-1: ECI 3, Shift_JIS: ECI 20). Returns false
// with a one-line `error` when the text is not UTF-8 or has a character the set lacks.
bool encodeText(std::string_view utf8, TextEncoding requested, bool eci, EncodedText& out,
                std::string& error);

// Shift_JIS bytes taken as they are (--sjis), with ECI 20 when `eci`.
EncodedText shiftJisBytes(std::string bytes, bool eci);

// Whether a stream planned for Shift_JIS without ECI carries Shift_JIS bytes (0x80 and up) in
// a Byte segment: readers then guess the character set of that segment, and guess wrongly for
// half-width katakana and many Kanji, so the stream needs ECI 20.
bool byteSegmentHoldsShiftJis(const SegmentList& segments, std::string_view sjis);

// generateSymbol for `text` with its stream options. Where auto chose Shift_JIS and the plan
// put Shift_JIS bytes into a Byte segment, the text is encoded again with ECI 20, which
// `text` then records (stream and description).
int generateTextSymbol(EncoderState& state, int ecLevel, int requestedVersion, int allowLarger,
                       int mask, EncodedText& text);

// The name of the character set and ECI that `text.stream` writes, e.g. "Shift_JIS, ECI 20".
std::string streamCharsetName(const EncodedText& text);

}  // namespace tilemark::cli
