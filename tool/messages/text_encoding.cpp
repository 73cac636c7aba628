/*
 * Turns the tool's UTF-8 text into what the encoder takes: bytes, an ECI and the hint whether
 * Shift_JIS pairs may use the Kanji mode. encodeText and encodeInCharacterSet fill an EncodedText
 * and explain their choice in its description; for auto, encodeText first asks
 * shiftJisReadingDifference whether Shift_JIS would read back as typed. encodeTextSymbol then
 * copies that EncodedText into a Request, and may change it once the encoder has settled whether
 * ECI 20 is needed. The two functions that look at Byte segments read the encoder's last symbol,
 * so they must run after the encoding and before the encoder is used again.
 */
#include "tool/messages/text_encoding.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>

#include "text/cp932.h"
#include "tool/messages/code_page_932.h"
#include "tool/messages/misread_characters.h"
#include "tool/messages/shift_jis.h"
#include "tool/messages/utf8_text.h"
#include "tool/options/option_table.h"

namespace tilemark::tool {

namespace {

// Codes below 0x100 get two digits and the others four, so the width tells a single byte from a
// pair: 0x5C, but 0x815C. The longest result, six characters and the NUL, fits the buffer.
std::string hexCode(std::uint16_t code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, code < 0x100 ? "0x%02X" : "0x%04X", code);
    return buffer;
}

// Only the first character is decoded and shown; the callers pass slices that hold exactly one.
std::string shownUtf8(std::string_view utf8) {
    char32_t cp = 0;
    text::decodeUtf8Char(utf8, 0, cp);
    return shownCharacter(cp);
}

// Why readers would not show every character of `utf8` (valid UTF-8) as typed when it is sent
// as Shift_JIS; empty when they would. The codes that readers give as other characters are
// those of misread_characters.h; besides, code page 932 writes a few characters with the code
// of another (U+00A5 "¥" as 0x5C, U+2014 "—" as 0x815C), which every reader gives back as that
// other character.
std::string shiftJisReadingDifference(std::string_view utf8) {
    // Plain ASCII reads the same everywhere: no converter is loaded for it.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return (c & 0x80) == 0 && c != '\\' && c != '~'; })) {
        return "";
    }
    // The text must be checked before it comes here: for a malformed byte the decoder returns
    // length 0, and i would then never advance. The first character that differs ends the search,
    // so the reason names one character even when several would be misread.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const std::size_t n = static_cast<std::size_t>(text::decodeUtf8Char(utf8, i, cp));
        const std::string_view ch = utf8.substr(i, n);
        i += n;
        // Shift_JIS's single bytes differ from ASCII in these two only.
        if (cp < 0x80 && cp != '\\' && cp != '~') continue;
        const int written = codePage932WrittenCode(cp);
        if (written == text::kNoCp932Code) return shownUtf8(ch) + " has no Shift_JIS form";
        const auto code = static_cast<std::uint16_t>(written);
        // The kind of the code is looked at before the round trip below, because these codes have
        // a more exact reason than a changed character.
        switch (misreadKind(code)) {
            case MisreadKind::kSharedCode:
                for (const SharedCode& shared : sharedCodes()) {
                    if (shared.code != code) continue;
                    // Typed as one of the pair, it is read back as the other by some readers.
                    const bool windowsForm = cp == shared.windows;
                    return shownUtf8(ch) + " has the code " + hexCode(code) + ", which " +
                           (windowsForm ? "readers that follow JIS" : "Windows readers") +
                           " show as " + shownCharacter(windowsForm ? shared.jis : shared.windows);
                }
                // A shared code that the list does not hold is not yet a difference; it still goes
                // through the round trip below.
                break;
            case MisreadKind::kVendor:
                return shownUtf8(ch) +
                       " is a vendor character of code page 932, which readers that know only "
                       "JIS X 0208 lack";
            case MisreadKind::kUserDefined:
                return shownUtf8(ch) + " is in the user-defined area of code page 932";
            case MisreadKind::kNone:
                break;
        }
        // Decoding the code again finds the characters that were written with a neighbour's code.
        // U+2014 is written as 0x815C, which comes back as U+2015; the two differ, so auto turns
        // to UTF-8. A character without such a substitute comes back as itself and the loop goes
        // on.
        const std::int32_t back = text::cp932Character(code);
        if (back != static_cast<std::int32_t>(cp)) {
            return "readers show " + shownUtf8(ch) + " as " +
                   shownCharacter(static_cast<char32_t>(back)) +
                   ", whose Shift_JIS code it is written with";
        }
    }
    return "";
}

