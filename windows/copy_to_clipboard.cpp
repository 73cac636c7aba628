/*
 * Finishes the drawing in an off-screen bitmap before the clipboard is opened, so other programs
 * are not kept from it meanwhile.
 */
#include "windows/copy_to_clipboard.h"

#include "render/bmp_writer.h"
#include "windows/paint_symbol.h"
#include "windows/render_request.h"

namespace tilemark {

namespace {

// The picture as a bitmap selected into no context, or nullptr.
HBITMAP drawBitmap(HWND window, const ModuleGrid& grid, int size, int cellSize) {
    const int side = static_cast<int>(pictureSide(size, cellSize, kMarginModules));
    const HDC windowDc = GetDC(window);
    const HDC memory = CreateCompatibleDC(windowDc);
    // Made from the window's context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would be monochrome too.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(windowDc, side, side) : nullptr;
    if (bitmap != nullptr) {
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        paintSymbol(memory, grid, size, cellSize, 0, 0);
        // The bitmap must be out of the context before the clipboard gets it or DeleteObject frees
        // it.
        SelectObject(memory, previous);
    }
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return bitmap;
}

}  // namespace

ClipboardCopy copySymbolToClipboard(HWND window, const ModuleGrid& grid, int size, int cellSize) {
    const HBITMAP bitmap = drawBitmap(window, grid, size, cellSize);
    if (bitmap == nullptr) return ClipboardCopy::kNoBitmap;
    bool taken = false;
    if (OpenClipboard(window)) {
        // Drops the earlier content in every format and makes `window` the owner, which
        // SetClipboardData relies on.
        EmptyClipboard();
        taken = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
        CloseClipboard();
    }
    // Once taken, the bitmap belongs to the clipboard.
    if (!taken) DeleteObject(bitmap);
    return taken ? ClipboardCopy::kCopied : ClipboardCopy::kRefused;
}

}  // namespace tilemark
