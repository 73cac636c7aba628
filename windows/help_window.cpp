/*
 * Runs the help dialog modally: openHelpWindow returns only after helpDialogProc has called
 * EndDialog, for a close request or for one of the closing commands.
 */
#include "windows/help_window.h"

#include "windows/resources/resource.h"

namespace tilemark {

INT_PTR CALLBACK helpDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // Draws nothing; the pair marks the update region as painted.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            break;
        }
        case WM_CLOSE:
            EndDialog(window, 1);
            break;
        case WM_COMMAND:
            // Esc arrives as IDCANCEL; Enter on the button, not a default one, as IDOK.
            if (LOWORD(wParam) == IDC_HELP_CLOSE || LOWORD(wParam) == IDOK ||
                LOWORD(wParam) == IDCANCEL) {
                EndDialog(window, 1);
            }
            break;
        default:
            break;
    }
    // Also reached after EndDialog, which only marks the dialog for closing: it goes once this
    // procedure has returned.
    return FALSE;
}

void openHelpWindow(HWND owner) {
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_HELP), owner, helpDialogProc,
                    0);
}

}  // namespace tilemark
