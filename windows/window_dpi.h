// The DPI a window is shown at, on every Windows version the program runs on.
#pragma once

#include <windows.h>

namespace tilemark {

// GetDpiForWindow where the system has it (Windows 10 1607 and later); else `notifiedDpi`,
// the DPI of the window's last WM_DPICHANGED, when one came (0: none); else the DPI of the
// window's device context, which is the system DPI.
int windowDpi(HWND window, int notifiedDpi);

}  // namespace tilemark
