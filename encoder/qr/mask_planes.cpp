#include "encoder/qr/mask_planes.h"

#include <bit>
#include <cstring>

#include "encoder/module_grid.h"
#include "encoder/qr/function_pattern_drawing.h"
#include "encoder/qr/function_patterns.h"
#include "encoder/qr/mask_pattern_words.h"

namespace tilemark {

namespace {

// Eight cells of a column, low address first, from one word (byte i = cell i).
inline void storeCells(std::uint8_t* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = byteSwap(v);
    std::memcpy(p, &v, 8);
}

struct ExpandTable {
    std::uint64_t bytes[256];  // bit j of the index -> byte j = 1
};

constexpr ExpandTable makeExpandTable() {
    ExpandTable t{};
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 8; ++j) {
            if ((i >> j) & 1) t.bytes[i] |= std::uint64_t{1} << (8 * j);
        }
    }
    return t;
}

constexpr ExpandTable expandTable = makeExpandTable();

void setFormatBits(EncoderState& state, int m, bool withRows) {
    MaskPlanes& planes = state.planes;
    const std::uint32_t word = formatWord(state.ecLevel, m);
    for (int k = 0; k < 15; ++k) {
        if (!((word >> k) & 1)) continue;
        const CellPosition first = planes.formatFirst[k], second = planes.formatSecond[k];
        planes.darkColumns.set(first.x, first.y);
        planes.darkColumns.set(second.x, second.y);
        if (withRows) {
            planes.darkRows.set(first.y, first.x);
            planes.darkRows.set(second.y, second.x);
        }
    }
    const CellPosition dark = darkModule(state.size);
    planes.darkColumns.set(dark.x, dark.y);
    if (withRows) planes.darkRows.set(dark.y, dark.x);
}

// Marks cell p of `line` a function module of that colour.
void setFunctionCell(BitBoard& function, BitBoard& dark, int line, int p, bool isDark) {
    const std::uint64_t bit = std::uint64_t{1} << (p & 63);
    function.line(line)[p >> 6] |= bit;
    if (isDark) {
        dark.line(line)[p >> 6] |= bit;
    } else {
        dark.line(line)[p >> 6] &= ~bit;
    }
}

// Function modules drawn straight into bit planes (bit y of column x).
struct PlaneCanvas {
    BitBoard& function;
    BitBoard& dark;
    void set(int x, int y, bool isDark) { setFunctionCell(function, dark, x, y, isDark); }
    void setRun(int x, int y, int count, std::uint32_t bits) {
        const std::uint64_t cells = (std::uint64_t{1} << count) - 1;
        const std::uint64_t darkCells = bits & cells;
        const int k = y >> 6, s = y & 63;
        std::uint64_t* f = function.line(x);
        std::uint64_t* d = dark.line(x);
        f[k] |= cells << s;
        d[k] = (d[k] & ~(cells << s)) | (darkCells << s);
        if (s + count > 64) {
            f[k + 1] |= cells >> (64 - s);
            d[k + 1] = (d[k + 1] & ~(cells >> (64 - s))) | (darkCells >> (64 - s));
        }
    }
    bool isFunction(int x, int y) const { return function.get(x, y); }
};

// The same drawn into row planes (bit x of row y).
struct RowPlaneCanvas {
    BitBoard& function;
    BitBoard& dark;
    void set(int x, int y, bool isDark) { setFunctionCell(function, dark, y, x, isDark); }
    void setRun(int x, int y, int count, std::uint32_t bits) {
        for (int i = 0; i < count; ++i)
            set(x, y + i, (bits >> i) & 1);
    }
    bool isFunction(int x, int y) const { return function.get(y, x); }
};

// Turns a plane of function modules into the plane of data cells, lines 0 .. n - 1 only.
void invertWithinSquare(BitBoard& board, int n) {
    const int words = lineWords(n);
    for (int i = 0; i < n; ++i) {
        std::uint64_t* line = board.line(i);
        for (int k = 0; k < words; ++k) {
            const std::uint64_t inside = k == words - 1 ? lastWordCells(n) : ~std::uint64_t{0};
            line[k] = ~line[k] & inside;
        }
    }
}

