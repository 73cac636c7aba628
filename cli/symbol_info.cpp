/*
 * Gathers the figures of a finished symbol and words them as a report. describeSymbol reads what
 * the encoder state already holds, then works on a scratch copy for what it must compute again:
 * first the mask scores, then the fit at each level. formatSymbolInfo only prints the result. The
 * encoding text is not filled in here, so a caller who wants that line sets it between the two
 * calls.
 */
#include "cli/symbol_info.h"

#include <cstring>
#include <memory>

#include "encoder/apply_mask.h"
#include "encoder/eci_header.h"
#include "encoder/encode_segments.h"
#include "encoder/encoder.h"
#include "encoder/function_patterns.h"
#include "encoder/place_codewords.h"
#include "encoder/version_table.h"

namespace tilemark::cli {

namespace {

const char* modeName(SegmentMode mode) {
    switch (mode) {
        case kNumeric:
            return "numeric";
        case kAlphanumeric:
            return "alphanumeric";
        case kByte:
            return "byte";
        default:
            return "kanji";
    }
}

// Bits of the planned stream, terminator and padding left out.
int streamBits(const EncoderState& state, int eci) {
    // The width of a segment's count indicator depends on the version, so the group comes from the
    // state being measured, not from the reported symbol.
    const int group = versionGroup(state.version);
    int bits = eciHeaderBits(eci);
    for (int i = 0; i < state.segments.count; ++i)
        bits += segmentBitCost(state.segments.modes[i], state.segments.lengths[i], group);
    return bits;
}

}  // namespace

// `state` is left as it was; the scratch copy takes all changes.
SymbolInfo describeSymbol(const EncoderState& state, bool maskChosen, const std::string& sjis,
                          const StreamOptions& stream) {
    SymbolInfo info{};
    info.version = state.version;
    info.size = state.size;
    info.ecLevel = state.ecLevel;
    info.mask = state.mask;
    info.maskChosen = maskChosen;
    info.eci = stream.eci;
    info.eciBits = eciHeaderBits(stream.eci);
    info.shortestPlan = stream.planner == SegmentPlanner::kShortest;
    // The sum starts with the ECI header and each segment adds its cost, so the printed segment
    // bits plus the header equal dataBits.
    info.dataBits = info.eciBits;
    const int group = versionGroup(state.version);
    for (int i = 0; i < state.segments.count; ++i) {
        const SegmentMode mode = state.segments.modes[i];
        const int bytes = state.segments.lengths[i];
        const int bits = segmentBitCost(mode, bytes, group);
        info.segments.push_back({mode, bytes, bits});
        info.dataBits += bits;
    }
    // A codeword is 8 bits: version 1 at level L has 19 data codewords, so 152 bits.
    info.capacityBits = versionTable[state.version].dataCodewords[state.ecLevel] * 8;

    // Rebuild the unmasked grid on a copy, then score every mask as the encoder does.
    auto scratch = std::make_unique<EncoderState>(state);
    // The copied grid still shows the finished symbol with its mask, so it is emptied before the
    // patterns and codewords are drawn again.
    std::memset(scratch->grid.cells, 0, sizeof scratch->grid.cells);
    drawFunctionPatterns(*scratch);
    placeCodewords(*scratch);
    for (int m = 0; m < 8; ++m) {
        applyMask(*scratch, m);
        writeFormatInfo(*scratch, m);
        info.scores[m] = scoreMaskParts(*scratch);
    }

    // A fixed mask: the fit does not depend on it, and the penalty search would be wasted.
    for (int level = 0; level < 4; ++level) {
        LevelFit& fit = info.levels[level];
        // Stays {0, 0} when the encoder refuses the text at this level; formatSymbolInfo takes
        // version 0 as "does not fit".
        fit = {0, 0};
        // Version 0 with larger ones allowed lets the encoder pick the version; mask 0 is fixed.
        // Each call overwrites the scratch state, so the mask scores must be finished before this
        // loop.
        if (!generateSymbol(*scratch, level, 0, 1, 0, sjis.data(), static_cast<int>(sjis.size()),
                            stream))
            continue;
        fit.version = scratch->version;
        // Uses the version and segments just planned for this level. Eight digits without ECI in
        // version 1-L take 4 + 10 + 27 = 41 bits, which leaves 152 - 41 = 111.
        fit.bitsLeft = versionTable[scratch->version].dataCodewords[level] * 8 -
                       streamBits(*scratch, stream.eci);
    }
    return info;
}

std::string formatSymbolInfo(const SymbolInfo& info) {
    // Indexed by the level number, so the order must match the encoder's: 2 gives Q.
    constexpr const char* kLevels = "LMQH";
    std::string s;
    s += "version: " + std::to_string(info.version) + " (" + std::to_string(info.size) + " x " +
         std::to_string(info.size) + " modules)\n";
    // Without std::string, adding a char to the literal would move a pointer instead of joining
    // text.
    s += std::string("level: ") + kLevels[info.ecLevel] + "\n";
    s += "mask: " + std::to_string(info.mask) +
         (info.maskChosen ? " (chosen by penalty score)\n" : " (requested)\n");
    if (!info.encoding.empty()) s += "encoding: " + info.encoding + "\n";
    // Tests the header's length, not the designator, because the length is 0 exactly when no
    // header was written.
    if (info.eciBits > 0) {
        s += "eci: " + std::to_string(info.eci) + " (header, " + std::to_string(info.eciBits) +
             " bits)\n";
    }
    s += "segments: " + std::to_string(info.segments.size()) +
         (info.shortestPlan ? " (the shortest plan, --optimize)\n" : "\n");
    for (std::size_t i = 0; i < info.segments.size(); ++i) {
        const SegmentInfo& seg = info.segments[i];
        s += "  " + std::to_string(i + 1) + ". " + modeName(seg.mode) + ", " +
             std::to_string(seg.bytes) + " bytes, " + std::to_string(seg.bits) + " bits\n";
    }
    s += "data bits: " + std::to_string(info.dataBits) + " of " +
         std::to_string(info.capacityBits) + "\n";
    s += "mask penalty: runs + blocks + finder-like + balance = total\n";
    for (int m = 0; m < 8; ++m) {
        const MaskScore& sc = info.scores[m];
        s += "  mask " + std::to_string(m) + ": " + std::to_string(sc.runs) + " + " +
             std::to_string(sc.blocks) + " + " + std::to_string(sc.finderLike) + " + " +
             std::to_string(sc.balance) + " = " + std::to_string(sc.total()) +
             (m == info.mask ? "  (applied)\n" : "\n");
    }
    s += "levels: smallest version, data bits left\n";
    for (int level = 0; level < 4; ++level) {
        const LevelFit& fit = info.levels[level];
        s += std::string("  ") + kLevels[level] + ": ";
        if (fit.version == 0) {
            s += "does not fit, not even version 40\n";
        } else {
            s += "version " + std::to_string(fit.version) + ", " + std::to_string(fit.bitsLeft) +
                 " bits left\n";
        }
    }
    return s;
}

}  // namespace tilemark::cli
