// Reads a symbol printed as rows of '#' (dark) and '.' (light) on standard input, draws it
// with a quiet zone and prints the text zxing-cpp decodes from it, as UTF-8 in the character
// set the symbol declares (Shift_JIS without an ECI); exit status 1 when it finds no symbol, 2
// when the input is no square grid.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "encoder/encoder_state.h"
#include "tests/support/decoders.h"

int main() {
    auto state = std::make_unique<tilemark::EncoderState>();
    std::string line;
    int y = 0;
    while (std::getline(std::cin, line)) {
        if (y == 0) state->size = static_cast<int>(line.size());
        if (static_cast<int>(line.size()) != state->size || y >= state->size ||
            state->size > tilemark::kMaxModules) {
            return 2;
        }
        for (int x = 0; x < state->size; ++x)
            state->grid.at(x, y) = line[static_cast<std::size_t>(x)] == '#' ? 1 : 0;
        ++y;
    }
    if (y != state->size || y == 0) return 2;
    const tilemark::test::Reading reading =
        tilemark::test::readWithZxing(tilemark::test::drawSymbol(*state));
    if (!reading.found) return 1;
    std::fwrite(reading.text.data(), 1, reading.text.size(), stdout);
    return 0;
}
