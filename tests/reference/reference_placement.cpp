#include "tests/reference/reference_placement.h"

#include "encoder/module_grid.h"

namespace tilemark {

void placeCodewords(EncoderState& state) {
    const int n = state.size;
    // Start just outside the bottom-right corner; the first move lands on (n - 1, n - 1) and
    // turns the direction upwards.
    int x = n, y = n - 1, s = +1, d = +1;
    const int totalBits = state.totalCodewords * 8;
    for (int bit = 0; bit < totalBits; ++bit) {
        for (;;) {
            x += s;
            s = -s;
            if (s < 0) {
                y += d;
                if (y < 0 || y == n) {
                    y = y < 0 ? 0 : n - 1;
                    d = -d;
                    x -= 2;
                    if (x == 6) x = 5;  // column 6 is the vertical timing pattern
                }
            }
            if (!(state.grid.at(x, y) & kFunctionBit)) break;
        }
        const std::uint8_t codeword = state.codewords[bit >> 3];
        state.grid.at(x, y) = ((codeword >> (7 - (bit & 7))) & 1) ? kDataBit : 0;
    }
}

}  // namespace tilemark
