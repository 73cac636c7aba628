// Conversions between the window's UTF-16 texts and Shift_JIS, always through code page 932,
// whatever the system's ANSI code page is.
#pragma once

namespace tilemark {

inline constexpr unsigned kShiftJisCodePage = 932;

inline constexpr int kNoShiftJisForm = -1;
inline constexpr int kShiftJisTooLong = -2;

// Converts `length` UTF-16 units of `text` (at most 1024) into `out` (capacity bytes,
// terminator included), whole or not at all: never cut inside a double-byte character.
// Returns the bytes written without the terminator, kNoShiftJisForm when a character has no
// Shift_JIS form, kShiftJisTooLong when the result does not fit; on failure `out` is empty.
int toShiftJis(const wchar_t* text, int length, char* out, int capacity);

// Like toShiftJis, but a character without a Shift_JIS form becomes '?' and the result is cut
// to fit: for the box texts, of which only the first bytes count.
int toShiftJisLossy(const wchar_t* text, int length, char* out, int capacity);

// Bytes that the UTF-16 `text` takes in Shift_JIS ('?' standing in for what it cannot hold).
int shiftJisLength(const wchar_t* text);

}  // namespace tilemark
