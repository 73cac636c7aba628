/*
 * Builds the Micro QR report as one string in two stages. It first reads the caller's encoder,
 * whose segments, bit counts and mask scores still describe the symbol being reported. It then
 * encodes the same text at each of the three Micro QR levels in a separate encoder, so these
 * trials cannot overwrite that state.
 */
#include "tool/info/micro_symbol_info.h"
#include "tool/messages/printable_text.h"

#include <memory>

#include "tool/info/micro_name.h"

namespace tilemark::tool {

namespace {

// Indexed by the numeric value of Segment::Mode, so the order has to follow the enumerators.
constexpr const char* kModeNames[] = {"numeric", "alphanumeric", "byte", "kanji"};
// Indexed by the numeric value of Level, both for the symbol and in the fit loop; H has no entry
// here.
constexpr const char* kLevels = "LMQ";

}  // namespace

std::string describeMicroSymbol(Encoder& encoder, const Symbol& symbol, bool maskChosen,
                                const std::string& sjis) {
    const int version = symbol.version();
    const int level = static_cast<int>(symbol.level());
    std::string s;
    s += "version: M" + std::to_string(version) + " (Micro QR, " + std::to_string(symbol.size()) +
         " x " + std::to_string(symbol.size()) + " modules)\n";
    // Version 1 gets fixed wording whatever level() returns, because M1 detects errors but cannot
    // correct them.
    s += std::string("level: ") +
         (version == 1 ? "L (M1: error detection only)" : std::string(1, kLevels[level])) + "\n";
    s += "mask: " + std::to_string(symbol.mask()) +
         (maskChosen ? " (chosen by the Micro QR evaluation)\n" : " (requested)\n");
    s += "segments: " + std::to_string(encoder.segmentCount()) + "\n";
    for (int i = 0; i < encoder.segmentCount(); ++i) {
        const Segment seg = encoder.segment(i);
        s += "  " + std::to_string(i + 1) + ". " + kModeNames[static_cast<int>(seg.mode)] + ", " +
             counted(seg.bytes, "byte") + ", " + counted(seg.bits, "bit") + "\n";
    }
    s += "data bits: " + std::to_string(encoder.dataBits()) + " of " +
         std::to_string(encoder.capacityBits()) + "\n";
    int scores[4] = {};
    encoder.microMaskScores(scores);
    // For example, edge sums of 5 and 9 score 5 x 16 + 9 = 89. Unlike QR Code penalties, the
    // higher score is better.
    s += "mask evaluation: smaller edge sum x 16 + larger (highest wins)\n";
    for (int m = 0; m < 4; ++m) {
        s += "  mask " + std::to_string(m) + ": " + std::to_string(scores[m]) +
             (m == symbol.mask() ? "  (applied)\n" : "\n");
    }
    s += "levels: smallest version, data bits left\n";
    auto scratch = std::make_unique<Encoder>();
    for (int l = 0; l < 3; ++l) {
        s += std::string("  ") + kLevels[l] + ": ";
        // No version is given, so the encoder picks one. The mask is fixed because it changes
        // neither the version nor the bit count.
        const Result fitted = scratch->encode({.text = sjis,
                                               .encoding = tilemark::TextEncoding::shiftJis,
                                               .level = static_cast<Level>(l),
                                               .mask = 0,
                                               .symbology = Symbology::microQr});
        if (!fitted) {
            s += "does not fit, not even M4\n";
            continue;
        }
        // Both counts come from the encode just made, so they must be read before the next pass
        // replaces it.
        s += microName(fitted.symbol().version()) + ", " +
             std::to_string(scratch->capacityBits() - scratch->dataBits()) + " bits left\n";
    }
    s += "  H: not in Micro QR\n";
    return s;
}

}  // namespace tilemark::tool
