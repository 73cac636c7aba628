// The --verify helper of the static tool: a picture on standard input, the bytes of its one
// symbol on standard output (see verify_helper.h).
#include "tool/verify/verify_helper.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "tool/verify/decode_symbol.h"

int main() {
    int width = 0;
    int height = 0;
    int micro = 0;
    if (std::scanf("%d %d %d", &width, &height, &micro) != 3 || std::getchar() != '\n' ||
        width <= 0 || height <= 0 || width > 1 << 15 || height > 1 << 15)
        return kHelperBadInput;
    try {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height));
        if (std::fread(pixels.data(), 1, pixels.size(), stdin) != pixels.size())
            return kHelperBadInput;
        const auto bytes = tilemark::tool::decodeSymbol(pixels.data(), width, height, micro != 0);
        if (!bytes) return kHelperNoSymbol;
        if (std::fwrite(bytes->data(), 1, bytes->size(), stdout) != bytes->size() ||
            std::fflush(stdout) != 0)
            return kHelperBadInput;
        return kHelperFound;
    } catch (const std::bad_alloc&) {
        return kHelperOutOfMemory;
    }
}
