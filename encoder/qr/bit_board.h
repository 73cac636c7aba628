// The grid as bit planes for the mask search: one 64-bit word per 64 cells of a line.
// A board holds lines of one direction (columns: bit y of a column; rows: bit x of a row).
// Penalty windows look up to four lines back and ten ahead, so the board keeps zero lines
// around the symbol: the cells outside count as light.
#pragma once

#include <cstdint>

#include "encoder/encoder_limits.h"

namespace tilemark {

inline constexpr int kLineWords = (kMaxModules + 63) / 64;  // 3 words for 177 cells
inline constexpr int kBoardLinesBefore = 4;
inline constexpr int kBoardLinesAfter = 4;

// Words of a line of n cells.
constexpr int lineWords(int n) {
    return (n + 63) / 64;
}

// Bits of the last word of a line of n cells that lie inside the symbol.
constexpr std::uint64_t lastWordCells(int n) {
    return (n % 64) == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n % 64)) - 1;
}

struct BitBoard {
    std::uint64_t words[kBoardLinesBefore + kMaxModules + kBoardLinesAfter][kLineWords];

    // Line i may be -4..n+3; lines outside 0..n-1 are kept zero by clearMargins.
    std::uint64_t* line(int i) { return words[i + kBoardLinesBefore]; }
    const std::uint64_t* line(int i) const { return words[i + kBoardLinesBefore]; }

    bool get(int i, int p) const { return (line(i)[p >> 6] >> (p & 63)) & 1; }
    void set(int i, int p) { line(i)[p >> 6] |= std::uint64_t{1} << (p & 63); }
};

// The bytes of v in reverse order (compilers turn this into one instruction).
constexpr std::uint64_t byteSwap(std::uint64_t v) {
    return (v >> 56) | ((v >> 40) & 0xFF00) | ((v >> 24) & 0xFF0000) | ((v >> 8) & 0xFF000000) |
           ((v << 8) & 0xFF00000000) | ((v << 24) & 0xFF0000000000) |
           ((v << 40) & 0xFF000000000000) | (v << 56);
}

// Zeroes lines 0..n-1 of a board for n cells per line.
void clearLines(BitBoard& board, int n);

// Zeroes the four lines before 0 and the four after n - 1.
void clearMargins(BitBoard& board, int n);

// out = the transpose of in over n x n cells: bit p of line i of out is bit i of line p of in.
// Bits at or beyond n of every line of in must be 0; out's margins are cleared too.
void transposeBoard(const BitBoard& in, BitBoard& out, int n);

}  // namespace tilemark
