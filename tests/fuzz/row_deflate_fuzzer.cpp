// libFuzzer target for the PNG writer's compressor: any rows repeated in any order.
// Input: bytes 0 and 1 = the row length - 2 (mod 1500, so 2..1501 bytes), byte 2 = the distinct
// rows - 1 (mod 8), then pairs of bytes until byte 3 + 2 * byte 3's value: a run's row (mod the
// distinct rows) and its copies (1..64, or 1..16384 when the top bit is set); the rest fills
// the rows, repeated as needed. It aborts unless zlib inflates the stream, its Adler-32 checked,
// to exactly the rows the runs list.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "render/row_deflate.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t stride = 2 + (static_cast<std::size_t>(data[0]) << 8 | data[1]) % 1500;
    const int distinct = 1 + data[2] % 8;
    const std::size_t pairs = data[3];
    std::size_t at = 4;
    std::vector<tilemark::RowRun> runs;
    for (std::size_t k = 0; k < pairs && at + 1 < size; ++k, at += 2) {
        const long long copies =
            (data[at + 1] & 0x80) != 0 ? 1 + (data[at + 1] & 0x7F) * 129 : 1 + data[at + 1] % 64;
        runs.push_back({data[at] % distinct, copies});
    }
    if (runs.empty()) runs.push_back({0, 1});
    // The largest picture the tool writes is about 18 MB of rows; beyond 32 MB the target
    // would test only the memory of its own copies.
    long long total = 0;
    for (const tilemark::RowRun& run : runs) total += run.count;
    if (total * static_cast<long long>(stride) > (32LL << 20)) return 0;
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(distinct));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = at < size ? data[at + i % (size - at)] : static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> expected;
    for (const tilemark::RowRun& run : runs) {
        for (long long c = 0; c < run.count; ++c)
            expected.insert(expected.end(), rows.begin() + static_cast<long>(run.row * stride),
                            rows.begin() + static_cast<long>((run.row + 1) * stride));
    }
    std::vector<std::uint32_t> tokens;
    std::vector<std::uint8_t> stream;
    tilemark::deflateRows(rows.data(), stride, runs.data(), static_cast<int>(runs.size()), tokens,
                          stream);
    std::vector<std::uint8_t> inflated(expected.size() + 1);
    uLongf length = static_cast<uLongf>(inflated.size());
    FUZZ_CHECK(uncompress(inflated.data(), &length, stream.data(),
                          static_cast<uLong>(stream.size())) == Z_OK);
    FUZZ_CHECK(length == expected.size());
    inflated.resize(length);
    FUZZ_CHECK(inflated == expected);
    return 0;
}