// The notes for characters that code page 932 writes with the code of another character
// (U+2014 "—" as 0x815C, which is "―" U+2015), where the code itself has no note of its own.
std::string writtenAsAnotherNotes(std::string_view utf8) {
    // Unlike in shiftJisReadingDifference, the backslash and the tilde count as plain ASCII here:
    // they are written with their own codes, not with those of other characters.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) return "";
    std::string notes;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const std::size_t n = static_cast<std::size_t>(text::decodeUtf8Char(utf8, i, cp));
        const std::string_view ch = utf8.substr(i, n);
        i += n;
        if (cp < 0x80) continue;
        const int written = codePage932WrittenCode(cp);
        if (written == text::kNoCp932Code) continue;
        const auto code = static_cast<std::uint16_t>(written);
        // Codes with a kind of their own are left out, so that one character does not get two
        // notes.
        if (misreadKind(code) != MisreadKind::kNone) continue;
        const std::int32_t back = text::cp932Character(code);
        if (back == static_cast<std::int32_t>(cp)) continue;
        const std::string line = "note: " + hexCode(code) + " is written for " + shownUtf8(ch) +
                                 ", which code page 932 lacks; readers show " +
                                 shownCharacter(static_cast<char32_t>(back)) + "\n";
        // A character that occurs again would give the same line, so the whole line is looked up
        // before it is added. The notes thus stay in the order of first occurrence.
        if (notes.find(line) == std::string::npos) notes += line;
    }
    return notes;
}

// Code points up to 0xFF have the same number as their ISO 8859-1 byte, so the conversion only
// narrows: U+00E9, the two bytes 0xC3 0xA9 in UTF-8, becomes 0xE9. The input must be valid UTF-8,
// or the loop would not advance. On failure the part converted so far stays in latin1.
bool toLatin1(std::string_view utf8, std::string& latin1, std::string& error) {
    latin1.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const int n = text::decodeUtf8Char(utf8, i, cp);
        if (cp > 0xFF) {
            error = noFormMessage(utf8, i, cp, "ISO 8859-1") +
                    "; --encoding utf8 or auto takes any character";
            return false;
        }
        latin1 += static_cast<char>(cp);
        i += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes encoding keeps the encoder from taking two bytes of UTF-8 or Latin-1 for a Shift_JIS
// pair and putting them in Kanji mode.
void setByteData(EncodedText& text, int eci) {
    text.eci = eci;
    text.encoding = tilemark::TextEncoding::bytes;
}

// The encoding is Shift_JIS with or without the header: eci decides only what the symbol declares,
// not how its bytes may be divided into modes.
void setShiftJis(EncodedText& text, bool eci) {
    text.eci = eci ? kEciShiftJis : kNoEci;
    text.encoding = tilemark::TextEncoding::shiftJis;
}

}  // namespace

// The segments' bytes stay in this object and storage holds views of them, so both must outlive
// the use of the returned Stream and stay unchanged until then. Earlier contents of storage are
// dropped, which lets a caller use one vector again.
Stream EncodedText::stream(std::vector<EciSegment>& storage) const {
    storage.clear();
    for (const EciBytes& segment : segments)
        storage.push_back({segment.eci, segment.bytes});
    return {.segments = storage,
            .fnc1 = fnc1,
            .applicationIndicator = applicationIndicator,
            .append = append};
}

bool encodeInCharacterSet(std::string_view utf8, const CharacterSet& set, EncodedText& out,
                          std::string& error) {
    // Everything from an earlier call goes first, also when this call then fails, so no old
    // segments or notes can end up with the new bytes.
    out = EncodedText{};
    // Binary input need not be text, so it alone skips the UTF-8 check.
    if (set.eci != kEciBinary && !checkUtf8(utf8, error)) return false;
    if (!convertToCharacterSet(utf8, set, out.bytes, error)) return false;
    out.eci = set.eci;
    // Only Shift_JIS has pairs for the Kanji mode; those of Big5 or GBK must stay bytes.
    out.encoding =
        set.eci == kEciShiftJis ? tilemark::TextEncoding::shiftJis : tilemark::TextEncoding::bytes;
    out.charset = set.name;
    out.description = std::string("--encoding ") + set.name;
    return true;
}

