#include "text/cp932.h"

#include "text/cp932_table.h"

namespace tilemark::text {

namespace {

// Codes that Windows reads but writes with another code: NEC's row 13 copies of JIS X 0208
// symbols, NEC's copies of IBM's extensions (rows 0xED-0xEE) and IBM's copies of NEC's. Each
// run: its first code, the code written instead of that one, and how many pairs follow, both
// in code order.
struct DuplicateRun {
    std::uint16_t first;
    std::uint16_t written;
    int count;
};
// clang-format off
constexpr DuplicateRun kDuplicateRuns[] = {
    {0x8790, 0x81E0, 1},
    {0x8791, 0x81DF, 1},
    {0x8792, 0x81E7, 1},
    {0x8795, 0x81E3, 1},
    {0x8796, 0x81DB, 1},
    {0x8797, 0x81DA, 1},
    {0x879A, 0x81E6, 1},
    {0x879B, 0x81BF, 1},
    {0x879C, 0x81BE, 1},
    {0xED40, 0xFA5C, 360},
    {0xEEEF, 0xFA40, 10},
    {0xEEF9, 0x81CA, 1},
    {0xEEFA, 0xFA55, 3},
    {0xFA4A, 0x8754, 10},
    {0xFA54, 0x81CA, 1},
    {0xFA58, 0x878A, 1},
    {0xFA59, 0x8782, 1},
    {0xFA5A, 0x8784, 1},
    {0xFA5B, 0x81E6, 1},
};
// clang-format on

// A pair's place among all pairs, whose trail bytes are 0x40-0x7E and 0x80-0xFC.
int pairIndex(std::uint16_t code) {
    const int trail = code & 0xFF;
    return (code >> 8) * 188 + (trail < 0x7F ? trail - 0x40 : trail - 0x41);
}

std::uint16_t pairAt(int index) {
    const int trail = index % 188;
    return static_cast<std::uint16_t>(index / 188 << 8 |
                                      (trail < 0x3F ? trail + 0x40 : trail + 0x41));
}

}  // namespace

int cp932Code(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    int low = 0;
    int high = kCp932Characters;
    while (low < high) {
        const int middle = (low + high) / 2;
        const char32_t at = kCp932ByUnicode[middle].unicode;
        if (at == cp) return kCp932ByUnicode[middle].code;
        if (at < cp) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return kNoCp932Code;
}

std::int32_t cp932Character(std::uint16_t code) {
    int low = 0;
    int high = kCp932Characters;
    while (low < high) {
        const int middle = (low + high) / 2;
        const Cp932Pair& pair = kCp932ByUnicode[kCp932ByCode[middle]];
        if (pair.code == code) return pair.unicode;
        if (pair.code < code) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return kNoCp932Code;
}

std::int32_t cp932Reading(std::uint16_t code) {
    const std::int32_t written = cp932Character(code);
    if (written != kNoCp932Code) return written;
    const int trail = code & 0xFF;
    if (code <= 0xFF || trail < 0x40 || trail == 0x7F || trail > 0xFC) return kNoCp932Code;
    for (const DuplicateRun& run : kDuplicateRuns) {
        const int offset = pairIndex(code) - pairIndex(run.first);
        if (offset >= 0 && offset < run.count)
            return cp932Character(pairAt(pairIndex(run.written) + offset));
    }
    return kNoCp932Code;
}

}  // namespace tilemark::text
