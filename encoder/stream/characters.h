// Character tests and values of the four segment modes, on Shift_JIS bytes taken as 0..255.
#pragma once

#include <cstdint>

namespace tilemark {

constexpr int isNumericChar(std::uint8_t ch) {
    return ch >= 0x30 && ch <= 0x39;
}

// The 45-character set: digits, capitals, space and $ % * + - . / :
constexpr int isAlphanumericChar(std::uint8_t ch) {
    if (ch >= 0x30 && ch <= 0x39) return 1;
    if (ch >= 0x41 && ch <= 0x5A) return 1;
    switch (ch) {
        case 0x20:
        case 0x24:
        case 0x25:
        case 0x2A:
        case 0x2B:
        case 0x2D:
        case 0x2E:
        case 0x2F:
        case 0x3A:
            return 1;
        default:
            return 0;
    }
}

// The first bytes of the pairs the Kanji mode holds.
constexpr bool isKanjiLeadByte(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB);
}

// Pairs whose value lies in 0x8140..0x9FFC or 0xE040..0xEBBF with a trail byte of at least
// 0x40; any trail byte up to 0xFF counts for the other lead bytes.
constexpr int isKanjiPair(std::uint8_t lead, std::uint8_t trail) {
    if (!isKanjiLeadByte(lead) || trail < 0x40) return 0;
    if (lead == 0x9F && trail > 0xFC) return 0;
    if (lead == 0xEB && trail > 0xBF) return 0;
    return 1;
}

// Value 0..44 of a member of the alphanumeric set; the colon and anything else give 44.
constexpr std::uint8_t alphanumericValue(std::uint8_t ch) {
    if (ch >= 0x30 && ch <= 0x39) return static_cast<std::uint8_t>(ch - 0x30);
    if (ch >= 0x41 && ch <= 0x5A) return static_cast<std::uint8_t>(ch - 0x41 + 10);
    switch (ch) {
        case 0x20:
            return 36;
        case 0x24:
            return 37;
        case 0x25:
            return 38;
        case 0x2A:
            return 39;
        case 0x2B:
            return 40;
        case 0x2D:
            return 41;
        case 0x2E:
            return 42;
        case 0x2F:
            return 43;
        default:
            return 44;
    }
}

// 13-bit Kanji value of a pair given as lead * 256 + trail, in 16-bit unsigned arithmetic.
constexpr std::uint16_t kanjiValue(std::uint16_t pair) {
    std::uint16_t w = (pair >= 0x8140 && pair <= 0x9FFC)
                          ? static_cast<std::uint16_t>(pair - 0x8140)
                          : static_cast<std::uint16_t>(pair - 0xC140);
    return static_cast<std::uint16_t>((w >> 8) * 0xC0 + (w & 0xFF));
}

}  // namespace tilemark
