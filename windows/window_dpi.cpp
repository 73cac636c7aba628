#include "windows/window_dpi.h"

namespace tilemark {

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Looked up at run time: linking it would keep the program from starting on older systems.
GetDpiForWindowFunction getDpiForWindow() {
    static const GetDpiForWindowFunction function = [] {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        const FARPROC found = user32 ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        // Through a function type without arguments, which converts to any other unwarned.
        return reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(found));
    }();
    return function;
}

}  // namespace

int windowDpi(HWND window, int notifiedDpi) {
    if (const GetDpiForWindowFunction function = getDpiForWindow()) {
        if (const UINT dpi = function(window); dpi > 0) return static_cast<int>(dpi);
    }
    if (notifiedDpi > 0) return notifiedDpi;
    const HDC dc = GetDC(window);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    if (dc) ReleaseDC(window, dc);
    return dpi;
}

}  // namespace tilemark
