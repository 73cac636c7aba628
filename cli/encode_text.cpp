/*
 * Carries one text through conversion, length checks, encoding, copying and the optional
 * read-back, stopping with status 1 and a one-line `error` at the first step that fails. The
 * checks come before the request because explainFailure treats an empty text or a bad argument
 * reported by the encoder as an internal fault, not as the user's mistake.
 */
#include "encode_text.h"

#include "shift_jis.h"
#include "verify_symbol.h"

namespace tilemark::cli {

namespace {

// Why a request failed, said with what would make it succeed.
std::string explainFailure(const Error& e, const Options& o, const std::string& text) {
    constexpr const char* kLevels = "LMQH";
    const std::string tooLong = "the text (" + std::to_string(text.size()) +
                                " bytes in Shift_JIS) is too long for version ";
    const std::string level = std::string(" at level ") + kLevels[o.ecLevel];
    switch (e.reason) {
        case Reason::versionTooSmall: {
            const std::string needed = std::to_string(e.neededVersion);
            return tooLong + std::to_string(o.version) + level + "; it needs version " + needed +
                   ": give -v " + needed + " or more, a lower level, or leave out --strict-version";
        }
        case Reason::textTooLong:
            // A fitting level is named when the error carries one. Otherwise shortening is the
            // only advice, and "or any lower level" is dropped at L, which has none below it.
            if (e.fittingLevel) {
                return tooLong + "40" + level + "; it fits at level " +
                       kLevels[static_cast<int>(*e.fittingLevel)];
            }
            return tooLong + "40" + level + (o.ecLevel > 0 ? " or any lower level" : "") +
                   "; shorten the text";
        case Reason::emptyText:
        case Reason::argumentOutOfRange:
            break;
    }
    // The options and the text were checked before the request; this is a fault.
    return std::string("the encoder refused the request: ") + e.text() +
           " (this is a fault of tilemark: please report the text and options)";
}

}  // namespace

int encodeText(Encoder& encoder, SymbolGrid& symbol, std::optional<Result>& result,
               const Options& o, const std::string& input, std::string& text, std::string& error,
               BeforeVerify beforeVerify) {
    // With this option the bytes are taken unchanged; otherwise `text` receives the converted
    // form, and all later lengths count those bytes.
    if (o.sjis) {
        text = input;
    } else if (!utf8ToShiftJis(input, text, error)) {
        return 1;
    }
    if (text.empty()) {
        error = "the text is empty; give at least one character";
        return 1;
    }
    // No version or level could hold such a text, so the message names neither.
    if (text.size() > static_cast<std::size_t>(TILEMARK_MAX_TEXT_BYTES)) {
        error = "the text has " + std::to_string(text.size()) +
                " bytes in Shift_JIS; no symbol holds more than " +
                std::to_string(TILEMARK_MAX_TEXT_BYTES) + "; shorten the text";
        return 1;
    }
    result = encoder.encode({
        .text = text,
        .level = static_cast<Level>(o.ecLevel),
        .version = o.version,
        .versionRule = o.strictVersion ? VersionRule::strict : VersionRule::mayGrow,
        .mask = o.mask,
    });
    // Tests the Result inside the optional, which the assignment above has just filled.
    if (!*result) {
        error = explainFailure(result->error(), o, text);
        return 1;
    }
    copySymbol(result->symbol(), symbol);
    if (o.verify) {
        // Runs after the copy is made, so a change to `symbol` here reaches verifySymbol.
        if (beforeVerify != nullptr) beforeVerify(result->symbol(), symbol);
        // Reads back the copy, not the encoder's own grid, so a mistake made in copying is caught
        // too.
        const Verification v = verifySymbol(symbol, text);
        if (v.outcome != VerifyOutcome::kMatch) {
            error = "--verify failed: " + describeFailure(v, text) +
                    "; nothing was written (this is a fault of tilemark: please report the text "
                    "and options)";
            return 1;
        }
    }
    return 0;
}

}  // namespace tilemark::cli
