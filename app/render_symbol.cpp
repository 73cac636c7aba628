/*
 * Draws one symbol: the text is cut to a fixed buffer, the settings pass through normaliseRequest,
 * the encoder fills `state`, and the grid in `state` is painted at the fixed corner. `drawn` is
 * written between encoding and painting, from the same size and cell size that the painting uses,
 * so the two must change together.
 */
#include "render_symbol.h"

#include <cstring>

#include "paint_symbol.h"
#include "render_request.h"
#include "encoder.h"
#include "bmp_writer.h"
#include "texts.h"

namespace tilemark {

namespace {
constexpr int kTextBufferSize = 256;
}

int renderSymbol(EncoderState& state, ImageRect& drawn, HWND window, HDC dc, int ecLevel,
                 int cellSize, int version, int allowLarger, int maskChoice, const char* text,
                 int length) {
    // A terminated copy, so the encoder never reads past what the caller handed in.
    char work[kTextBufferSize] = {};
    if (length < 0) length = 0;
    // One byte stays free for the terminator: a length of 300 becomes 255.
    if (length > kTextBufferSize - 1) length = kTextBufferSize - 1;
    std::memcpy(work, text, static_cast<std::size_t>(length));

    const RenderRequest request = normaliseRequest(ecLevel, cellSize, version, maskChoice);
    if (generateSymbol(state, request.ecLevel, request.version, allowLarger, request.mask, work,
                       static_cast<int>(std::strlen(work))) == 0) {
        MessageBoxW(window, texts::kGenerationFailed, texts::kSettingsMistake, MB_OK);
        return 0;
    }

    // For 21 modules at cell size 4 the side is 4 * (21 + 4) = 100 pixels.
    const int side = static_cast<int>(pictureSide(state.size, request.cellSize, kMarginModules));
    drawn = ImageRect{kSymbolLeft, kSymbolTop, side, side};
    paintSymbol(dc, state.grid, state.size, request.cellSize, kSymbolLeft, kSymbolTop);
    return 1;
}

}  // namespace tilemark
