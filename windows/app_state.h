// Everything the program keeps for its one run, owned by the entry point and handed to the
// main window through its creation parameter.
#pragma once

#include <windows.h>

#include "encoder/encoder_state.h"
#include "windows/choose_save_file.h"
#include "windows/image_rect.h"
#include "windows/settings.h"

namespace tilemark {

struct AppState {
    Settings settings;
    EncoderState encoder;  // the one encoder state; every drawing overwrites it
    ImageRect drawn;       // square of the last successful drawing
    bool shown = false;    // the last painting drew the symbol of `settings` from `encoder`
    HWND focus = nullptr;  // the control that had the focus when the window was deactivated
    int notifiedDpi = 0;   // DPI of the last WM_DPICHANGED; 0 until one comes
    // The current directory at start-up; empty when it did not fit.
    wchar_t startDirectory[MAX_PATH] = {};
    wchar_t savePath[kSavePathCapacity] = {};  // the last file chosen in the save dialog
};

}  // namespace tilemark