// The enumerator's value is the index, so kTextEncodingNames must keep the order of TextEncoding.
// A value past the end of the table gives "?" instead of a read out of bounds.
const char* textEncodingName(TextEncoding encoding) {
    const auto index = static_cast<std::size_t>(encoding);
    return index < std::size(kTextEncodingNames) ? kTextEncodingNames[index] : "?";
}

bool encodeText(std::string_view utf8, TextEncoding requested, bool eci, EncodedText& out,
                std::string& error) {
    out = EncodedText{};
    // This has to come before any conversion: the loops of the helpers advance by the decoded
    // length, which is 0 at a malformed byte.
    if (!checkUtf8(utf8, error)) return false;
    std::string why = std::string("--encoding ") + textEncodingName(requested);
    switch (requested) {
        case TextEncoding::kAuto: {
            // An empty difference means that Shift_JIS reads back as typed. Empty text falls into
            // this case too and is sent as Shift_JIS.
            const std::string difference = shiftJisReadingDifference(utf8);
            if (!difference.empty()) {
                out.bytes = std::string(utf8);
                // UTF-8 carries its header whether or not eci was asked for, here and under kUtf8.
                setByteData(out, kEciUtf8);
                out.description = "auto: " + difference;
                break;
            }
            if (!utf8ToShiftJis(utf8, out.bytes, error)) return false;
            setShiftJis(out, eci);
            // Without a requested header the decision waits for encodeTextSymbol, since it depends
            // on the modes that the encoder picks. With eci the header is already set and nothing
            // is left to decide.
            out.shiftJisEciWhereNeeded = !eci;
            out.description = "auto: readers show every character as typed";
            break;
        }
        case TextEncoding::kShiftJis:
            if (!utf8ToShiftJis(utf8, out.bytes, error)) {
                error += "; --encoding utf8 or auto takes any character";
                return false;
            }
            setShiftJis(out, eci);
            out.description = why;
            // The explicit choice is kept even where readers will show something else, so the
            // substitutions are reported instead; auto would have gone to UTF-8 for them.
            out.notes = writtenAsAnotherNotes(utf8);
            break;
        case TextEncoding::kUtf8:
            out.bytes = std::string(utf8);
            setByteData(out, kEciUtf8);
            out.description = why;
            break;
        case TextEncoding::kLatin1:
            if (!toLatin1(utf8, out.bytes, error)) return false;
            setByteData(out, eci ? kEciLatin1 : kNoEci);
            out.description = why;
            break;
        case TextEncoding::kNamed:
            error = "--encoding NAME is converted by encodeInCharacterSet";
            return false;
    }
    return true;
}

// The bytes are neither converted nor checked, so later code must not assume that each lead byte
// has its second byte.
EncodedText shiftJisBytes(std::string bytes, bool eci) {
    EncodedText out;
    out.bytes = std::move(bytes);
    setShiftJis(out, eci);
    out.description = "--sjis: the bytes as given";
    return out;
}

// The encoder gives lengths, not positions, so the place of each segment in sjis is the sum of the
// lengths before it. Bytes below 0x80 in a Byte segment do not count, and neither do high bytes in
// a segment of another mode.
bool byteSegmentHoldsShiftJis(const Encoder& encoder, std::string_view sjis) {
    std::size_t offset = 0;
    for (int k = 0; k < encoder.segmentCount(); ++k) {
        const Segment segment = encoder.segment(k);
        const auto length = static_cast<std::size_t>(segment.bytes);
        if (segment.mode == Segment::Mode::byte) {
            for (std::size_t i = offset; i < offset + length && i < sjis.size(); ++i) {
                if (static_cast<unsigned char>(sjis[i]) >= 0x80) return true;
            }
        }
        // Segments of the other modes must move the offset too, or later Byte segments would be
        // compared with the wrong bytes.
        offset += length;
    }
    return false;
}

