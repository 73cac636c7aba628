// The --verify plugin: zxing-cpp's reading behind one C entry point.
#include "tool/verify/verify_plugin.h"

#include <algorithm>
#include <type_traits>

#include "tool/verify/decode_symbol.h"

extern "C" __attribute__((visibility("default"))) long tilemark_decode_symbol_v2(
    const std::uint8_t* pixels, int width, int height, int micro, char* out, long capacity) {
    // No exception crosses into the tool, whose C++ run-time may be another one.
    std::optional<std::string> bytes;
    try {
        bytes = tilemark::tool::decodeSymbol(pixels, width, height, micro != 0);
    } catch (...) {
        return -2;
    }
    if (!bytes) return -1;
    const long size = static_cast<long>(bytes->size());
    std::copy_n(bytes->data(), std::min(size, capacity), out);
    return size;
}

// Makes the signature above and the tool's idea of it the same type.
static_assert(std::is_same_v<decltype(&tilemark_decode_symbol_v2), TilemarkDecodeSymbolFn>);
