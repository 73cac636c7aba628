#include "windows/render_symbol.h"

#include <cstring>

#include "encoder/encoder.h"
#include "render/bmp_writer.h"
#include "windows/paint_symbol.h"
#include "windows/render_request.h"
#include "windows/resources/texts.h"
#include "windows/symbol_layout.h"

namespace tilemark {

namespace {
constexpr int kTextBufferSize = 256;
}

int renderSymbol(EncoderState& state, ImageRect& drawn, HWND window, HDC dc, int dpi, int ecLevel,
                 int cellSize, int version, int allowLarger, int maskChoice, const char* text,
                 int length) {
    // A terminated copy, so the encoder never reads past what the caller handed in.
    char work[kTextBufferSize] = {};
    if (length < 0) length = 0;
    if (length > kTextBufferSize - 1) length = kTextBufferSize - 1;
    std::memcpy(work, text, static_cast<std::size_t>(length));

    const RenderRequest request = normaliseRequest(ecLevel, cellSize, version, maskChoice);
    if (generateSymbol(state, request.ecLevel, request.version, allowLarger, request.mask, work,
                       static_cast<int>(std::strlen(work))) == 0) {
        MessageBoxW(window, texts::kGenerationFailed, texts::kSettingsMistake, MB_OK);
        return 0;
    }

    // On screen the picture is scaled like the rest of the window; the saved and copied
    // picture keeps the chosen cell size.
    const SymbolPlace place = placeSymbol(request.cellSize, dpi);
    const int side = static_cast<int>(pictureSide(state.size, place.modulePixels, kMarginModules));
    drawn = ImageRect{place.left, place.top, side, side, request.cellSize};
    paintSymbol(dc, state.grid, state.size, place.modulePixels, place.left, place.top);
    return 1;
}

}  // namespace tilemark
