/*
 * Subclasses an edit field so that WM_PASTE is checked against the clipboard before the field
 * handles it; other messages pass through.
 */
#include "windows/single_line_paste.h"

#include <commctrl.h>

#include "windows/resources/texts.h"

namespace tilemark {

namespace {

constexpr UINT_PTR kPasteGuard = 1;

// False also when the clipboard cannot be opened or holds no Unicode text; the paste then goes on
// to the field.
bool clipboardTextHasLineBreak(HWND owner) {
    if (!OpenClipboard(owner)) return false;
    bool found = false;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            for (const wchar_t* p = text; *p != L'\0' && !found; ++p)
                found = *p == L'\r' || *p == L'\n';
            GlobalUnlock(data);
        }
    }
    // Closed before the caller shows its message box, which would otherwise hold the clipboard
    // while it waits.
    CloseClipboard();
    return found;
}

LRESULT CALLBACK guardPaste(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                            DWORD_PTR) {
    if (message == WM_PASTE && clipboardTextHasLineBreak(field)) {
        MessageBoxW(GetParent(field), texts::kMultiLinePaste, texts::kInputMistake, MB_OK);
        return 0;
    }
    // The subclass must be removed before the window is gone, and this is the last message it
    // receives.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(field, guardPaste, id);
    return DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace

void refuseMultiLinePaste(HWND field) {
    SetWindowSubclass(field, guardPaste, kPasteGuard, 0);
}

}  // namespace tilemark
