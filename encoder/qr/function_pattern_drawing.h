// The steps that draw the function patterns, over any canvas that offers
//   void set(int x, int y, bool dark)     marks (x, y) a function module of that colour
//   void setRun(int x, int y, int count, std::uint32_t dark)
//                                         the same for (x, y) .. (x, y + count - 1), count at
//                                         most 32, cell y + i dark where bit i of dark is set
//   bool isFunction(int x, int y) const   whether (x, y) is a function module already
// so that the cell grid and the bit planes of the mask search are drawn by the same steps.
// Within one step no cell is written twice, so a step may write column by column.
#pragma once

#include <cstdint>

#include "encoder/qr/function_patterns.h"
#include "encoder/qr/version_table.h"

namespace tilemark {

// One byte per row, top to bottom; bit (width - 1 - column) set = dark.
inline constexpr std::uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
inline constexpr std::uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// Column j of a square pattern given by rows: bit i set where row i is dark in column j.
template <int kWidth>
constexpr std::uint32_t patternColumn(const std::uint8_t (&rows)[kWidth], int j) {
    std::uint32_t bits = 0;
    for (int i = 0; i < kWidth; ++i)
        bits |= static_cast<std::uint32_t>((rows[i] >> (kWidth - 1 - j)) & 1) << i;
    return bits;
}

template <int kWidth>
struct PatternColumns {
    std::uint32_t bits[kWidth];
};

template <int kWidth>
constexpr PatternColumns<kWidth> patternColumns(const std::uint8_t (&rows)[kWidth]) {
    PatternColumns<kWidth> t{};
    for (int j = 0; j < kWidth; ++j)
        t.bits[j] = patternColumn(rows, j);
    return t;
}

inline constexpr PatternColumns<7> kFinderColumns = patternColumns(kFinderRows);
inline constexpr PatternColumns<5> kAlignmentColumns = patternColumns(kAlignmentRows);

template <class Canvas>
void drawFinder(Canvas& canvas, int x0, int y0) {
    for (int j = 0; j < 7; ++j)
        canvas.setRun(x0 + j, y0, 7, kFinderColumns.bits[j]);
}

template <class Canvas>
void drawAlignment(Canvas& canvas, int x, int y) {
    if (canvas.isFunction(x, y)) return;
    for (int j = 0; j < 5; ++j)
        canvas.setRun(x - 2 + j, y - 2, 5, kAlignmentColumns.bits[j]);
}

template <class Canvas>
void drawVersionInfo(Canvas& canvas, int version, int n) {
    if (version < 7) return;
    // Bit 3i + j of the word goes to (i, n - 11 + j) above the bottom-left finder and to
    // (n - 11 + j, i) left of the top-right finder.
    const std::uint32_t word = versionWord(version);
    for (int i = 0; i < 6; ++i)
        canvas.setRun(i, n - 11, 3, (word >> (3 * i)) & 7);
    for (int j = 0; j < 3; ++j) {
        std::uint32_t column = 0;
        for (int i = 0; i < 6; ++i)
            column |= ((word >> (3 * i + j)) & 1) << i;
        canvas.setRun(n - 11 + j, 0, 6, column);
    }
}

// Finders, separators, format reservation, version information, alignment, timing, in this
// order: the order decides which pattern wins where two meet.
template <class Canvas>
void drawAllFunctionPatterns(Canvas& canvas, int version, int n) {
    drawFinder(canvas, 0, 0);
    drawFinder(canvas, n - 7, 0);
    drawFinder(canvas, 0, n - 7);

    // Separators, light.
    canvas.setRun(7, 0, 8, 0);
    canvas.setRun(n - 8, 0, 8, 0);
    canvas.setRun(7, n - 8, 8, 0);
    for (int i = 0; i < 8; ++i) {
        canvas.set(i, 7, false);
        canvas.set(n - 8 + i, 7, false);
        canvas.set(i, n - 8, false);
    }

    // Reserved for the format information, so no data lands there.
    canvas.setRun(8, 0, 9, 0);
    canvas.setRun(8, n - 8, 8, 0);
    for (int i = 0; i <= 8; ++i)
        canvas.set(i, 8, false);
    for (int i = 0; i < 8; ++i)
        canvas.set(n - 8 + i, 8, false);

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

    // Timing, dark on even coordinates: along row 6, and down column 6 in runs of 32.
    for (int i = 8; i <= n - 9; ++i)
        canvas.set(i, 6, i % 2 == 0);
    for (int i = 8; i <= n - 9; i += 32) {
        const int count = n - 8 - i < 32 ? n - 8 - i : 32;
        canvas.setRun(6, i, count, 0x55555555u);  // i is even: bits 0, 2, 4, ... dark
    }
}

}  // namespace tilemark
