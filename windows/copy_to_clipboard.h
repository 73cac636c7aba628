// The clipboard copy: the last drawn symbol as one device-dependent bitmap (CF_BITMAP).
#pragma once

#include <windows.h>

#include "encoder/encoder_state.h"

namespace tilemark {

enum class ClipboardCopy {
    kCopied,
    kNoBitmap,  // no bitmap could be made; the clipboard is as it was
    kRefused,   // the clipboard could not be opened or did not take the bitmap
};

// Makes a bitmap compatible with `window`'s display of grid's size x size symbol at
// `cellSize` pixels per module with its two-module white margin, drawn as the window draws
// it, and hands it to the clipboard, opened with `window` as owner.
ClipboardCopy copySymbolToClipboard(HWND window, const ModuleGrid& grid, int size, int cellSize);

}  // namespace tilemark
