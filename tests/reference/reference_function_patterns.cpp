/*
 * Draws function patterns into state.grid by passing the encoder's shared drawing routines a
 * canvas that writes one cell at a time. Every write replaces the whole cell, so data or mask bits
 * there are lost, and format information can be written again for each mask tried.
 */
#include "tests/reference/reference_function_patterns.h"

#include "encoder/qr/function_patterns.h"

#include "encoder/module_grid.h"
#include "encoder/qr/function_pattern_drawing.h"

namespace tilemark {

namespace {

void setFunction(EncoderState& state, int x, int y, bool dark) {
    state.grid.at(x, y) = dark ? kDarkFunction : kLightFunction;
}

struct GridCanvas {
    EncoderState& state;
    void set(int x, int y, bool dark) { setFunction(state, x, y, dark); }
    void setRun(int x, int y, int count, std::uint32_t dark) {
        // Bit i goes to row y + i, so the lowest bit is the top cell: dark = 0b101 with count 3
        // gives dark, light, dark downwards.
        for (int i = 0; i < count; ++i)
            setFunction(state, x, y + i, (dark >> i) & 1);
    }
    bool isFunction(int x, int y) const { return state.grid.at(x, y) & kFunctionBit; }
};

}  // namespace

void placeFinder(EncoderState& state, int x0, int y0) {
    GridCanvas canvas{state};
    drawFinder(canvas, x0, y0);
}

void placeAlignment(EncoderState& state, int x, int y) {
    GridCanvas canvas{state};
    drawAlignment(canvas, x, y);
}

void writeVersionInfo(EncoderState& state) {
    GridCanvas canvas{state};
    drawVersionInfo(canvas, state.version, state.size);
}

void writeFormatInfo(EncoderState& state, int mask) {
    const std::uint32_t word = formatWord(state.ecLevel, mask);
    for (int k = 0; k < 15; ++k) {
        CellPosition first{}, second{};
        formatCells(state.size, k, first, second);
        const bool dark = (word >> k) & 1;
        setFunction(state, first.x, first.y, dark);
        setFunction(state, second.x, second.y, dark);
    }
    // This module carries none of the 15 format bits and is dark whatever the mask.
    const CellPosition dark = darkModule(state.size);
    setFunction(state, dark.x, dark.y, true);
}

void drawFunctionPatterns(EncoderState& state) {
    GridCanvas canvas{state};
    drawAllFunctionPatterns(canvas, state.version, state.size);
}

}  // namespace tilemark
