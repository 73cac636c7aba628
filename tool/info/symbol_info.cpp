/*
 * Splits the report on a finished symbol into gathering and wording, with SymbolInfo carrying the
 * facts between them. The describe functions read the encoder and so must run while it still holds
 * the symbol in question; the format functions need only the struct. The stream half of each is
 * separate because it applies to rMQR symbols too. Level fits are measured in a second encoder,
 * which keeps the first one's state intact.
 */
#include "tool/info/symbol_info.h"
#include "tool/messages/printable_text.h"

#include <memory>

namespace tilemark::tool {

namespace {

// Kanji leaves the switch for the last return, so the function also returns a name for a value
// outside the enumerators.
const char* modeName(Segment::Mode mode) {
    switch (mode) {
        case Segment::Mode::numeric:
            return "numeric";
        case Segment::Mode::alphanumeric:
            return "alphanumeric";
        case Segment::Mode::byte:
            return "byte";
        case Segment::Mode::kanji:
            break;
    }
    return "kanji";
}

}  // namespace

// Appends to info.segments, so the caller passes a struct whose list is empty; leftovers would be
// listed again and also subtracted from the header bits.
void describeStream(const Encoder& encoder, SymbolInfo& info) {
    for (int i = 0; i < encoder.segmentCount(); ++i)
        info.segments.push_back(encoder.segment(i));
    info.dataBits = encoder.dataBits();
    info.eci = encoder.eci();
    // Header bits are found by subtraction: whatever the segments do not account for. With 64 data
    // bits and one segment of 52, 12 remain, which is a 4-bit mode indicator and an 8-bit ECI
    // designator.
    info.eciBits = info.dataBits;
    for (const Segment& segment : info.segments)
        info.eciBits -= segment.bits;
    info.capacityBits = encoder.capacityBits();
}

SymbolInfo describeSymbol(Encoder& encoder, const Symbol& symbol, bool maskChosen,
                          const std::string& sjis, const Request& stream, const Stream& extras) {
    SymbolInfo info{};
    info.version = symbol.version();
    info.size = symbol.size();
    info.ecLevel = static_cast<int>(symbol.level());
    info.mask = symbol.mask();
    info.maskChosen = maskChosen;
    describeStream(encoder, info);
    info.shortestPlan = stream.plan == SegmentPlan::shortest;
    encoder.maskScores(info.scores);

    // A fixed mask: the fit does not depend on it, and the penalty search would be wasted.
    auto scratch = std::make_unique<Encoder>();
    for (int level = 0; level < 4; ++level) {
        LevelFit& fit = info.levels[level];
        // Version 0 is the mark for "does not fit" that formatSymbolInfo tests; a failed encode
        // leaves it in place.
        fit = {0, 0};
        // The version is left out so that the encoder looks for the smallest. The extras go along
        // because headers and the like take up capacity too.
        const Result fitted = scratch->encode({.text = sjis,
                                               .encoding = stream.encoding,
                                               .level = static_cast<Level>(level),
                                               .mask = 0,
                                               .eci = stream.eci,
                                               .plan = stream.plan},
                                              extras);
        if (!fitted) continue;
        fit.version = fitted.symbol().version();
        // Describes the encode just made, so it is taken before the next level replaces it.
        fit.bitsLeft = scratch->capacityBits() - scratch->dataBits();
    }
    return info;
}

std::string formatStream(const SymbolInfo& info) {
    std::string s;
    // describeSymbol leaves the encoding empty; a caller that wants this line fills it in before
    // formatting.
    if (!info.encoding.empty()) s += "encoding: " + info.encoding + "\n";
    // One ECI header: its designator and a mode indicator of 4 bits (rMQR: 3); more bits are
    // further headers (ECI segments, FNC1).
    const int designatorBits = info.eci < 128 ? 8 : info.eci < 16384 ? 16 : 24;
    // ECI 26 has an 8-bit designator, so up to 12 header bits count as that one ECI. With 16 bits,
    // say after a 4-bit FNC1 indicator is added, the general line below is used, as it is when eci
    // is negative. The 11 bits of an rMQR header pass this test too.
    if (info.eciBits > 0 && info.eci >= 0 && info.eciBits <= designatorBits + 4) {
        s += "eci: " + std::to_string(info.eci) + " (header, " + std::to_string(info.eciBits) +
             " bits)\n";
    } else if (info.eciBits > 0) {
        s += "headers: " + std::to_string(info.eciBits) + " bits (ECI and FNC1)\n";
    }
    s += "segments: " + std::to_string(info.segments.size()) +
         (info.shortestPlan ? " (the shortest plan, --optimize)\n" : "\n");
    for (std::size_t i = 0; i < info.segments.size(); ++i) {
        const Segment& seg = info.segments[i];
        s += "  " + std::to_string(i + 1) + ". " + modeName(seg.mode) + ", " +
             counted(seg.bytes, "byte") + ", " + counted(seg.bits, "bit") + "\n";
    }
    s += "data bits: " + std::to_string(info.dataBits) + " of " +
         std::to_string(info.capacityBits) + "\n";
    return s;
}

std::string formatSymbolInfo(const SymbolInfo& info) {
    // Indexed by ecLevel and by the position in info.levels, so both must keep the order L, M, Q,
    // H.
    constexpr const char* kLevels = "LMQH";
    std::string s;
    s += "version: " + std::to_string(info.version) + " (" + std::to_string(info.size) + " x " +
         std::to_string(info.size) + " modules)\n";
    s += std::string("level: ") + kLevels[info.ecLevel] + "\n";
    s += "mask: " + std::to_string(info.mask) +
         (info.maskChosen ? " (chosen by penalty score)\n" : " (requested)\n");
    s += formatStream(info);
    // Names the columns in the order the loop prints them; a change to one needs the same change
    // in the other. The total is printed as stored, not added up here.
    s += "mask penalty: runs + blocks + finder-like + balance = total\n";
    for (int m = 0; m < 8; ++m) {
        const MaskPenalty& sc = info.scores[m];
        s += "  mask " + std::to_string(m) + ": " + std::to_string(sc.runs) + " + " +
             std::to_string(sc.blocks) + " + " + std::to_string(sc.finderLike) + " + " +
             std::to_string(sc.balance) + " = " + std::to_string(sc.total) +
             (m == info.mask ? "  (applied)\n" : "\n");
    }
    s += "levels: smallest version, data bits left\n";
    for (int level = 0; level < 4; ++level) {
        const LevelFit& fit = info.levels[level];
        s += std::string("  ") + kLevels[level] + ": ";
        // bitsLeft means nothing when the version is 0, so it is not printed.
        if (fit.version == 0) {
            s += "does not fit, not even version 40\n";
        } else {
            s += "version " + std::to_string(fit.version) + ", " + std::to_string(fit.bitsLeft) +
                 " bits left\n";
        }
    }
    return s;
}

}  // namespace tilemark::tool
