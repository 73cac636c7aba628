// The constant tables of rMQR, rectangular Micro QR (ISO/IEC 23941): its 32 versions R7x43 ..
// R17x139, their order by area, the format information code and the one data mask.
// Read by direct indexing; nothing here is computed at run time.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/qr/function_patterns.h"

namespace tilemark {

inline constexpr int kRmqrVersions = 32;
// No rMQR symbol holds more than 361 characters (digits in R17x139 at level M); longer texts
// are refused before planning.
inline constexpr int kMaxRmqrTextBytes = 361;
inline constexpr int kRmqrModeBits = 3;
inline constexpr int kRmqrQuietZoneModules = 2;

// rMQR offers two levels; each per-level column is indexed by RmqrLevel.
inline constexpr int kRmqrLevelM = 0;
inline constexpr int kRmqrLevelH = 1;

// One version. Its version number is its index plus one (1 = R7x43 .. 32 = R17x139), and the
// index is the 5 version bits of the format information.
struct RmqrVersionRecord {
    int height;               // rows, 7..17
    int width;                // columns, 27..139
    int totalCodewords;       // data plus error correction
    int dataCodewords[2];     // M, H
    int blocks[2];            // M, H; where the data does not divide, shorter blocks first
    int countBits[4];         // character count indicator, by SegmentMode
    int alignmentCount;       // alignment pattern columns
    int alignmentColumns[4];  // their centres, ascending; unused slots 0
};

// Symbol sizes, codewords, error correction blocks, character count indicators and alignment
// pattern positions of ISO/IEC 23941.
// clang-format off
inline constexpr std::array<RmqrVersionRecord, kRmqrVersions> rmqrVersionTable = {{
    // rows cols total {data M, H} {blocks M, H} {count: numeric, alnum, byte, Kanji} alignment count {columns}
    {7, 43, 13, {6, 3}, {1, 1}, {4, 3, 3, 2}, 1, {21, 0, 0, 0}},           // R7x43
    {7, 59, 21, {12, 7}, {1, 1}, {5, 5, 4, 3}, 2, {19, 39, 0, 0}},         // R7x59
    {7, 77, 32, {20, 10}, {1, 1}, {6, 5, 5, 4}, 2, {25, 51, 0, 0}},        // R7x77
    {7, 99, 44, {28, 14}, {1, 1}, {7, 6, 5, 5}, 3, {23, 49, 75, 0}},       // R7x99
    {7, 139, 68, {44, 24}, {1, 2}, {7, 6, 6, 5}, 4, {27, 55, 83, 111}},    // R7x139
    {9, 43, 21, {12, 7}, {1, 1}, {5, 5, 4, 3}, 1, {21, 0, 0, 0}},          // R9x43
    {9, 59, 33, {21, 11}, {1, 1}, {6, 5, 5, 4}, 2, {19, 39, 0, 0}},        // R9x59
    {9, 77, 49, {31, 17}, {1, 2}, {7, 6, 5, 5}, 2, {25, 51, 0, 0}},        // R9x77
    {9, 99, 66, {42, 22}, {1, 2}, {7, 6, 6, 5}, 3, {23, 49, 75, 0}},       // R9x99
    {9, 139, 99, {63, 33}, {2, 3}, {8, 7, 6, 6}, 4, {27, 55, 83, 111}},    // R9x139
    {11, 27, 15, {7, 5}, {1, 1}, {4, 4, 3, 2}, 0, {0, 0, 0, 0}},           // R11x27
    {11, 43, 31, {19, 11}, {1, 1}, {6, 5, 5, 4}, 1, {21, 0, 0, 0}},        // R11x43
    {11, 59, 47, {31, 15}, {1, 2}, {7, 6, 5, 5}, 2, {19, 39, 0, 0}},       // R11x59
    {11, 77, 67, {43, 23}, {1, 2}, {7, 6, 6, 5}, 2, {25, 51, 0, 0}},       // R11x77
    {11, 99, 89, {57, 29}, {2, 2}, {8, 7, 6, 6}, 3, {23, 49, 75, 0}},      // R11x99
    {11, 139, 132, {84, 42}, {2, 3}, {8, 7, 7, 6}, 4, {27, 55, 83, 111}},  // R11x139
    {13, 27, 21, {12, 7}, {1, 1}, {5, 5, 4, 3}, 0, {0, 0, 0, 0}},          // R13x27
    {13, 43, 41, {27, 13}, {1, 1}, {6, 6, 5, 5}, 1, {21, 0, 0, 0}},        // R13x43
    {13, 59, 60, {38, 20}, {1, 2}, {7, 6, 6, 5}, 2, {19, 39, 0, 0}},       // R13x59
    {13, 77, 85, {53, 29}, {2, 2}, {7, 7, 6, 6}, 2, {25, 51, 0, 0}},       // R13x77
    {13, 99, 113, {73, 35}, {2, 3}, {8, 7, 7, 6}, 3, {23, 49, 75, 0}},     // R13x99
    {13, 139, 166, {106, 54}, {3, 4}, {8, 8, 7, 7}, 4, {27, 55, 83, 111}}, // R13x139
    {15, 43, 51, {33, 15}, {1, 2}, {7, 6, 6, 5}, 1, {21, 0, 0, 0}},        // R15x43
    {15, 59, 74, {48, 26}, {1, 2}, {7, 7, 6, 5}, 2, {19, 39, 0, 0}},       // R15x59
    {15, 77, 103, {67, 31}, {2, 3}, {8, 7, 7, 6}, 2, {25, 51, 0, 0}},      // R15x77
    {15, 99, 136, {88, 48}, {2, 4}, {8, 7, 7, 6}, 3, {23, 49, 75, 0}},     // R15x99
    {15, 139, 199, {127, 69}, {3, 5}, {9, 8, 7, 7}, 4, {27, 55, 83, 111}}, // R15x139
    {17, 43, 61, {39, 21}, {1, 2}, {7, 6, 6, 5}, 1, {21, 0, 0, 0}},        // R17x43
    {17, 59, 88, {56, 28}, {2, 2}, {8, 7, 6, 6}, 2, {19, 39, 0, 0}},       // R17x59
    {17, 77, 122, {78, 38}, {2, 3}, {8, 7, 7, 6}, 2, {25, 51, 0, 0}},      // R17x77
    {17, 99, 160, {100, 56}, {3, 4}, {8, 8, 7, 6}, 3, {23, 49, 75, 0}},    // R17x99
    {17, 139, 232, {152, 76}, {4, 6}, {9, 8, 8, 7}, 4, {27, 55, 83, 111}}, // R17x139
}};
// clang-format on

// The version numbers 1..32 from the smallest area to the largest; of two with the same area
// the one with fewer rows comes first.
struct RmqrAreaOrder {
    int versions[kRmqrVersions];
};

constexpr RmqrAreaOrder makeRmqrAreaOrder() {
    RmqrAreaOrder order{};
    for (int i = 0; i < kRmqrVersions; ++i)
        order.versions[i] = i + 1;
    const auto before = [](int a, int b) {
        const RmqrVersionRecord& x = rmqrVersionTable[a - 1];
        const RmqrVersionRecord& y = rmqrVersionTable[b - 1];
        const int areaX = x.height * x.width, areaY = y.height * y.width;
        return areaX != areaY ? areaX < areaY : x.height < y.height;
    };
    // Insertion sort: the table is small and this runs in the compiler.
    for (int i = 1; i < kRmqrVersions; ++i) {
        for (int k = i; k > 0 && before(order.versions[k], order.versions[k - 1]); --k) {
            const int v = order.versions[k];
            order.versions[k] = order.versions[k - 1];
            order.versions[k - 1] = v;
        }
    }
    return order;
}

inline constexpr RmqrAreaOrder rmqrAreaOrder = makeRmqrAreaOrder();

// The format information before its mask: the level (0 M, 1 H) in bit 5 and the version
// index in bits 4..0, then 12 remainder bits of the BCH (18, 6) code that QR Code's version
// information uses (generator x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1).
constexpr std::uint32_t rmqrFormatBits(int rmqrLevel, int version) {
    return versionWord(rmqrLevel << 5 | (version - 1));
}

// The masks of the two copies: beside the finder pattern and beside the sub-finder pattern.
inline constexpr unsigned kRmqrFinderFormatMask = 0x1FAB2;
inline constexpr unsigned kRmqrSubFinderFormatMask = 0x20A7B;

// The one data mask: the module in row i, column j is inverted when (i div 2 + j div 3) is
// even.
constexpr bool rmqrMaskInverts(int row, int column) {
    return (row / 2 + column / 3) % 2 == 0;
}

}  // namespace tilemark
