// The boundary between the tool and its --verify plugin, a shared module that links zxing-cpp
// so that the tool itself does not: most runs never verify, and loading zxing-cpp's symbols
// would cost every run more than encoding does.
#pragma once

#include <cstdint>

// The plugin's file name, and its one entry point. A changed signature takes a new name, so
// that a stale plugin is refused instead of called wrongly.
#define TILEMARK_VERIFY_PLUGIN_FILE "tilemark-verify.so"
#define TILEMARK_VERIFY_PLUGIN_ENTRY "tilemark_decode_symbol_v2"

extern "C" {

// Decodes the one QR Code symbol (with `micro` non-zero: Micro QR symbol) of an 8-bit
// greyscale picture (0 black .. 255 white, rows top first). Returns the number of bytes it holds
// and copies as many of them as fit into `out`; returns -1 when no symbol is found or it cannot be
// read, -2 when the decoder failed (out of memory).
using TilemarkDecodeSymbolFn = long (*)(const std::uint8_t* pixels, int width, int height,
                                        int micro, char* out, long capacity);
}
