// Drawing the user's symbol on the main window: settings into range, generation, painting.
#pragma once

#include <windows.h>

#include "encoder/encoder_state.h"
#include "windows/image_rect.h"

namespace tilemark {

// Generates the symbol for the settings (any values; see normaliseRequest) and `length`
// bytes of Shift_JIS `text` (at most 255) into `state`, and paints it on `dc`, a context of
// `window`'s client area shown at `dpi`, placed and scaled as placeSymbol says; `drawn` then
// holds the square and the chosen cell size. On a failed generation a message box owned by
// `window` says so, nothing is painted and `drawn` keeps its values. Returns 1 after
// painting, 0 after a failure.
int renderSymbol(EncoderState& state, ImageRect& drawn, HWND window, HDC dc, int dpi, int ecLevel,
                 int cellSize, int version, int allowLarger, int maskChoice, const char* text,
                 int length);

}  // namespace tilemark
