// Reading a QR Code symbol back from a picture with a decoder that tilemark did not write, so
// that --verify does not check the encoder against its own understanding of the standard.
// Which decoder is used is settled when the tool is built (zxing-cpp linked in, zxing-cpp in
// a plugin loaded on first use, or none); without one, --verify is unavailable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tilemark::tool {

// Whether this build has a decoder; decodeSymbol finds nothing when it has none.
bool decoderAvailable();

// When there is no decoder, why not, as a phrase for a message ("its plugin ... is not
// installed"); empty when there is one.
std::string decoderProblem();

// The bytes of the one QR Code symbol in an 8-bit greyscale picture (`width` x `height`,
// row-major, top row first, 0 black .. 255 white), exactly as the symbol stores them: the
// Shift_JIS bytes of byte and Kanji segments are returned unconverted. Nothing when no symbol
// is found or it cannot be read.
// `micro`: look for a Micro QR symbol instead.
std::optional<std::string> decodeSymbol(const std::uint8_t* pixels, int width, int height,
                                        bool micro = false);

}  // namespace tilemark::tool
