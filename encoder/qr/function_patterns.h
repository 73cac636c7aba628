// Where the format and version information go and what they hold: the words and cell
// positions that the function planes are drawn from.
#pragma once

#include <cstdint>

#include "encoder/cell_position.h"
#include "encoder/encoder_state.h"

namespace tilemark {

// The two cells of bit k (0..14) of the format word in a symbol of n modules: the copy
// around the top-left finder, then the copy split between the other two.
constexpr void formatCells(int n, int k, CellPosition& first, CellPosition& second) {
    if (k <= 5) {
        first = {8, k};
        second = {n - 1 - k, 8};
    } else if (k <= 8) {
        constexpr CellPosition kFirst[3] = {{8, 7}, {8, 8}, {7, 8}};
        first = kFirst[k - 6];
        second = k == 8 ? CellPosition{8, n - 7} : CellPosition{n - 1 - k, 8};
    } else {
        first = {14 - k, 8};
        second = {8, n - 15 + k};
    }
}

// The module that is dark in every symbol, written with the format information.
constexpr CellPosition darkModule(int n) {
    return {8, n - 8};
}

// The 18-bit version word: version in bits 17..12, BCH(18, 6) remainder in bits 11..0.
constexpr std::uint32_t versionWord(int version) {
    std::uint32_t r = static_cast<std::uint32_t>(version) << 12;
    for (int i = 0; i < 6; ++i) {
        if (r & (1u << (17 - i))) r ^= 0x1F25u << (5 - i);
    }
    return (static_cast<std::uint32_t>(version) << 12) + r;
}

// The 15-bit format word of an EcLevel and mask, masked with 0x5412.
constexpr std::uint32_t formatWord(int ecLevel, int mask) {
    constexpr std::uint32_t kLevelBits[4] = {0b01, 0b00, 0b11, 0b10};  // L, M, Q, H
    std::uint32_t d = kLevelBits[ecLevel] * 8 + static_cast<std::uint32_t>(mask);
    std::uint32_t r = d << 10;
    for (int i = 0; i < 5; ++i) {
        if (r & (1u << (14 - i))) r ^= 0x537u << (4 - i);
    }
    return ((d << 10) + r) ^ 0x5412u;
}

}  // namespace tilemark
