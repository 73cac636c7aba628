// The steps that draw the function patterns, over any canvas that offers
//   void set(int x, int y, bool dark)     marks (x, y) a function module of that colour
//   bool isFunction(int x, int y) const   whether (x, y) is a function module already
// so that the cell grid and the bit planes of the mask search are drawn by the same steps.
#pragma once

#include <cstdint>

#include "encoder/function_patterns.h"
#include "encoder/version_table.h"

namespace tilemark {

// One byte per row, top to bottom; bit (width - 1 - column) set = dark.
inline constexpr std::uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
inline constexpr std::uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

template <class Canvas>
void drawFinder(Canvas& canvas, int x0, int y0) {
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j)
            canvas.set(x0 + j, y0 + i, (kFinderRows[i] >> (6 - j)) & 1);
    }
}

template <class Canvas>
void drawAlignment(Canvas& canvas, int x, int y) {
    if (canvas.isFunction(x, y)) return;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j)
            canvas.set(x - 2 + j, y - 2 + i, (kAlignmentRows[i] >> (4 - j)) & 1);
    }
}

template <class Canvas>
void drawVersionInfo(Canvas& canvas, int version, int n) {
    if (version < 7) return;
    const std::uint32_t word = versionWord(version);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 3; ++j) {
            bool dark = (word >> (3 * i + j)) & 1;
            canvas.set(i, n - 11 + j, dark);  // above the bottom-left finder
            canvas.set(n - 11 + j, i, dark);  // left of the top-right finder
        }
    }
}

// Finders, separators, format reservation, version information, alignment, timing, in this
// order: the order decides which pattern wins where two meet.
template <class Canvas>
void drawAllFunctionPatterns(Canvas& canvas, int version, int n) {
    drawFinder(canvas, 0, 0);
    drawFinder(canvas, n - 7, 0);
    drawFinder(canvas, 0, n - 7);

    for (int i = 0; i < 8; ++i) {
        canvas.set(7, i, false);
        canvas.set(i, 7, false);
        canvas.set(n - 8 + i, 7, false);
        canvas.set(n - 8, i, false);
        canvas.set(7, n - 8 + i, false);
        canvas.set(i, n - 8, false);
    }

    // Reserved for the format information, so no data lands there.
    for (int i = 0; i <= 8; ++i) {
        canvas.set(8, i, false);
        canvas.set(i, 8, false);
    }
    for (int i = 0; i < 8; ++i) {
        canvas.set(8, n - 8 + i, false);
        canvas.set(n - 8 + i, 8, false);
    }

    drawVersionInfo(canvas, version, n);

    // Before the timing patterns exist, the centre test skips exactly the two candidates
    // that fall inside a finder.
    const VersionRecord& record = versionTable[version];
    const int k = record.alignmentCount;
    const int* A = record.alignmentCoords;
    for (int i = 0; i < k; ++i) {
        drawAlignment(canvas, A[i], 6);
        drawAlignment(canvas, 6, A[i]);
        for (int j = 0; j < k; ++j)
            drawAlignment(canvas, A[i], A[j]);
    }

    for (int i = 8; i <= n - 9; ++i) {
        canvas.set(i, 6, i % 2 == 0);
        canvas.set(6, i, i % 2 == 0);
    }
}

}  // namespace tilemark
