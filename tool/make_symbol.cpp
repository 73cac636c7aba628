#include "tool/make_symbol.h"
#include "tool/messages/printable_text.h"

#include "tool/info/explain_micro_failure.h"
#include "tool/info/micro_symbol_info.h"
#include "tool/info/rmqr_symbol_info.h"
#include "tool/info/symbol_info.h"
#include "tool/messages/gs1_element_strings.h"
#include "tool/messages/misread_characters.h"
#include "tool/verify/verify_symbol.h"

namespace tilemark::tool {

namespace {

// A QR Code request refused as too long for its version or for version 40, said with what
// would make it succeed.
std::string explainQrFailure(const Error& e, const Options& o, const EncodedText& text) {
    constexpr const char* kLevels = "LMQH";
    const std::string tooLong = "the text (" +
                                counted(static_cast<long long>(text.bytes.size()), "byte") +
                                " in " + streamCharsetName(text) + ") is too long for version ";
    const std::string level = std::string(" at level ") + kLevels[o.ecLevel];
    if (e.reason == Reason::versionTooSmall) {
        const std::string needed = std::to_string(e.neededVersion);
        return tooLong + std::to_string(o.version) + level + "; it needs version " + needed +
               ": give -v " + needed + " or more, a lower level, or leave out --strict-version";
    }
    if (e.fittingLevel) {
        return tooLong + "40" + level + "; it fits at level " +
               kLevels[static_cast<int>(*e.fittingLevel)];
    }
    return tooLong + "40" + level + (o.ecLevel > 0 ? " or any lower level" : "") +
           "; shorten the text";
}

// Why a request failed: a text too long for the symbol, said as each symbology can help;
// anything else the options and the text were checked for before the request, so a fault.
std::string explainFailure(const Error& e, const Options& o, const EncodedText& encoded,
                           const std::string& text) {
    if (e.reason == Reason::versionTooSmall || e.reason == Reason::textTooLong) {
        if (o.micro) return explainMicroFailure(e, o, text);
        if (o.rmqr) return explainRmqrFailure(e, o, encoded);
        return explainQrFailure(e, o, encoded);
    }
    return encoderFault(e);
}

// --seg: each segment's text in the set of its ECI, or as it is for a designator without one.
bool encodeSegmentOptions(const Options& o, EncodedText& encoded, std::string& error) {
    encoded = EncodedText{};
    encoded.encoding = tilemark::TextEncoding::bytes;
    for (std::size_t k = 0; k < o.segments.size(); ++k) {
        const SegmentOption& segment = o.segments[k];
        EncodedText part;
        const CharacterSet* set = characterSetOfEci(segment.eci);
        if (set != nullptr && !encodeInCharacterSet(segment.text, *set, part, error)) {
            error = "--seg " + std::to_string(k + 1) + ": " + error;
            return false;
        }
        if (set == nullptr) part.bytes = segment.text;
        encoded.segments.push_back({segment.eci, part.bytes});
        encoded.bytes += part.bytes;
    }
    encoded.eci = o.segments.front().eci;
    encoded.description = "--seg: " + std::to_string(o.segments.size()) + " segments";
    return true;
}

}  // namespace

bool encodeInput(const Options& o, std::string input, EncodedText& encoded, std::string& error) {
    if (!o.segments.empty()) {
        if (!encodeSegmentOptions(o, encoded, error)) return false;
    } else if (o.gs1) {
        encoded = EncodedText{};
        if (!gs1ElementStrings(input, encoded.bytes, error)) return false;
        encoded.encoding = tilemark::TextEncoding::bytes;
        encoded.fnc1 = Fnc1::gs1;
        encoded.charset = "GS1";
        encoded.description = "--gs1: element strings after FNC1 in first position";
    } else if (o.eciNumber >= 0) {
        encoded = EncodedText{};
        encoded.bytes = std::move(input);
        encoded.eci = o.eciNumber;
        encoded.encoding = tilemark::TextEncoding::bytes;
        encoded.charset = "bytes as given";
        encoded.description = "--eci-number " + std::to_string(o.eciNumber);
    } else if (o.sjis) {
        encoded = shiftJisBytes(std::move(input), o.eci);
    } else if (o.characterSet != nullptr) {
        if (!encodeInCharacterSet(input, *o.characterSet, encoded, error)) return false;
    } else if (!encodeText(input, o.encoding, o.eci, encoded, error)) {
        return false;
    }
    if (o.aim >= 0) {
        encoded.fnc1 = Fnc1::aim;
        encoded.applicationIndicator = o.aim;
    }
    if (o.appendCount != 0) {
        encoded.append = AppendHeader{o.appendIndex - 1, o.appendCount,
                                      static_cast<std::uint8_t>(o.appendParity)};
    }
    if (o.optimize) encoded.plan = SegmentPlan::shortest;
    if (encoded.bytes.empty()) {
        error = "the text is empty; give at least one character";
        return false;
    }
    if (o.micro) {
        // The options that ask for an ECI were refused with --micro; this is the text's need.
        if (encoded.eci != kNoEci || encoded.encoding != tilemark::TextEncoding::shiftJis) {
            error = "Micro QR has no ECI, and this text needs one (" + encoded.description +
                    "); give a text whose every character has a Shift_JIS form, or leave out "
                    "--micro";
            return false;
        }
        // Nor can a Micro QR byte segment of Shift_JIS be given ECI 20: it stays as it is.
        encoded.shiftJisEciWhereNeeded = false;
    }
    return true;
}

int makeSymbol(Encoder& encoder, SymbolGrid& symbol, std::optional<Result>& result,
               EncodedText& encoded, const Options& o, std::string input, std::string& error,
               BeforeVerify beforeVerify) {
    if (!encodeInput(o, std::move(input), encoded, error)) return 1;
    const std::string& text = encoded.bytes;
    if (text.size() > static_cast<std::size_t>(TILEMARK_MAX_TEXT_BYTES)) {
        error = "the text has " + counted(static_cast<long long>(text.size()), "byte") + " in " +
                streamCharsetName(encoded) + "; no symbol holds more than " +
                std::to_string(TILEMARK_MAX_TEXT_BYTES) + "; shorten the text";
        return 1;
    }
    result = encodeTextSymbol(
        encoder,
        {.text = {},
         .level = static_cast<Level>(o.ecLevel),
         .version = o.version,
         .versionRule = o.strictVersion ? VersionRule::strict : VersionRule::mayGrow,
         .mask = o.mask,
         .symbology = o.micro  ? Symbology::microQr
                      : o.rmqr ? Symbology::rmqr
                               : Symbology::qrCode,
         .rmqrHeight = o.rmqrHeight},
        encoded);
    if (!*result) {
        error = explainFailure(result->error(), o, encoded, text);
        return 1;
    }
    // Auto promises that readers show the text as typed; without an ECI for a byte segment of
    // Shift_JIS, a reader would have to guess.
    if (o.micro && !o.sjis && o.encoding == TextEncoding::kAuto) {
        const std::string guessed = guessedByteSegmentCharacter(encoder, encoded);
        if (!guessed.empty()) {
            error = "Micro QR has no ECI, and this text needs one: " + guessed +
                    " goes into a byte segment, whose character set readers guess and may get "
                    "wrong; give --encoding sjis to take the risk, or leave out --micro";
            return 1;
        }
    }
    copySymbol(result->symbol(), symbol);
    if (o.verify && beforeVerify != nullptr) beforeVerify(result->symbol(), symbol);
    return 0;
}

std::string encoderFault(const Error& e) {
    if (e.argument == Argument::state) return "not enough memory for the encoder's state";
    return std::string("the encoder refused the request: ") + e.text() +
           " (this is a fault of tilemark: please report the text and options)";
}

bool verifyWritten(const std::string& picture, const SymbolGrid& symbol, const Options& o,
                   const std::string& stored, std::string& error) {
    // A reader gives the AIM application indicator before the data.
    std::string expected;
    if (o.aim >= 0) {
        expected = o.aim < 100 ? std::string{static_cast<char>('0' + o.aim / 10),
                                             static_cast<char>('0' + o.aim % 10)}
                               : std::string(1, static_cast<char>(o.aim - 100));
    }
    expected += stored;
    const Verification v = verifyPicture(picture, symbol, o, expected);
    if (v.outcome == VerifyOutcome::kMatch) return true;
    error = "--verify failed: " + describeFailure(v, expected) + "; nothing was written";
    // What the options explain is the user's to change; anything else is the tool's fault.
    if (v.outcome != VerifyOutcome::kUnreadable || v.why.empty())
        error += " (this is a fault of tilemark: please report the text and options)";
    return false;
}

std::string guessedByteSegmentNote(const Encoder& encoder, const EncodedText& encoded, bool micro) {
    const std::string guessed = guessedByteSegmentCharacter(encoder, encoded);
    if (guessed.empty()) return "";
    return "note: " + guessed + " is in a byte segment, and " +
           (micro ? "Micro QR has no ECI" : "the symbol has no ECI") +
           ", so readers guess its character set and may show another character" +
           (micro ? "" : "; --eci names it") + "\n";
}

std::string textNotes(const EncodedText& encoded) {
    // The notes are about Shift_JIS codes; other character sets are shown as typed.
    if (encoded.encoding != tilemark::TextEncoding::shiftJis) return "";
    return describeMisreadCharacters(encoded.bytes) + encoded.notes;
}

std::string symbolReport(Encoder& encoder, const Symbol& symbol, const Options& o,
                         const EncodedText& encoded) {
    // Taken first: the report encodes other levels, which replaces the encoder's segments.
    const std::string guessed = guessedByteSegmentNote(encoder, encoded, o.micro);
    if (o.rmqr)
        return describeRmqrSymbol(encoder, symbol, o, encoded) + textNotes(encoded) + guessed;
    if (o.micro) {
        // Micro QR's text is always Shift_JIS (encodeInput refuses the rest).
        return describeMicroSymbol(encoder, symbol, o.mask == -1, encoded.bytes) +
               textNotes(encoded) + guessed;
    }
    std::vector<EciSegment> storage;
    SymbolInfo info = describeSymbol(
        encoder, symbol, o.mask == -1, encoded.bytes,
        {.text = {}, .encoding = encoded.encoding, .eci = encoded.eci, .plan = encoded.plan},
        encoded.stream(storage));
    info.encoding = streamCharsetName(encoded) + " (" + encoded.description + ")";
    return formatSymbolInfo(info) + textNotes(encoded) + guessed;
}

}  // namespace tilemark::tool
