/*
 * Words both outcomes of an rMQR request: the report on a finished symbol and the advice after a
 * refusal. Both go through rmqrRequest for their trial encodes, so a size named in either is found
 * under the same text, encoding and ECI. The trials run in an encoder of their own, which leaves
 * the caller's last symbol readable. The stream lines are shared with the QR Code report through
 * SymbolInfo.
 */
#include "tool/info/rmqr_symbol_info.h"

#include <memory>

#include "tool/info/symbol_info.h"
#include "tool/options/rmqr_names.h"

namespace tilemark::tool {

namespace {

// Sets no version, so the encoder chooses the size; a height of 0 leaves the number of rows open
// as well.
Request rmqrRequest(const EncodedText& encoded, Level level, int height) {
    return {.text = encoded.bytes,
            .encoding = encoded.encoding,
            .level = level,
            .eci = encoded.eci,
            .symbology = Symbology::rmqr,
            .rmqrHeight = height};
}

// Returns nothing for 0, which stands for no height asked for, so the heading then reads "smallest
// symbol, data bits left".
std::string heightWords(int height) {
    return height != 0 ? " of " + std::to_string(height) + " rows" : "";
}

}  // namespace

std::string describeRmqrSymbol(Encoder& encoder, const Symbol& symbol, const Options& o,
                               const EncodedText& encoded) {
    // Only the stream fields and the encoding are filled in. Version, size, level and mask are
    // printed from the symbol itself, since formatStream does not read them.
    SymbolInfo info{};
    describeStream(encoder, info);
    info.encoding = streamCharsetName(encoded) + " (" + encoded.description + ")";
    std::string s = "version: " + rmqrName(symbol.version()) + " (rMQR, " +
                    std::to_string(symbol.width()) + " x " + std::to_string(symbol.height()) +
                    " modules)\n";
    s += std::string("level: ") + (symbol.level() == Level::H ? "H" : "M") + "\n";
    s += "mask: 0 (rMQR has one mask)\n";
    s += formatStream(info);
    s += "levels: smallest symbol" + heightWords(o.rmqrHeight) + ", data bits left\n";
    auto scratch = std::make_unique<Encoder>();
    s += "  L: not in rMQR\n";
    for (const Level level : {Level::M, Level::H}) {
        s += level == Level::M ? "  M: " : "  H: ";
        const Result fitted = scratch->encode(rmqrRequest(encoded, level, o.rmqrHeight));
        // The name given is the widest symbol of the height asked for: 11 rows give "R11x139", and
        // no height gives "R17x139".
        if (!fitted) {
            s += "does not fit, not even R" +
                 (o.rmqrHeight != 0 ? std::to_string(o.rmqrHeight) : std::string("17")) + "x139\n";
            continue;
        }
        s += rmqrName(fitted.symbol().version()) + ", " +
             std::to_string(scratch->capacityBits() - scratch->dataBits()) + " bits left\n";
        if (level == Level::M) s += "  Q: not in rMQR\n";
    }
    return s;
}

std::string explainRmqrFailure(const Error& e, const Options& o, const EncodedText& encoded) {
    const char* level = o.ecLevel == 3 ? "H" : "M";
    // Ends in "fit " so that each branch below can go straight on with a symbol name.
    const std::string tooLong = "the text (" + std::to_string(encoded.bytes.size()) + " bytes in " +
                                streamCharsetName(encoded) + ") does not fit ";
    // Tested first because neededVersion is read for this reason alone; the branches below deal
    // with a text too long for every size tried.
    if (e.reason == Reason::versionTooSmall) {
        const std::string needed = rmqrName(e.neededVersion);
        return tooLong + rmqrName(o.version) + " at level " + level + "; it needs " + needed +
               ": give -v " + needed + " or leave out --strict-version";
    }
    // The widest symbol tried: of the height asked for, or of all.
    const int height = o.version != 0 ? rmqrRows(o.version) : o.rmqrHeight != 0 ? o.rmqrHeight : 17;
    // A given version decides the height before --rmqr-height does, so a version of 11 rows is
    // reported as "R11x139".
    std::string widest = "R";
    widest += std::to_string(height);
    widest += "x139";
    if (e.fittingLevel) {
        // M is the one rMQR level below H, so a fitting level can only mean M. The text is encoded
        // again to name the symbol, at the given version's height if there was one. If that trial
        // fails, the sentence just ends after "level M".
        auto scratch = std::make_unique<Encoder>();
        const Result fitted =
            scratch->encode(rmqrRequest(encoded, Level::M, o.version != 0 ? height : o.rmqrHeight));
        return tooLong + widest + " at level H; it fits at level M" +
               (fitted ? " in " + rmqrName(fitted.symbol().version()) : "");
    }
    // Below 17 rows a taller symbol is still open to the user; at 17 there is none, so the message
    // states the limits instead.
    return tooLong + widest + " at level " + level +
           (height != 17 ? "; a taller rMQR symbol may hold it"
                         : "; rMQR holds at most 361 digits, 219 alphanumeric "
                           "characters, 150 bytes or 92 Kanji (R17x139 at level M); "
                           "leave out --rmqr for a QR Code symbol");
}

}  // namespace tilemark::tool
