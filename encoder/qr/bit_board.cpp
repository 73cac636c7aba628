#include "encoder/qr/bit_board.h"

#include <cstring>

namespace tilemark {

namespace {

// Transposes a 64 x 64 bit block in place: bit b of a[k] swaps with bit k of a[b]. Each round
// swaps the off-diagonal quarters of every 2j x 2j sub-block. When only the first `used`
// (32 or 64) lines and bits can be non-zero, the rounds over the empty rest are skipped.
void transpose64(std::uint64_t a[64], int used) {
    std::uint64_t m = used == 64 ? 0x00000000FFFFFFFFull : 0x0000FFFF0000FFFFull;
    for (int j = used / 2; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < used; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k] ^= t << j;
            a[k | j] ^= t;
        }
    }
}

}  // namespace

void clearLines(BitBoard& board, int n) {
    // Lines 0 .. n - 1 lie back to back.
    std::memset(board.line(0), 0, sizeof board.words[0] * static_cast<std::size_t>(n));
}

void clearMargins(BitBoard& board, int n) {
    for (int i = 1; i <= kBoardLinesBefore; ++i) {
        for (int k = 0; k < kLineWords; ++k)
            board.line(-i)[k] = 0;
    }
    for (int i = 0; i < kBoardLinesAfter; ++i) {
        for (int k = 0; k < kLineWords; ++k)
            board.line(n + i)[k] = 0;
    }
}

void transposeBoard(const BitBoard& in, BitBoard& out, int n) {
    const int words = lineWords(n);
    const int used = n <= 32 ? 32 : 64;
    std::uint64_t block[64];
    for (int bx = 0; bx < words; ++bx) {
        for (int by = 0; by < words; ++by) {
            // Lines bx*64 .. of in, word by: the cells (line, bit) of this block.
            for (int k = 0; k < used; ++k) {
                const int i = bx * 64 + k;
                block[k] = i < n ? in.line(i)[by] : 0;
            }
            transpose64(block, used);
            for (int k = 0; k < used; ++k) {
                const int i = by * 64 + k;
                if (i < n) out.line(i)[bx] = block[k];
            }
        }
    }
    clearMargins(out, n);
}

}  // namespace tilemark
