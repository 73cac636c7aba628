// Unicode <-> code page 932 (Shift_JIS as Windows writes it), from the generated table:
// exactly the characters that Windows converts without best fit and reads back as themselves.
// Portable: no iconv, no locale, no allocation.
#pragma once

#include <cstdint>

namespace tilemark::text {

inline constexpr int kNoCp932Code = -1;

// The code of `cp`: one byte (0x00-0x80, 0xA1-0xDF) or lead byte << 8 | trail byte; or
// kNoCp932Code when code page 932 has no exact form for it.
int cp932Code(char32_t cp);

// The character a code stands for, or kNoCp932Code when it is none that cp932Code gives
// (undefined codes, and the duplicates that Windows writes with another code).
std::int32_t cp932Character(std::uint16_t code);

// The character a code is read as: cp932Character's, and for the duplicates the character of
// the code written instead; kNoCp932Code for undefined codes.
std::int32_t cp932Reading(std::uint16_t code);

// Whether the byte starts a double-byte character.
constexpr bool isCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace tilemark::text
