#include "encoder/qr/place_codewords.h"

#include "encoder/module_grid.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tilemark {

namespace {

// The 64 stream bits from bit `offset` on, the first in the top bit; zeros past the last
// codeword (the remainder bits).
std::uint64_t streamBits(const std::uint8_t* codewords, int count, int offset) {
    const int first = offset >> 3;
    std::uint64_t w = 0, next = 0;
    if (first + 9 <= count) {
        std::memcpy(&w, codewords + first, 8);
        if constexpr (std::endian::native == std::endian::little) w = byteSwap(w);
        next = codewords[first + 8];
    } else {
        for (int i = 0; i < 8; ++i)
            w = (w << 8) | (first + i < count ? codewords[first + i] : 0);
        next = first + 8 < count ? codewords[first + 8] : 0;
    }
    const int shift = offset & 7;
    return shift == 0 ? w : (w << shift) | (next >> (8 - shift));
}

std::uint64_t reverseBits(std::uint64_t x) {
    x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
    x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
    return byteSwap(x);
}

// The even-numbered bits of x packed into the low 32 bits, the odd-numbered ones into the
// high 32 (the inverse of a perfect shuffle, five swaps of bit groups).
std::uint64_t unshuffle(std::uint64_t x) {
    std::uint64_t t;
    t = (x ^ (x >> 1)) & 0x2222222222222222ull;
    x ^= t ^ (t << 1);
    t = (x ^ (x >> 2)) & 0x0C0C0C0C0C0C0C0Cull;
    x ^= t ^ (t << 2);
    t = (x ^ (x >> 4)) & 0x00F000F000F000F0ull;
    x ^= t ^ (t << 4);
    t = (x ^ (x >> 8)) & 0x0000FF000000FF00ull;
    x ^= t ^ (t << 8);
    t = (x ^ (x >> 16)) & 0x00000000FFFF0000ull;
    x ^= t ^ (t << 16);
    return x;
}

// ORs the low `count` (<= 64) bits of v into rows base .. base + count - 1 of a column.
void depositRows(std::uint64_t* column, int base, int count, std::uint64_t v) {
    const int k = base >> 6, s = base & 63;
    column[k] |= v << s;
    if (s + count > 64) column[k + 1] |= v >> (64 - s);
}

// Row 6 taken out of a column (the rows below move up one place), and put back as a 0.
void removeRow6(std::uint64_t c[kLineWords]) {
    constexpr std::uint64_t kAbove = (1u << 6) - 1;
    c[0] = (c[0] & kAbove) | ((c[0] >> 1) & ~kAbove) | (c[1] << 63);
    c[1] = (c[1] >> 1) | (c[2] << 63);
    c[2] >>= 1;
}

void insertRow6(std::uint64_t c[kLineWords]) {
    constexpr std::uint64_t kAbove = (1u << 6) - 1;
    c[2] = (c[2] << 1) | (c[1] >> 63);
    c[1] = (c[1] << 1) | (c[0] >> 63);
    c[0] = (c[0] & kAbove) | ((c[0] & ~kAbove) << 1);
}

// A stretch of rows of one column pair in which the same cells of the pair take data.
struct RowRun {
    int first;  // row
    int end;    // one past the last row
    bool right;
    bool left;
};

// A pair whose two columns take data in every row 0 .. rows - 1: 2 x rows stream bits in
// pieces of 32 rows that start on multiples of 32, so that each lands in one half of a word.
// Returns the new stream offset.
int placeWholePair(const std::uint8_t* codewords, int count, int offset, int rows, bool upwards,
                   std::uint64_t* bitR, std::uint64_t* bitL) {
    const int pieces = (rows + 31) / 32;
    for (int i = 0; i < pieces; ++i) {
        // Upwards the top piece comes first and may be short; downwards the bottom one is last.
        const int piece = upwards ? pieces - 1 - i : i;
        const int first = 32 * piece;
        const int height = rows - first < 32 ? rows - first : 32;
        const int bits = 2 * height;
        std::uint64_t w = streamBits(codewords, count, offset) >> (64 - bits);
        offset += bits;
        if (!upwards) w = reverseBits(w) >> (64 - bits);
        const std::uint64_t halves = unshuffle(w);
        const std::uint64_t even = halves & 0xFFFFFFFFull, odd = halves >> 32;
        const int k = first >> 6, shift = first & 63;
        bitR[k] |= (upwards ? odd : even) << shift;
        bitL[k] |= (upwards ? even : odd) << shift;
    }
    return offset;
}

}  // namespace

