// The help window (dialog template 2): fixed texts, closed by its button or a close request.
#pragma once

#include <windows.h>

namespace tilemark {

// Dialog procedure of template 2: TRUE for WM_INITDIALOG only.
INT_PTR CALLBACK helpDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the help window modally over `owner` and returns when it is closed.
void openHelpWindow(HWND owner);

}  // namespace tilemark
