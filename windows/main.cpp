// Entry point of the Windows program: records the start-up directory, opens the main window
// centred for a 560 x 560 window, kept inside the work area, and runs the message loop until
// the window is destroyed.
#include <windows.h>

#include <memory>

#include "windows/app_state.h"
#include "windows/main_window.h"
#include "windows/resources/resource.h"
#include "windows/window_place.h"

namespace {

void placeWindow(HWND window) {
    const HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    RECT frame;
    GetWindowRect(window, &frame);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    int left = tilemark::centredEdge(width);
    int top = tilemark::centredEdge(height);
    // A scaled window can be far larger than 560 pixels: its buttons must stay reachable.
    const RECT centred{left, top, left + frameWidth, top + frameHeight};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&centred, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        left = tilemark::keepInside(left, frameWidth, work.left, work.right);
        top = tilemark::keepInside(top, frameHeight, work.top, work.bottom);
    }
    SetWindowPos(window, HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Heap-owned: the encoder state alone is some 70 KB.
    const auto app = std::make_unique<tilemark::AppState>();
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, app->startDirectory);
    if (length == 0 || length >= MAX_PATH) app->startDirectory[0] = L'\0';

    const HWND window =
        CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, tilemark::mainDialogProc,
                           reinterpret_cast<LPARAM>(app.get()));
    if (window == nullptr) return 1;  // no window, nothing to offer: tell the caller
    placeWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager's keys: Tab and Shift+Tab between the controls, Enter, Esc.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
