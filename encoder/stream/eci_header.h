// The ECI header: mode indicator 0111 and the designator in one, two or three codewords.
#pragma once

namespace tilemark {

// The designator's bits as ISO/IEC 18004 writes them: 0bbbbbbb for 0..127, 10 and 14 bits
// for 128..16383, 110 and 21 bits for 16384..999999.
struct EciDesignatorBits {
    unsigned value;
    int width;  // 8, 16 or 24
};

constexpr EciDesignatorBits eciDesignatorBits(int designator) {
    if (designator < 128) return {static_cast<unsigned>(designator), 8};
    if (designator < 16384) return {0x8000u | static_cast<unsigned>(designator), 16};
    return {0xC00000u | static_cast<unsigned>(designator), 24};
}

inline constexpr unsigned kEciModeIndicator = 0x7;

// Bits of the whole header for `designator` (0..999999), or 0 for kNoEciHeader (any negative
// value).
constexpr int eciHeaderBits(int designator) {
    return designator < 0 ? 0 : 4 + eciDesignatorBits(designator).width;
}

}  // namespace tilemark
