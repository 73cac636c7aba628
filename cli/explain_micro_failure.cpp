/*
 * Finds its advice by trial: it repeats the encode with looser settings, and the first success
 * supplies the version or level to suggest. Each trial overwrites `state`, so state.version is
 * read directly after the trial that succeeded.
 */
#include "cli/explain_micro_failure.h"

#include "encoder/micro_symbol.h"
#include "encoder/micro_tables.h"

namespace tilemark::cli {

std::string explainMicroFailure(EncoderState& state, const Options& o, const std::string& sjis) {
    constexpr const char* kLevels = "LMQ";
    const int length = static_cast<int>(sjis.size());
    const std::string tooLong =
        "the text (" + std::to_string(sjis.size()) + " bytes in Shift_JIS) does not fit ";
    const std::string most =
        "Micro QR holds at most 35 digits, 21 alphanumeric characters, 15 bytes or 9 Kanji "
        "(M4 at level L)";
    if (length > kMaxMicroTextBytes) return tooLong + "Micro QR: " + most + "; leave out --micro";
    const std::string level = std::string(" at level ") + kLevels[o.ecLevel];
    // A fixed version is retried with a free one at the same level: 8 digits requested as M1 at
    // level L are told they need M2.
    if (o.version != 0 && generateMicroSymbol(state, o.ecLevel, 0, 1, -1, sjis.data(), length)) {
        const std::string needed = "M" + std::to_string(state.version);
        return tooLong + "M" + std::to_string(o.version) + level +
               " (its modes or capacity); it needs " + needed + ": give -v " + needed +
               " or leave out --strict-version";
    }
    // Goes down from the nearest level, so the suggestion gives up as little error correction as
    // possible.
    for (int lower = o.ecLevel - 1; lower >= 0; --lower) {
        if (generateMicroSymbol(state, lower, 0, 1, -1, sjis.data(), length)) {
            return tooLong + "M4" + level + "; it fits at level " + kLevels[lower] + " in M" +
                   std::to_string(state.version);
        }
    }
    return tooLong + "M4" + level + "; " + most + "; leave out --micro for a QR Code symbol";
}

}  // namespace tilemark::cli
