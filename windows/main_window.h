// The main window (dialog template 1): painting the symbol and the commands of its buttons.
#pragma once

#include <windows.h>

namespace tilemark {

// Dialog procedure of template 1. The creation parameter is the run's AppState.
// Returns TRUE for the messages it handles, FALSE for all others.
INT_PTR CALLBACK mainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tilemark
