// decodeSymbol for a build without a decoder: --verify then says it is unavailable.
#include "tool/verify/decode_symbol.h"

namespace tilemark::tool {

bool decoderAvailable() {
    return false;
}

std::string decoderProblem() {
    return "this tilemark was built without zxing-cpp (Debian libzxing-dev)";
}

std::optional<std::string> decodeSymbol(const std::uint8_t*, int, int, bool) {
    return std::nullopt;
}

}  // namespace tilemark::tool
