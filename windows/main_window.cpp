#include "windows/main_window.h"

#include <utility>

#include "windows/app_state.h"
#include "windows/copy_to_clipboard.h"
#include "windows/help_window.h"
#include "windows/render_symbol.h"
#include "windows/resources/resource.h"
#include "windows/resources/texts.h"
#include "windows/save_bitmap_file.h"
#include "windows/single_line_paste.h"
#include "windows/window_dpi.h"

namespace tilemark {

namespace {

constexpr int kLabelTextSize = 256;

AppState* stateOf(HWND window) {
    return reinterpret_cast<AppState*>(GetWindowLongPtrW(window, DWLP_USER));
}

void setLabelNumber(HWND window, int label, const wchar_t* format, int value) {
    wchar_t text[kLabelTextSize] = {};
    wsprintfW(text, format, value);
    SetDlgItemTextW(window, label, text);
}

// Draws the symbol of the stored settings on `dc`; both result labels follow the attempt.
// True when the symbol was drawn.
bool drawSettings(AppState& app, HWND window, HDC dc) {
    const Settings& s = app.settings;
    const int drawn = renderSymbol(
        app.encoder, app.drawn, window, dc, windowDpi(window, app.notifiedDpi), s.ecLevel,
        s.cellSize, s.version, s.allowLarger, s.maskChoice, s.text, lstrlenA(s.text));
    setLabelNumber(window, IDC_MAIN_VERSION_USED, texts::kVersionUsedFormat, app.encoder.version);
    setLabelNumber(window, IDC_MAIN_MASK_USED, texts::kMaskUsedFormat, app.encoder.mask + 1);
    return drawn == 1;
}

void paint(AppState& app, HWND window) {
    PAINTSTRUCT paintInfo;
    const HDC dc = BeginPaint(window, &paintInfo);
    app.shown = app.settings.text[0] != '\0' && drawSettings(app, window, dc);
    EndPaint(window, &paintInfo);
}

// Erases the client area and paints the stored settings before returning, so that no part of
// an older, larger symbol is left around the new one. True when the symbol was drawn.
bool redraw(AppState& app, HWND window) {
    app.shown = false;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return app.shown;
}

// Reads the controls; false (after its message) when there is no text to work with. A
// refused text leaves an empty square: the old symbol beside the new text would mislead.
bool takeSettings(AppState& app, HWND window) {
    const TextCheck check = readSettings(window, app.settings);
    if (check == TextCheck::kTextAccepted) return true;
    redraw(app, window);
    showTextRefusal(window, check);
    return false;
}

void encode(AppState& app, HWND window) {
    if (takeSettings(app, window)) redraw(app, window);
}

// The file is made from the symbol just drawn, not read back from the screen, so parts the
// window does not show are saved too, and the file holds the chosen cell size at any DPI.
void save(AppState& app, HWND window) {
    if (!takeSettings(app, window)) return;
    const SaveChoice choice = chooseSaveFile(window, app.startDirectory, app.savePath);
    if (choice == SaveChoice::kCancelled) return;
    if (choice == SaveChoice::kNoFileName) {
        MessageBoxW(window, texts::kSaveFailed, texts::kFileSave, MB_OK);
        return;
    }
    if (!redraw(app, window)) return;  // the drawing has said why
    const bool saved =
        saveBitmapFile(app.encoder.grid, app.encoder.size, app.drawn.cellSize, app.savePath);
    MessageBoxW(window, saved ? texts::kSaved : texts::kSaveFailed, texts::kFileSave, MB_OK);
}

// Draws the settings just read and copies that symbol: the one the window then shows.
void copy(AppState& app, HWND window) {
    if (!takeSettings(app, window)) return;
    if (!redraw(app, window)) return;  // the drawing has said why
    copySymbolToClipboard(window, app.encoder.grid, app.encoder.size, app.drawn.cellSize);
}

void setIcons(HWND window) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const auto& [kind, side] : {std::pair{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
        const int pixels = GetSystemMetrics(side);
        // Shared: the system keeps the icon for the program's life and frees it.
        const HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, pixels,
                                       pixels, LR_SHARED);
        SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
}

// Typing starts in the text field; the rest of the window works as a dialog's does.
void initWindow(AppState& app, HWND window) {
    initControls(window, app.settings);
    setIcons(window);
    const HWND field = GetDlgItem(window, IDC_MAIN_TEXT);
    refuseMultiLinePaste(field);
    SetFocus(field);
}

// The window itself takes the focus when it is restored or activated again: the control that
// had it then, or when the window was left, takes it back instead of the first tab stop.
bool restoreFocus(AppState& app, HWND window, HWND lost) {
    const HWND control = lost != nullptr && IsChild(window, lost) ? lost : app.focus;
    if (control == nullptr || !IsChild(window, control) || IsIconic(window)) return false;
    SetFocus(control);
    return true;
}

// The window moves to a display of another scale: take the place Windows suggests and draw
// the symbol anew at the new scale.
void changeDpi(AppState& app, HWND window, int dpi, const RECT* suggested) {
    app.notifiedDpi = dpi;
    if (suggested != nullptr) {
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(window, nullptr, TRUE);
}

void command(AppState& app, HWND window, int control) {
    switch (control) {
        case IDC_MAIN_EXIT:
            DestroyWindow(window);
            break;
        case IDC_MAIN_SAVE:
            save(app, window);
            break;
        case IDC_MAIN_HELP:
            openHelpWindow(window);
            break;
        case IDC_MAIN_CLIPBOARD:
            copy(app, window);
            break;
        case IDC_MAIN_ENCODE:
        case IDOK:  // Enter, wherever the focus is but on a button
            encode(app, window);
            break;
        default:
            break;
    }
}

}  // namespace

INT_PTR CALLBACK mainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        initWindow(*reinterpret_cast<AppState*>(lParam), window);
        return FALSE;  // the focus is set
    }
    AppState* app = stateOf(window);
    if (app == nullptr) return FALSE;  // messages that arrive before WM_INITDIALOG
    switch (message) {
        case WM_PAINT:
            paint(*app, window);
            return TRUE;
        case WM_COMMAND:
            command(*app, window, LOWORD(wParam));
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus)) app->focus = focus;
            }
            return FALSE;  // the dialog manager keeps its own record as well
        case WM_SETFOCUS:
            return restoreFocus(*app, window, reinterpret_cast<HWND>(wParam)) ? TRUE : FALSE;
        case WM_CLOSE:
            DestroyWindow(window);
            return TRUE;
        case WM_DESTROY:
            PostQuitMessage(0);
            return TRUE;
        case WM_DPICHANGED:
            changeDpi(*app, window, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            // Not marked handled: the dialog manager still lays out the controls and their
            // fonts for the new DPI.
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace tilemark
