// Proof that a finished grid scans: the grid is drawn as a grayscale picture in memory and read
// back by two independent decoders, which must both return the exact Shift_JIS bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/encoder_state.h"
#include "tilemark/tilemark.hpp"

namespace tilemark::test {

// 8-bit gray, row-major, 0 black and 255 white.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A library Result's symbol, read through its grid view, as the pictures are drawn from.
std::unique_ptr<EncoderState> stateOfSymbol(const Symbol& symbol);

// The symbol of `state` at `scale` pixels per module inside a light quiet zone of `quietZone`
// modules on every side.
Picture drawSymbol(const EncoderState& state, int scale = 3, int quietZone = 4);

// What one decoder made of a picture.
struct Reading {
    bool found = false;
    std::string bytes;    // the data as it is in the symbol, no character set conversion
    std::string ecLevel;  // "L", "M", "Q", "H" where the decoder reports it, else empty
    std::string text;     // the decoder's own conversion to UTF-8 (zxing-cpp; zbar in text mode)
};

Reading readWithZxing(const Picture& picture);
// The same for a Micro QR symbol (zbar reads no Micro QR).
Reading readMicroWithZxing(const Picture& picture);
// `binary`: the raw bytes; otherwise zbar converts them to UTF-8 itself, into `text`.
Reading readWithZbar(const Picture& picture, bool binary = true);

// Both decoders read the symbol of `state` as exactly `expected`, and the level they report
// is the level of the request.
::testing::AssertionResult scansAs(const EncoderState& state, std::string_view expected);
// The same with zxing-cpp alone, for the large randomized suites.
::testing::AssertionResult zxingScansAs(const EncoderState& state, std::string_view expected);

// Bytes as hex pairs, for failure messages that let a case be replayed.
std::string hexBytes(std::string_view bytes);

}  // namespace tilemark::test