void placeCodewordBits(EncoderState& state) {
    const int n = state.size;
    const int words = lineWords(n);
    const int totalBytes = state.totalCodewords;
    const std::uint8_t* codewords = state.codewords;
    MaskPlanes& planes = state.planes;
    int offset = 0;  // next stream bit; past the end the stream reads as 0 (remainder bits)
    bool upwards = true;
    RowRun runs[kMaxModules];
    for (int right = n - 1; right > 0; right -= 2) {
        if (right == 6) right = 5;  // column 6 is the vertical timing pattern
        std::uint64_t cellR[kLineWords], cellL[kLineWords];
        for (int k = 0; k < kLineWords; ++k) {
            cellR[k] = k < words ? planes.dataCellColumns.line(right)[k] : 0;
            cellL[k] = k < words ? planes.dataCellColumns.line(right - 1)[k] : 0;
        }
        // Row 6 (the horizontal timing pattern, or a finder's edge) takes no data in any
        // column. Taken out, most pairs become one run of data rows from top to bottom.
        const bool without6 = ((cellR[0] | cellL[0]) & (1u << 6)) == 0;
        const int rowsOfPair = without6 ? n - 1 : n;
        if (without6) {
            removeRow6(cellR);
            removeRow6(cellL);
        }
        const int pairWords = lineWords(rowsOfPair);

        // Split the pair into runs of rows with the same data cells, from the rows where
        // either column changes between data and function.
        int count = 0;
        int start = 0;
        auto cellAt = [](const std::uint64_t* c, int y) {
            return ((c[y >> 6] >> (y & 63)) & 1) != 0;
        };
        for (int k = 0; k < pairWords; ++k) {
            const std::uint64_t carryR = k > 0 ? cellR[k - 1] >> 63 : (cellR[0] & 1);
            const std::uint64_t carryL = k > 0 ? cellL[k - 1] >> 63 : (cellL[0] & 1);
            std::uint64_t change =
                (cellR[k] ^ ((cellR[k] << 1) | carryR)) | (cellL[k] ^ ((cellL[k] << 1) | carryL));
            if (k == pairWords - 1) change &= lastWordCells(rowsOfPair);
            while (change != 0) {
                const int y = 64 * k + std::countr_zero(change);
                change &= change - 1;
                runs[count++] = {start, y, cellAt(cellR, start), cellAt(cellL, start)};
                start = y;
            }
        }
        runs[count++] = {start, rowsOfPair, cellAt(cellR, start), cellAt(cellL, start)};

        std::uint64_t bitR[kLineWords] = {}, bitL[kLineWords] = {};
        if (count == 1 && runs[0].right && runs[0].left) {
            offset = placeWholePair(codewords, totalBytes, offset, rowsOfPair, upwards, bitR, bitL);
            count = 0;  // nothing left for the general case below
        }
        for (int r = 0; r < count; ++r) {
            const RowRun& run = runs[upwards ? count - 1 - r : r];
            const int cells = (run.right ? 1 : 0) + (run.left ? 1 : 0);
            if (cells == 0) continue;
            std::uint64_t* single = run.right ? bitR : bitL;
            // Rows still to fill: low .. high - 1; upwards takes them from the top.
            int low = run.first, high = run.end;
            while (low < high) {
                const int most = cells == 2 ? 32 : 64;
                const int rows = high - low < most ? high - low : most;
                const int bits = rows * cells;
                std::uint64_t w = streamBits(codewords, totalBytes, offset) >> (64 - bits);
                offset += bits;
                // w holds stream bit s at bit bits - 1 - s: the order of rows going up. Going
                // down, reverse it so that stream bit s sits at bit s.
                const int base = upwards ? high - rows : low;
                if (!upwards) w = reverseBits(w) >> (64 - bits);
                if (cells == 2) {
                    // Within a row the right cell comes first: upwards it holds the odd bits,
                    // downwards the even ones.
                    const std::uint64_t halves = unshuffle(w);
                    const std::uint64_t even = halves & 0xFFFFFFFFull, odd = halves >> 32;
                    depositRows(bitR, base, rows, upwards ? odd : even);
                    depositRows(bitL, base, rows, upwards ? even : odd);
                } else {
                    depositRows(single, base, rows, w);
                }
                if (upwards) {
                    high -= rows;
                } else {
                    low += rows;
                }
            }
        }
        if (without6) {
            insertRow6(bitR);
            insertRow6(bitL);
        }
        for (int k = 0; k < words; ++k) {
            planes.dataBitColumns.line(right)[k] = bitR[k];
            planes.dataBitColumns.line(right - 1)[k] = bitL[k];
        }
        upwards = !upwards;
    }
}

}  // namespace tilemark
