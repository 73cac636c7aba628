// Cell codes for a ModuleGrid built cell by cell, as the tests' reference forms build it; QR
// Code and Micro QR symbols are built with bit planes. A finished grid holds only 1 (dark) and
// 0 (light).
#pragma once

#include <cstdint>

namespace tilemark {

inline constexpr std::uint8_t kFunctionBit = 0x20;  // never receives data, never masked
inline constexpr std::uint8_t kDarkFunctionBit = 0x10;
inline constexpr std::uint8_t kDataBit = 0x02;    // the unmasked data bit
inline constexpr std::uint8_t kMaskedBit = 0x01;  // the data bit after masking: its colour

inline constexpr std::uint8_t kDarkFunction = 0x30;
inline constexpr std::uint8_t kLightFunction = 0x20;

// One test for function and data cells alike.
constexpr bool isDark(std::uint8_t cell) {
    return (cell & (kDarkFunctionBit | kMaskedBit)) != 0;
}

}  // namespace tilemark