std::string guessedByteSegmentCharacter(const Encoder& encoder, const EncodedText& text) {
    // With an ECI the symbol states its character set, so nothing is guessed.
    if (text.eci != kNoEci) return "";
    const std::string& bytes = text.bytes;
    const bool shiftJis = text.encoding == tilemark::TextEncoding::shiftJis;
    std::size_t offset = 0;
    for (int k = 0; k < encoder.segmentCount(); ++k) {
        const Segment segment = encoder.segment(k);
        const std::size_t end =
            std::min(bytes.size(), offset + static_cast<std::size_t>(segment.bytes));
        for (std::size_t i = offset; segment.mode == Segment::Mode::byte && i < end; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            // Both bytes of a pair must lie in this segment; a lead byte at its very end is shown
            // as a single byte. As the first high byte returns, the loop never has to step over
            // the second byte of a pair.
            const bool pair = shiftJis && text::isCp932LeadByte(b) && i + 1 < end;
            if (b < 0x80) continue;
            // The lead byte is the high half: 0x83 followed by 0x5C gives 0x835C.
            const std::uint16_t code =
                pair ? static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(bytes[i + 1]))
                     : b;
            std::string shown;
            if (shiftJis) {
                // Only Windows reads 0x80, as U+0080; readers guessing Shift_JIS do not.
                const std::int32_t ch =
                    code == 0x80 ? text::kNoCp932Code : text::cp932Reading(code);
                // A code that has no reading is reported by its number alone.
                if (ch != text::kNoCp932Code)
                    shown = shownCharacter(static_cast<char32_t>(ch)) + " ";
            } else {
                // Outside Shift_JIS the byte is shown as the ISO 8859-1 character of the same
                // number, so 0xE9 appears as U+00E9.
                shown = shownCharacter(b) + " ";
            }
            return shown + hexCode(code);
        }
        offset += static_cast<std::size_t>(segment.bytes);
    }
    return "";
}

// The request is a copy, so the caller's stays as it was. Its text, ECI, encoding and plan are
// overwritten from text, while settings such as level, version and mask pass through.
Result encodeTextSymbol(Encoder& encoder, Request request, EncodedText& text) {
    request.text = text.bytes;
    request.eci = text.eci;
    request.encoding = text.encoding;
    request.plan = text.plan;
    if (text.shiftJisEciWhereNeeded) {
        // The encoder decides, and the shortest plan weighs the header's 12 bits.
        request.eci = kEciShiftJis;
        // ECI 20 is only offered here: under this rule the encoder writes it when high bytes land
        // in a Byte segment. A text whose pairs fit the Kanji mode can go without the header.
        request.eciRule = EciRule::forHighBytes;
    }
    std::vector<EciSegment> storage;
    const Result result = encoder.encode(request, text.stream(storage));
    // A failed encoding, a header that was not left open and a symbol that did without ECI 20 all
    // leave text unchanged.
    if (!result || !text.shiftJisEciWhereNeeded || encoder.eci() != kEciShiftJis) return result;
    text.eci = kEciShiftJis;
    // With the ECI now fixed and the flag cleared, a second call with the same text asks for the
    // header outright and does not extend the description again.
    text.shiftJisEciWhereNeeded = false;
    text.description += "; ECI 20, since a byte segment holds Shift_JIS bytes";
    return result;
}

std::string streamCharsetName(const EncodedText& text) {
    if (!text.segments.empty()) {
        // Segments come first because they have an ECI each, and the single eci could describe
        // only one of them. ECIs 7 and 26 give "segments of ECI 7, 26"; a negative one is written
        // as "none".
        std::string name = "segments of ECI";
        for (std::size_t k = 0; k < text.segments.size(); ++k)
            name += (k == 0 ? " " : ", ") +
                    (text.segments[k].eci < 0 ? "none" : std::to_string(text.segments[k].eci));
        return name;
    }
    // The set's own name goes before the general cases, since a named set such as GBK has the
    // bytes encoding too and would otherwise be called ISO 8859-1.
    std::string name = !text.charset.empty()                               ? text.charset
                       : text.encoding == tilemark::TextEncoding::shiftJis ? "Shift_JIS"
                       : text.eci == kEciUtf8                              ? "UTF-8"
                                                                           : "ISO 8859-1";
    if (text.eci != kNoEci) name += ", ECI " + std::to_string(text.eci);
    return name;
}

}  // namespace tilemark::tool