// out = dark function modules | (data cells & (data bits ^ mask)), for lines 0 .. n - 1; the
// mask's words repeat every kPeriod lines.
template <int kPeriod>
void composeLines(const std::uint64_t (&pattern)[kPeriod][kLineWords], const BitBoard& cell,
                  const BitBoard& bit, const BitBoard& darkFunction, BitBoard& out, int n) {
    const int words = lineWords(n);
    for (int i = 0, phase = 0; i < n; ++i, phase = phase == kPeriod - 1 ? 0 : phase + 1) {
        const std::uint64_t* c = cell.line(i);
        const std::uint64_t* b = bit.line(i);
        const std::uint64_t* f = darkFunction.line(i);
        std::uint64_t* o = out.line(i);
        for (int k = 0; k < words; ++k)
            o[k] = f[k] | (c[k] & (b[k] ^ pattern[phase][k]));
    }
}

}  // namespace

void drawFunctionPlanes(EncoderState& state) {
    MaskPlanes& planes = state.planes;
    const int n = state.size;
    clearLines(planes.dataCellColumns, n);
    clearLines(planes.darkFunctionColumns, n);
    clearLines(planes.dataBitColumns, n);
    // dataCellColumns holds the function modules while drawing, and is inverted after.
    PlaneCanvas canvas{planes.dataCellColumns, planes.darkFunctionColumns};
    drawAllFunctionPatterns(canvas, state.version, n);
    invertWithinSquare(planes.dataCellColumns, n);
    clearMargins(planes.dataCellColumns, n);
    clearMargins(planes.darkFunctionColumns, n);
    clearMargins(planes.dataBitColumns, n);
    // The candidates are composed over lines 0 .. n - 1 only; their margins stay clear.
    clearMargins(planes.darkColumns, n);
    clearMargins(planes.darkRows, n);
    for (int k = 0; k < 15; ++k)
        formatCells(n, k, planes.formatFirst[k], planes.formatSecond[k]);
}

void buildRowPlanes(EncoderState& state) {
    MaskPlanes& planes = state.planes;
    const int n = state.size;
    // The function modules are drawn again, across: cheaper than turning two planes over.
    clearLines(planes.dataCellRows, n);
    clearLines(planes.darkFunctionRows, n);
    RowPlaneCanvas canvas{planes.dataCellRows, planes.darkFunctionRows};
    drawAllFunctionPatterns(canvas, state.version, n);
    invertWithinSquare(planes.dataCellRows, n);
    clearMargins(planes.dataCellRows, n);
    clearMargins(planes.darkFunctionRows, n);
    transposeBoard(planes.dataBitColumns, planes.dataBitRows, n);
}

void composeCandidate(EncoderState& state, int m, bool withRows) {
    MaskPlanes& planes = state.planes;
    const int n = state.size;
    composeLines(maskPatternWords.column[m], planes.dataCellColumns, planes.dataBitColumns,
                 planes.darkFunctionColumns, planes.darkColumns, n);
    if (withRows) {
        composeLines(maskPatternWords.row[m], planes.dataCellRows, planes.dataBitRows,
                     planes.darkFunctionRows, planes.darkRows, n);
    }
    setFormatBits(state, m, withRows);
}

void storeCandidate(EncoderState& state) {
    const int n = state.size;
    // Whole groups of eight cells; cells from n on lie outside the symbol and their bits are
    // 0, as those cells must be. Only version 40 has a last group of one cell.
    const int groups = n / 8;
    for (int x = 0; x < n; ++x) {
        std::uint8_t* column = &state.grid.cells[x * kMaxModules];
        const std::uint64_t* dark = state.planes.darkColumns.line(x);
        std::uint64_t word = dark[0];
        for (int g = 0; g < groups; ++g) {
            if ((g & 7) == 0) word = dark[g >> 3];
            storeCells(column + 8 * g, expandTable.bytes[word & 0xFF]);
            word >>= 8;
        }
        if (n % 8 != 0) {
            if ((groups & 7) == 0) word = dark[groups >> 3];
            const std::uint64_t bytes = expandTable.bytes[word & 0xFF];
            if (8 * groups + 8 <= kMaxModules) {
                storeCells(column + 8 * groups, bytes);
            } else {
                column[8 * groups] = static_cast<std::uint8_t>(bytes);
            }
        }
    }
}

}  // namespace tilemark
