// The zlib stream (RFC 1950 and 1951) of a picture whose rows repeat: each distinct row is
// compressed once, and its repeats cost one back-reference. Made for the filtered rows of a PNG
// picture of a symbol, where each module row is `cell` equal pixel rows and the margin rows are
// all alike. One dynamic Huffman block; the work grows with the distinct rows, not the pixels.
// Portable standard C++: no I/O, no platform calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tilemark {

// `count` consecutive copies of distinct row `row`.
struct RowRun {
    int row;
    long long count;
};

// Appends to `out` the zlib stream of the rows that `runs` lists in order, each `stride` bytes
// long; distinct row i is rows[i * stride .. i * stride + stride - 1]. `tokens` is scratch that
// keeps its size between calls. Throws std::bad_alloc when memory runs out.
void deflateRows(const std::uint8_t* rows, std::size_t stride, const RowRun* runs, int runCount,
                 std::vector<std::uint32_t>& tokens, std::vector<std::uint8_t>& out);

// The CRC-32 of PNG chunks (ISO 3309), continued from `crc` (0 to start).
std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length);

}  // namespace tilemark
