/*
 * Builds the message for a text that Micro QR could not hold, going from the most specific advice
 * to the least: a larger version, then a lower error correction level, then a QR Code symbol
 * instead. The first two come from what the failed encoding reported in the error.
 */
#include "tool/info/explain_micro_failure.h"
#include "tool/messages/printable_text.h"

#include <memory>

#include "tool/info/micro_name.h"

namespace tilemark::tool {

std::string explainMicroFailure(const Error& e, const Options& o, const std::string& sjis) {
    // Indexed by the level's number, so both o.ecLevel and the fitting level must be 0 to 2.
    constexpr const char* kLevels = "LMQ";
    const std::string tooLong = "the text (" +
                                counted(static_cast<long long>(sjis.size()), "byte") +
                                " in Shift_JIS) does not fit ";
    const std::string most =
        "Micro QR holds at most 35 digits, 21 alphanumeric characters, 15 bytes or 9 Kanji "
        "(M4 at level L)";
    const std::string level = std::string(" at level ") + kLevels[o.ecLevel];
    if (e.reason == Reason::versionTooSmall) {
        const std::string needed = microName(e.neededVersion);
        return tooLong + microName(o.version) + level + " (its modes or capacity); it needs " +
               needed + ": give -v " + needed + " or leave out --strict-version";
    }
    if (e.fittingLevel) {
        // Which version the lower level takes, for the user's next try.
        auto scratch = std::make_unique<Encoder>();
        // The text is already Shift_JIS, and no version is asked for; should this attempt fail,
        // the message just omits the version.
        const Result fitted = scratch->encode({.text = sjis,
                                               .encoding = tilemark::TextEncoding::shiftJis,
                                               .level = *e.fittingLevel,
                                               .symbology = Symbology::microQr});
        return tooLong + "M4" + level + "; it fits at level " +
               kLevels[static_cast<int>(*e.fittingLevel)] +
               (fitted ? " in M" + std::to_string(fitted.symbol().version()) : "");
    }
    // Even digits stop at 35, so a longer text fits at no level and the message names none.
    return tooLong + (sjis.size() > 35 ? "Micro QR: " : "M4" + level + "; ") + most +
           "; leave out --micro for a QR Code symbol";
}

}  // namespace tilemark::tool
