// The user's choices and their exchange with the main window's controls.
#pragma once

#include <windows.h>

namespace tilemark {

inline constexpr int kTextCapacity = 256;  // bytes, terminator included

// One record for the whole run, in memory only. The numbers are stored as the boxes give
// them; the drawing brings them into range.
struct Settings {
    char text[kTextCapacity] = {};  // Shift_JIS, zero-terminated, at most 255 bytes
    int ecLevel = 0;                // box 103
    int version = 0;                // box 104, 0 = automatic
    int maskChoice = 0;             // box 105, 0 = automatic, 1..8 = pattern 0..7
    int cellSize = 5;               // box 110, pixels per module
    int allowLarger = 1;            // always 1 from the window
};

// How the edit field's text came through: only kTextAccepted leaves a text to encode.
enum class TextCheck {
    kTextAccepted,
    kTextEmpty,
    kTextNotShiftJis,  // a character that code page 932 cannot hold
    kTextTooLong,      // more than 255 bytes in Shift_JIS
};

// Fills the edit field and the four boxes of `window` from `settings` and clears its text.
void initControls(HWND window, Settings& settings);

// Reads the edit field and the four boxes of `window` into `settings`. A refused text is
// stored as the empty text; the boxes are read all the same.
TextCheck readSettings(HWND window, Settings& settings);

// The message box for a text that a command cannot use (anything but kTextAccepted).
void showTextRefusal(HWND window, TextCheck check);

}  // namespace tilemark
