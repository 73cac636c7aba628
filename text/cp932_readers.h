// Codes of code page 932 that common readers show as other characters. A symbol carries the
// codes exactly, but a reader may turn a code into another character than the writer meant:
// - Vendor characters (rows 0x87, 0xED-0xEE and 0xFA-0xFC: NEC and IBM extensions such as
//   "①", "㈱", "髙") are not in JIS X 0208; readers that follow it show another character
//   or none. Nor is 0x80, which Windows alone reads as U+0080, in JIS X 0201.
// - The user-defined area (0xF0-0xF9) means something on one machine only.
// - Some codes stand for two characters: code page 932 reads 0x8160 as "～" U+FF5E, JIS X 0208
//   as "〜" U+301C; 0x5C is "\" or "¥", 0x7E "~" or "‾", and so on (see sharedCodes()).
#pragma once

#include <cstdint>
#include <span>

namespace tilemark::text {

enum class MisreadKind {
    kNone,
    kVendor,       // an NEC or IBM extension of code page 932
    kUserDefined,  // the user-defined area of code page 932
    kSharedCode,   // a code that readers give as one of two characters
};

// A code that code page 932 and JIS X 0201/0208 readers give as different characters.
struct SharedCode {
    std::uint16_t code;  // one byte (0x5C), or lead byte << 8 | trail byte (0x8160)
    char32_t windows;    // as code page 932 reads it
    char32_t jis;        // as a reader that follows JIS X 0201/0208 reads it
};

// Every shared code, in code order.
std::span<const SharedCode> sharedCodes();

// What readers may do with a code: one byte (0x00-0xFF) or lead << 8 | trail.
MisreadKind misreadKind(std::uint16_t code);

// Whether every reader shows the code as the character code page 932 gives it.
bool readersShowAsTyped(std::uint16_t code);

}  // namespace tilemark::text
