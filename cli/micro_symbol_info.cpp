/*
 * Writes a report on a finished Micro QR symbol. The first parts come from `state`, which stays
 * unchanged; the table of levels encodes `sjis` again into a separate scratch state. dataBitsOf
 * counts the bits for both, so the used and remaining figures follow the same rule.
 */
#include "cli/micro_symbol_info.h"

#include <memory>

#include "encoder/micro_symbol.h"
#include "encoder/micro_tables.h"
#include "encoder/plan_micro_segments.h"

namespace tilemark::cli {

namespace {

// Indexed by SegmentMode, so the order must follow that enumeration.
constexpr const char* kModeNames[] = {"numeric", "alphanumeric", "byte", "kanji"};
constexpr const char* kLevels = "LMQ";

// The version matters because segment headers grow with it: a numeric one takes 3 bits in M1 and 5
// in M2.
int dataBitsOf(const EncoderState& state) {
    int bits = 0;
    for (int i = 0; i < state.segments.count; ++i)
        bits +=
            microSegmentBitCost(state.segments.modes[i], state.segments.lengths[i], state.version);
    return bits;
}

}  // namespace

std::string describeMicroSymbol(const EncoderState& state, bool maskChosen,
                                const std::string& sjis) {
    const MicroSymbolRecord& symbol =
        microSymbolTable[microSymbolNumber(state.version, state.ecLevel)];
    std::string s;
    s += "version: M" + std::to_string(state.version) + " (Micro QR, " +
         std::to_string(state.size) + " x " + std::to_string(state.size) + " modules)\n";
    s += std::string("level: ") +
         (state.version == 1 ? "L (M1: error detection only)"
                             : std::string(1, kLevels[state.ecLevel])) +
         "\n";
    // The caller has to say whether the mask was chosen, since `state` is read here only for the
    // mask applied.
    s += "mask: " + std::to_string(state.mask) +
         (maskChosen ? " (chosen by the Micro QR evaluation)\n" : " (requested)\n");
    s += "segments: " + std::to_string(state.segments.count) + "\n";
    for (int i = 0; i < state.segments.count; ++i) {
        const SegmentMode mode = state.segments.modes[i];
        const int bytes = state.segments.lengths[i];
        s += "  " + std::to_string(i + 1) + ". " + kModeNames[mode] + ", " + std::to_string(bytes) +
             " bytes, " + std::to_string(microSegmentBitCost(mode, bytes, state.version)) +
             " bits\n";
    }
    s += "data bits: " + std::to_string(dataBitsOf(state)) + " of " +
         std::to_string(symbol.dataBits) + "\n";
    s += "mask evaluation: smaller edge sum x 16 + larger (highest wins)\n";
    // Scores are computed afresh for all four masks. With a requested mask, the one marked as
    // applied need not have the highest score.
    for (int m = 0; m < 4; ++m) {
        s += "  mask " + std::to_string(m) + ": " + std::to_string(microMaskScoreWith(state, m)) +
             (m == state.mask ? "  (applied)\n" : "\n");
    }
    s += "levels: smallest version, data bits left\n";
    auto scratch = std::make_unique<EncoderState>();
    for (int level = 0; level < 3; ++level) {
        s += std::string("  ") + kLevels[level] + ": ";
        // The mask is fixed at 0 because only the version and the segments are read from this
        // trial.
        if (!generateMicroSymbol(*scratch, level, 0, 1, 0, sjis.data(),
                                 static_cast<int>(sjis.size()))) {
            s += "does not fit, not even M4\n";
            continue;
        }
        // Eight digits at level L take 32 of the 40 bits in M2, which leaves 8.
        const int capacity = microSymbolTable[microSymbolNumber(scratch->version, level)].dataBits;
        s += "M" + std::to_string(scratch->version) + ", " +
             std::to_string(capacity - dataBitsOf(*scratch)) + " bits left\n";
    }
    s += "  H: not in Micro QR\n";
    return s;
}

}  // namespace tilemark::cli
