// The Structured Append header at the start of a data stream: mode 0011, the 4-bit index,
// the 4-bit count - 1 and the 8-bit parity of the whole text.
#pragma once

#include <cstdint>

namespace tilemark {

inline constexpr int kSequenceHeaderBits = 20;

// The 20 header bits of symbol `index` (0..15) of `count` (1..16).
constexpr std::uint32_t sequenceHeader(int index, int count, std::uint8_t parity) {
    return 0x3u << 16 | static_cast<std::uint32_t>(index) << 12 |
           static_cast<std::uint32_t>(count - 1) << 8 | parity;
}

}  // namespace tilemark
