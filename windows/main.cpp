// Entry point of the Windows program: records the start-up directory, opens the main window
// centred for a 560 x 560 window and runs the message loop until the window is destroyed.
#include <windows.h>

#include <memory>

#include "windows/app_state.h"
#include "windows/main_window.h"
#include "windows/resources/resource.h"

namespace {

// The window is placed as if it were this size, whatever its real size is.
constexpr int kPlacementSide = 560;

void placeWindow(HWND window) {
    const HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    // Signed division truncates towards zero, also for screens smaller than the window.
    SetWindowPos(window, HWND_TOP, (width - kPlacementSide) / 2, (height - kPlacementSide) / 2, 0,
                 0, SWP_NOSIZE);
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
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
