// libFuzzer target for what the command-line tool does with its input before encoding: the
// UTF-8 to Shift_JIS conversion and every --encoding choice (the whole input as the text) and
// the option parser (the input split at NUL bytes into arguments). It aborts on any broken
// invariant.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "tool/messages/character_sets.h"
#include "tool/messages/gs1_element_strings.h"
#include "tool/messages/shift_jis.h"
#include "tool/messages/text_encoding.h"
#include "tool/options/option_table.h"
#include "tool/options/options.h"

namespace {

using tilemark::tool::Action;

// Well-formed UTF-8 by the table of the Unicode standard (shortest forms, no surrogates, at
// most U+10FFFF), written independently of the tool's own check.
bool wellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        const unsigned char b0 = b(i);
        std::size_t n;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (b0 <= 0x7F) {
            n = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            n = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            n = 3;
            if (b0 == 0xE0) low = 0xA0;
            if (b0 == 0xED) high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            n = 4;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (b(i + k) < lo || b(i + k) > hi) return false;
        }
        i += n;
    }
    return true;
}

bool convert(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
    out.assign(in.size() * 4 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return ok;
}

// One line with no control character in it: whatever the input, it arrives escaped.
bool oneLine(const std::string& message) {
    if (message.empty()) return false;
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

void checkConversion(const std::string& utf8) {
    std::string sjis = "stale", error;
    const bool ok = tilemark::tool::utf8ToShiftJis(utf8, sjis, error);
    if (!wellFormedUtf8(utf8)) {
        FUZZ_CHECK(!ok);
        FUZZ_CHECK(error.find("not valid UTF-8") != std::string::npos);
    }
    if (!ok) {
        FUZZ_CHECK(sjis.empty());
        FUZZ_CHECK(oneLine(error));
        return;
    }
    FUZZ_CHECK(sjis.size() <= utf8.size());
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) FUZZ_CHECK(sjis == utf8);
    // The bytes are code page 932 that reads back and converts to the same bytes again.
    std::string back, again;
    FUZZ_CHECK(convert("UTF-8", "CP932", sjis, back));
    FUZZ_CHECK(convert("CP932", "UTF-8", back, again));
    FUZZ_CHECK(again == sjis);
}

// Each character set holds exactly the typed text: the bytes convert back to the input, auto's
// Shift_JIS also under strict Shift_JIS, and only Shift_JIS uses the Kanji mode.
void checkEncodings(const std::string& utf8) {
    using tilemark::tool::TextEncoding;
    for (const TextEncoding encoding : {TextEncoding::kAuto, TextEncoding::kShiftJis,
                                        TextEncoding::kUtf8, TextEncoding::kLatin1}) {
        for (const bool eci : {false, true}) {
            tilemark::tool::EncodedText text;
            std::string error;
            const bool ok = tilemark::tool::encodeText(utf8, encoding, eci, text, error);
            if (!wellFormedUtf8(utf8)) FUZZ_CHECK(!ok);
            if (!ok) {
                FUZZ_CHECK(oneLine(error));
                continue;
            }
            const bool shiftJis = text.encoding == tilemark::TextEncoding::shiftJis;
            std::string back;
            if (shiftJis) {
                FUZZ_CHECK(encoding == TextEncoding::kAuto || encoding == TextEncoding::kShiftJis);
                FUZZ_CHECK(text.eci == (eci ? tilemark::tool::kEciShiftJis : tilemark::kNoEci));
                FUZZ_CHECK(convert("UTF-8", "CP932", text.bytes, back));
                if (encoding == TextEncoding::kAuto) {
                    FUZZ_CHECK(back == utf8);
                    std::string strict;
                    FUZZ_CHECK(convert("UTF-8", "SHIFT_JIS", text.bytes, strict) && strict == utf8);
                }
            } else if (text.eci == tilemark::tool::kEciUtf8) {
                FUZZ_CHECK(encoding == TextEncoding::kAuto || encoding == TextEncoding::kUtf8);
                FUZZ_CHECK(text.bytes == utf8);
            } else {
                FUZZ_CHECK(encoding == TextEncoding::kLatin1);
                FUZZ_CHECK(text.eci == (eci ? tilemark::tool::kEciLatin1 : tilemark::kNoEci));
                FUZZ_CHECK(convert("UTF-8", "ISO-8859-1", text.bytes, back) && back == utf8);
            }
            FUZZ_CHECK(!text.description.empty());
        }
    }
}

// Every named set holds exactly the typed text: iconv converts its bytes back to the input
// (ISO 646's invariant set as ASCII, UTF-8 and binary unchanged, Shift_JIS as code page 932
// writes it), or it refuses in one line.
void checkCharacterSets(const std::string& utf8) {
    if (!wellFormedUtf8(utf8)) return;
    for (const tilemark::tool::CharacterSet& set : tilemark::tool::characterSets()) {
        std::string bytes, error, back;
        if (!tilemark::tool::convertToCharacterSet(utf8, set, bytes, error)) {
            FUZZ_CHECK(oneLine(error));
            continue;
        }
        switch (set.eci) {
            case 26:
            case 899:
                FUZZ_CHECK(bytes == utf8);
                break;
            case 20: {
                // Code page 932 writes a few characters with the code of another (as
                // --encoding sjis does, and --info notes); its bytes convert back and forth.
                std::string again;
                FUZZ_CHECK(convert("UTF-8", "CP932", bytes, back));
                FUZZ_CHECK(convert("CP932", "UTF-8", back, again) && again == bytes);
                break;
            }
            case 170:
                FUZZ_CHECK(bytes == utf8);
                for (const char c : bytes)
                    FUZZ_CHECK(std::string_view("#$@[\\]^`{|}~").find(c) == std::string_view::npos);
                break;
            default: {
                const char* name = set.iconv != nullptr ? set.iconv
                                   : set.eci == 3       ? "ISO-8859-1"
                                   : set.eci == 27      ? "ASCII"
                                   : set.eci == 25      ? "UTF-16BE"
                                   : set.eci == 33      ? "UTF-16LE"
                                   : set.eci == 34      ? "UTF-32BE"
                                                        : "UTF-32LE";
                FUZZ_CHECK(convert("UTF-8", name, bytes, back) && back == utf8);
            }
        }
    }
}

// GS1 data accepted is the element strings' characters with GS between some of them.
void checkGs1(const std::string& input) {
    std::string data, error;
    if (!tilemark::tool::gs1ElementStrings(input, data, error)) {
        FUZZ_CHECK(oneLine(error));
        return;
    }
    FUZZ_CHECK(!data.empty() && data.size() < input.size());
    for (const char c : data)
        FUZZ_CHECK(c != '(' || input.find('(') != std::string::npos);
    FUZZ_CHECK(data.find("\x1D\x1D") == std::string::npos && data.back() != '\x1D');
}

void checkOptions(const std::vector<std::string>& args) {
    const tilemark::tool::ParseResult result = tilemark::tool::parseOptions(args);
    if (result.action == Action::kBadUsage) {
        FUZZ_CHECK(oneLine(result.error));
        return;
    }
    FUZZ_CHECK(result.error.empty());
    const tilemark::tool::Options& o = result.options;
    FUZZ_CHECK(o.ecLevel >= 0 && o.ecLevel <= 3);
    FUZZ_CHECK(o.version >= 0 && o.version <= 40);
    FUZZ_CHECK(o.mask >= -1 && o.mask <= 7);
    FUZZ_CHECK(o.cell >= 1 && o.cell <= 64);
    FUZZ_CHECK(o.margin >= 0 && o.margin <= 16);
    FUZZ_CHECK(!o.output.empty());
    if (result.action == Action::kEncode && o.strictVersion) FUZZ_CHECK(o.version != 0);
    FUZZ_CHECK(o.split == 0 || o.split == -1 || (o.split >= 2 && o.split <= 16));
    if (result.action == Action::kEncode && o.micro) {
        FUZZ_CHECK(o.version <= 4 && o.ecLevel <= 2 && o.mask <= 3 && o.split == 0);
        // Micro QR has no ECI: the options that ask for one are refused with it.
        FUZZ_CHECK(!o.eci && o.encoding != tilemark::tool::TextEncoding::kUtf8 &&
                   o.encoding != tilemark::tool::TextEncoding::kLatin1);
        // Nor FNC1 or Structured Append.
        FUZZ_CHECK(o.characterSet == nullptr && o.eciNumber < 0 && o.segments.empty() && !o.gs1 &&
                   o.aim < 0 && o.appendCount == 0);
    }
    if (result.action == Action::kEncode && o.appendIndex != 0)
        FUZZ_CHECK(o.appendIndex <= o.appendCount && o.appendParity >= 0 && !o.batch);
    if (result.action == Action::kEncode && o.inputFile)
        FUZZ_CHECK(!o.text && !o.inputFile->empty());
    // Names match exactly: a first argument that only begins a long option name is refused.
    if (!args.empty() && args[0].size() > 2 && args[0].compare(0, 2, "--") == 0 &&
        args[0].find('=') == std::string::npos) {
        const std::string_view name = std::string_view(args[0]).substr(2);
        bool exact = false, prefix = false;
        for (const tilemark::tool::OptionSpec& option : tilemark::tool::optionTable()) {
            const std::string_view f(option.longName);
            exact = exact || name == f;
            prefix = prefix || (name.size() < f.size() && f.compare(0, name.size(), name) == 0);
        }
        FUZZ_CHECK(exact || !prefix);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkConversion(input);
    checkEncodings(input);
    checkCharacterSets(input);
    checkGs1(input);
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || input[i] == '\0') {
            if (i > start || i < size) args.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    checkOptions(args);
    return 0;
}
