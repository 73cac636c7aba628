/*
 * Paints the whole square white first and then only the dark modules, so light modules and the
 * margin need no step of their own.
 */
#include "windows/paint_symbol.h"

#include "render/bmp_writer.h"
#include "windows/render_request.h"

namespace tilemark {

void paintSymbol(HDC dc, const ModuleGrid& grid, int size, int cellSize, int left, int top) {
    const int side = static_cast<int>(pictureSide(size, cellSize, kMarginModules));
    PatBlt(dc, left, top, side, side, WHITENESS);
    // With left 10 and cellSize 3, module 0 starts at 10 + 2 * 3 = 16.
    const int firstLeft = left + kMarginModules * cellSize;
    const int firstTop = top + kMarginModules * cellSize;
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            if (grid.at(x, y) == 0) continue;
            PatBlt(dc, firstLeft + cellSize * x, firstTop + cellSize * y, cellSize, cellSize,
                   BLACKNESS);
        }
    }
}

}  // namespace tilemark
