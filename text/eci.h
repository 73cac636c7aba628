// ECI designators of the AIM ECI register that both the encoder and the tool name: the sets
// text/ converts, and binary. The register has many more; the tool's character_sets.h lists
// every one it converts, with these among them.
#pragma once

namespace tilemark::text {

inline constexpr int kEciLatin1 = 3;     // ISO/IEC 8859-1
inline constexpr int kEciShiftJis = 20;  // Shift_JIS
inline constexpr int kEciUtf8 = 26;      // UTF-8
inline constexpr int kEciBinary = 899;   // 8-bit binary data: the bytes as given
inline constexpr int kMaxEciDesignator = 999999;

}  // namespace tilemark::text
