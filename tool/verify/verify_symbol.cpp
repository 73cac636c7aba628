#include "tool/verify/verify_symbol.h"

#include <cstdint>
#include <vector>

#include "tool/verify/decode_symbol.h"

namespace tilemark::cli {

namespace {

// Big enough for any decoder to sample cleanly, small enough to stay well under a megabyte.
constexpr int kPixelsPerModule = 4;
constexpr int kQuietZoneModules = 4;
constexpr int kMicroQuietZoneModules = 2;

}  // namespace

Verification verifySymbol(const SymbolGrid& symbol, const std::string& sjis) {
    Verification v;
    if (!decoderAvailable()) return v;
    const int quiet = symbol.micro ? kMicroQuietZoneModules : kQuietZoneModules;
    const int modules = symbol.size + 2 * quiet;
    const int side = modules * kPixelsPerModule;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side, 255);
    const GridView grid = symbol.view();
    for (int y = 0; y < symbol.size; ++y) {
        for (int x = 0; x < symbol.size; ++x) {
            if (!grid.dark(x, y)) continue;
            const int left = (x + quiet) * kPixelsPerModule;
            const int top = (y + quiet) * kPixelsPerModule;
            for (int row = top; row < top + kPixelsPerModule; ++row) {
                for (int col = left; col < left + kPixelsPerModule; ++col)
                    pixels[static_cast<std::size_t>(row) * side + col] = 0;
            }
        }
    }
    const std::optional<std::string> decoded =
        decodeSymbol(pixels.data(), side, side, symbol.micro);
    if (!decoded) {
        v.outcome = VerifyOutcome::kUnreadable;
    } else if (*decoded != sjis) {
        v.outcome = VerifyOutcome::kMismatch;
        v.decoded = *decoded;
    } else {
        v.outcome = VerifyOutcome::kMatch;
    }
    return v;
}

std::string describeFailure(const Verification& v, const std::string& sjis) {
    switch (v.outcome) {
        case VerifyOutcome::kMatch:
            return "the decoded bytes match the text";
        case VerifyOutcome::kUnavailable:
            return "this tilemark was built without a decoder";
        case VerifyOutcome::kUnreadable:
            return "the decoder could not read the finished symbol";
        case VerifyOutcome::kMismatch:
            break;
    }
    std::size_t at = 0;
    while (at < v.decoded.size() && at < sjis.size() && v.decoded[at] == sjis[at])
        ++at;
    return "the decoder read " + std::to_string(v.decoded.size()) + " bytes that differ from the " +
           std::to_string(sjis.size()) + " bytes of the text from byte " + std::to_string(at + 1) +
           " on";
}

}  // namespace tilemark::cli
