// decodeSymbol for a build without a decoder: --verify then says it is unavailable.
#include "decode_symbol.h"

namespace tilemark::cli {

bool decoderAvailable() {
    return false;
}

std::optional<std::string> decodeSymbol(const std::uint8_t*, int, int, bool) {
    return std::nullopt;
}

}  // namespace tilemark::cli
