// Portable standard C++: no heap allocation, no exceptions, no I/O, no platform calls.
#include "encoder/rmqr/rmqr_grid.h"

#include <cstring>

#include "encoder/module_grid.h"
#include "encoder/rmqr/rmqr_tables.h"

namespace tilemark {

namespace {

// Column x, row y, as everywhere in the grid.
void setFunction(ModuleGrid& grid, int x, int y, bool dark) {
    grid.at(x, y) = dark ? kDarkFunction : kLightFunction;
}

// Concentric square rings around (cx, cy) out to `radius`; ring d is dark where `darkRing`
// says so.
void drawRings(ModuleGrid& grid, int cx, int cy, int radius, bool (*darkRing)(int)) {
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
            setFunction(grid, cx + dx, cy + dy, darkRing(ax > ay ? ax : ay));
        }
    }
}

// The cells of format bit k (0..17), beside the finder pattern and beside the sub-finder
// pattern: five rows by three columns, bit 0 at the top left and filled down each column,
// then three cells more (a column to the right of the first block, a row above the second).
CellPosition finderFormatCell(int k) {
    return k < 15 ? CellPosition{8 + k / 5, 1 + k % 5} : CellPosition{11, 1 + k - 15};
}
CellPosition subFinderFormatCell(int k, int height, int width) {
    return k < 15 ? CellPosition{width - 8 + k / 5, height - 6 + k % 5}
                  : CellPosition{width - 5 + k - 15, height - 6};
}

// Later patterns overwrite earlier ones where they meet: the timing lines run under
// everything, and the finder with its separator is drawn last.
void drawFunctionPatterns(ModuleGrid& grid, const RmqrVersionRecord& record) {
    const int h = record.height, w = record.width;
    // Timing along the top and bottom edges, and down both side edges and every alignment
    // column: dark on even positions.
    for (int x = 0; x < w; ++x) {
        setFunction(grid, x, 0, x % 2 == 0);
        setFunction(grid, x, h - 1, x % 2 == 0);
    }
    const auto timingColumn = [&](int x) {
        for (int y = 1; y < h - 1; ++y)
            setFunction(grid, x, y, y % 2 == 0);
    };
    timingColumn(0);
    timingColumn(w - 1);
    for (int a = 0; a < record.alignmentCount; ++a) {
        const int c = record.alignmentColumns[a];
        timingColumn(c);
        const auto ring = [](int d) { return d == 1; };
        drawRings(grid, c, 1, 1, ring);
        drawRings(grid, c, h - 2, 1, ring);
    }
    // Corner finder patterns: three dark cells along the edge, the next cell inwards on the
    // other edge dark and the one beside it light.
    for (int x = w - 3; x < w; ++x)
        setFunction(grid, x, 0, true);
    setFunction(grid, w - 2, 1, false);
    setFunction(grid, w - 1, 1, true);
    for (int x = 0; x < 3; ++x)
        setFunction(grid, x, h - 1, true);
    setFunction(grid, 0, h - 2, true);
    setFunction(grid, 1, h - 2, false);
    // Sub-finder pattern in the bottom right corner: dark, light, dark centre.
    drawRings(grid, w - 3, h - 3, 2, [](int d) { return d != 1; });
    // Finder pattern with its separator: light on the right and, below row 7, underneath.
    drawRings(grid, 3, 3, 3, [](int d) { return d != 2; });
    for (int y = 0; y < 8 && y < h; ++y)
        setFunction(grid, 7, y, false);
    if (h > 7) {
        for (int x = 0; x < 8; ++x)
            setFunction(grid, x, 7, false);
    }
    // Both format copies are reserved here and written once the data is masked.
    for (int k = 0; k < 18; ++k) {
        const CellPosition a = finderFormatCell(k);
        const CellPosition b = subFinderFormatCell(k, h, w);
        setFunction(grid, a.x, a.y, false);
        setFunction(grid, b.x, b.y, false);
    }
}

// The codeword bits, most significant first, up and down two-column strips from the right;
// the right edge is timing and sub-finder, so the first strip is columns w - 2 and w - 3.
// Cells left over after the last codeword stay light before masking.
void placeCodewords(ModuleGrid& grid, const RmqrVersionRecord& record,
                    const std::uint8_t* codewords, int count) {
    const int h = record.height, w = record.width;
    int bit = 0;
    const int bits = count * 8;
    bool upwards = true;
    for (int right = w - 2; right >= 1; right -= 2) {
        for (int step = 0; step < h; ++step) {
            const int y = upwards ? h - 1 - step : step;
            for (int x = right; x >= right - 1; --x) {
                if ((grid.at(x, y) & kFunctionBit) != 0) continue;
                const bool dark = bit < bits && ((codewords[bit / 8] >> (7 - bit % 8)) & 1) != 0;
                grid.at(x, y) = dark ? kDataBit : 0;
                ++bit;
            }
        }
        upwards = !upwards;
    }
}

}  // namespace

void buildRmqrGrid(EncoderState& state, int version, int rmqrLevel) {
    const RmqrVersionRecord& record = rmqrVersionTable[version - 1];
    ModuleGrid& grid = state.grid;
    std::memset(grid.cells, 0, sizeof grid.cells);
    drawFunctionPatterns(grid, record);
    placeCodewords(grid, record, state.codewords, state.totalCodewords);
    for (int x = 0; x < record.width; ++x) {
        for (int y = 0; y < record.height; ++y) {
            std::uint8_t& cell = grid.at(x, y);
            if ((cell & kFunctionBit) != 0) {
                cell = (cell & kDarkFunctionBit) != 0 ? 1 : 0;
            } else {
                cell = static_cast<std::uint8_t>(((cell & kDataBit) != 0) != rmqrMaskInverts(y, x));
            }
        }
    }
    const std::uint32_t format = rmqrFormatBits(rmqrLevel, version);
    const std::uint32_t nearFinder = format ^ kRmqrFinderFormatMask;
    const std::uint32_t nearSubFinder = format ^ kRmqrSubFinderFormatMask;
    for (int k = 0; k < 18; ++k) {
        const CellPosition a = finderFormatCell(k);
        const CellPosition b = subFinderFormatCell(k, record.height, record.width);
        grid.at(a.x, a.y) = static_cast<std::uint8_t>((nearFinder >> k) & 1);
        grid.at(b.x, b.y) = static_cast<std::uint8_t>((nearSubFinder >> k) & 1);
    }
}

}  // namespace tilemark
