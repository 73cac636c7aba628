#include "cli/encode_text.h"

#include "cli/shift_jis.h"
#include "cli/verify_symbol.h"
#include "encoder/encoder.h"

namespace tilemark::cli {

namespace {

// Why a request failed, said with what would make it succeed.
std::string explainFailure(EncoderState& state, const Options& o, const std::string& text) {
    constexpr const char* kLevels = "LMQH";
    const int length = static_cast<int>(text.size());
    const std::string tooLong = "the text (" + std::to_string(text.size()) +
                                " bytes in Shift_JIS) is too long for version ";
    const std::string level = std::string(" at level ") + kLevels[o.ecLevel];
    if (o.strictVersion && generateSymbol(state, o.ecLevel, 0, 1, -1, text.data(), length)) {
        const std::string needed = std::to_string(state.version);
        return tooLong + std::to_string(o.version) + level + "; it needs version " + needed +
               ": give -v " + needed + " or more, a lower level, or leave out --strict-version";
    }
    // The highest lower level that holds it, if any.
    for (int lower = o.ecLevel - 1; lower >= 0; --lower) {
        if (generateSymbol(state, lower, 0, 1, -1, text.data(), length)) {
            return tooLong + "40" + level + "; it fits at level " + kLevels[lower];
        }
    }
    return tooLong + "40" + level + (o.ecLevel > 0 ? " or any lower level" : "") +
           "; shorten the text";
}

}  // namespace

int encodeText(EncoderState& state, const Options& o, const std::string& input, std::string& text,
               std::string& error, void (*beforeVerify)(EncoderState&)) {
    if (o.sjis) {
        text = input;
    } else if (!utf8ToShiftJis(input, text, error)) {
        return 1;
    }
    if (text.empty()) {
        error = "the text is empty; give at least one character";
        return 1;
    }
    if (text.size() > static_cast<std::size_t>(kMaxTextBytes)) {
        error = "the text has " + std::to_string(text.size()) +
                " bytes in Shift_JIS; no symbol holds more than " + std::to_string(kMaxTextBytes) +
                "; shorten the text";
        return 1;
    }
    if (!generateSymbol(state, o.ecLevel, o.version, o.strictVersion ? 0 : 1, o.mask, text.data(),
                        static_cast<int>(text.size()))) {
        error = explainFailure(state, o, text);
        return 1;
    }
    if (o.verify) {
        if (beforeVerify != nullptr) beforeVerify(state);
        const Verification v = verifySymbol(state, text);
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
