/*
 * Draws the fixed patterns of a symbol into the cell grid as function modules.
 * drawFunctionPatterns needs state.version and a matching state.size, and its later steps
 * overwrite cells of earlier ones, so their order matters. It only reserves the format cells as
 * light; writeFormatInfo fills them for a given mask and must run afterwards, or its bits would be
 * wiped.
 */
#include "encoder/function_patterns.h"

#include "encoder/module_grid.h"
#include "encoder/version_table.h"

namespace tilemark {

namespace {

// One byte per row, top to bottom; bit (width - 1 - column) set = dark.
constexpr std::uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
constexpr std::uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

void setFunction(EncoderState& state, int x, int y, bool dark) {
    state.grid.at(x, y) = dark ? kDarkFunction : kLightFunction;
}

}  // namespace

void placeFinder(EncoderState& state, int x0, int y0) {
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j)
            setFunction(state, x0 + j, y0 + i, (kFinderRows[i] >> (6 - j)) & 1);
    }
}

void placeAlignment(EncoderState& state, int x, int y) {
    // Only the centre is tested; a pattern whose outer cells meet other function modules is still
    // drawn over them.
    if (state.grid.at(x, y) & kFunctionBit) return;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            setFunction(state, x - 2 + j, y - 2 + i, (kAlignmentRows[i] >> (4 - j)) & 1);
        }
    }
}

void writeVersionInfo(EncoderState& state) {
    if (state.version < 7) return;
    const int n = state.size;
    const std::uint32_t word = versionWord(state.version);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Each bit goes to two mirrored cells: bit 17, with i = 5 and j = 2, lands at (5, n -
            // 9) and (n - 9, 5).
            bool dark = (word >> (3 * i + j)) & 1;
            setFunction(state, i, n - 11 + j, dark);  // above the bottom-left finder
            setFunction(state, n - 11 + j, i, dark);  // left of the top-right finder
        }
    }
}

void writeFormatInfo(EncoderState& state, int mask) {
    const int n = state.size;
    const std::uint32_t word = formatWord(state.ecLevel, mask);
    auto bit = [word](int k) { return ((word >> k) & 1) != 0; };
    for (int k = 0; k <= 5; ++k) {
        setFunction(state, 8, k, bit(k));
        setFunction(state, n - 1 - k, 8, bit(k));
    }
    // Bits 6 to 8 are placed singly because the first copy turns the corner here and must step
    // over the timing patterns in row 6 and column 6: bit 5 is at (8, 5), bit 6 at (8, 7).
    setFunction(state, 8, 7, bit(6));
    setFunction(state, n - 7, 8, bit(6));
    setFunction(state, 8, 8, bit(7));
    setFunction(state, n - 8, 8, bit(7));
    setFunction(state, 7, 8, bit(8));
    setFunction(state, 8, n - 7, bit(8));
    for (int k = 9; k <= 14; ++k) {
        setFunction(state, 14 - k, 8, bit(k));
        setFunction(state, 8, n - 15 + k, bit(k));
    }
    // Carries no format bit: this module is dark whatever the level and mask, though
    // drawFunctionPatterns leaves it light.
    setFunction(state, 8, n - 8, true);
}

void drawFunctionPatterns(EncoderState& state) {
    const int n = state.size;
    placeFinder(state, 0, 0);
    placeFinder(state, n - 7, 0);
    placeFinder(state, 0, n - 7);

    for (int i = 0; i < 8; ++i) {
        setFunction(state, 7, i, false);
        setFunction(state, i, 7, false);
        setFunction(state, n - 8 + i, 7, false);
        setFunction(state, n - 8, i, false);
        setFunction(state, 7, n - 8 + i, false);
        setFunction(state, i, n - 8, false);
    }

    // Reserved for the format information, so no data lands there.
    for (int i = 0; i <= 8; ++i) {
        setFunction(state, 8, i, false);
        setFunction(state, i, 8, false);
    }
    for (int i = 0; i < 8; ++i) {
        setFunction(state, 8, n - 8 + i, false);
        setFunction(state, n - 8 + i, 8, false);
    }

    writeVersionInfo(state);

    // Before the timing patterns exist, the centre test skips exactly the two candidates
    // that fall inside a finder.
    const VersionRecord& record = versionTable[state.version];
    const int k = record.alignmentCount;
    const int* A = record.alignmentCoords;
    for (int i = 0; i < k; ++i) {
        placeAlignment(state, A[i], 6);
        placeAlignment(state, 6, A[i]);
        for (int j = 0; j < k; ++j)
            placeAlignment(state, A[i], A[j]);
    }

    // Must follow the alignment loop: with row 6 and column 6 already marked as function modules,
    // placeAlignment would skip every pattern centred on them. The run stops at n - 9 because n -
    // 8 is the separator.
    for (int i = 8; i <= n - 9; ++i) {
        setFunction(state, i, 6, i % 2 == 0);
        setFunction(state, 6, i, i % 2 == 0);
    }
}

}  // namespace tilemark
