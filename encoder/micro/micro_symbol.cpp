#include "encoder/micro/micro_symbol.h"

#include <cstring>

#include "encoder/micro/micro_tables.h"
#include "encoder/micro/plan_micro_segments.h"
#include "encoder/rs/reed_solomon.h"
#include "encoder/stream/encode_segments.h"
#include "encoder/stream/text_length.h"

namespace tilemark {

namespace {

// Terminator (shortened where the capacity ends first), zero bits to the codeword boundary,
// then 0xEC 0x11 ... in the whole codewords left. The 4-bit last data codeword of M1 and M3
// stays 0000 when no data reaches it; it sits in the high half of its byte.
void addTerminatorAndPadding(EncoderState& state, const MicroSymbolRecord& symbol) {
    BitBuffer& bits = state.dataBits;
    const int free = symbol.dataBits - bits.bitCount;
    const int terminatorBits = microVersionTable[symbol.version].terminatorBits;
    const int end = bits.bitCount + (free < terminatorBits ? free : terminatorBits);
    const int wholeCodewords = symbol.dataBits / 8;
    bool ec = true;
    for (int i = (end + 7) / 8; i < wholeCodewords; ++i) {
        bits.bytes[i] = ec ? 0xEC : 0x11;
        ec = !ec;
    }
}

// Every symbol is one block: data codewords, then error correction.
void assembleMicroCodewords(EncoderState& state, const MicroSymbolRecord& symbol) {
    const int d = symbol.dataCodewords;
    const int e = symbol.ecCodewords;
    std::memcpy(state.codewords, state.dataBits.bytes, static_cast<std::size_t>(d));
    rsRemainder(state.dataBits.bytes, d, e, nullptr, state.codewords + d);
    state.totalCodewords = d + e;
}

constexpr std::uint8_t kFunction = 2;  // in the working grid: 2 + colour for function cells

// Finder, separator, timing along row 0 and column 0, and the format cells (reserved here,
// written with the mask).
void drawMicroFunctionPatterns(std::uint8_t work[kMaxMicroModules][kMaxMicroModules], int n) {
    // n is 11..17; said here so that no compiler sees a way past the array.
    if (n > kMaxMicroModules) n = kMaxMicroModules;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y)
            work[x][y] = 0;
    }
    // The finder's rings by their distance from its centre: dark, light, dark core; the
    // separator around it is light.
    for (int x = 0; x <= 7; ++x) {
        for (int y = 0; y <= 7; ++y) {
            const int dx = x > 3 ? x - 3 : 3 - x;
            const int dy = y > 3 ? y - 3 : 3 - y;
            const int d = dx > dy ? dx : dy;
            const bool dark = d <= 3 && d != 2;
            work[x][y] = static_cast<std::uint8_t>(kFunction + (dark ? 1 : 0));
        }
    }
    for (int i = 8; i < n; ++i) {
        work[i][0] = static_cast<std::uint8_t>(kFunction + (i % 2 == 0 ? 1 : 0));
        work[0][i] = static_cast<std::uint8_t>(kFunction + (i % 2 == 0 ? 1 : 0));
    }
    for (int i = 1; i <= 8; ++i) {
        work[i][8] = kFunction;
        work[8][i] = kFunction;
    }
}

// The codeword bits in the two-column zigzag from the bottom right corner, upwards first;
// column 0 is timing, so the last pair is columns 2 and 1. In M1 and M3 the last data
// codeword gives only its 4 high bits.
void placeMicroCodewords(std::uint8_t work[kMaxMicroModules][kMaxMicroModules], int n,
                         const EncoderState& state, const MicroSymbolRecord& symbol) {
    const bool halfCodeword = symbol.dataBits % 8 != 0;
    const int halfIndex = symbol.dataCodewords - 1;
    int codeword = 0;
    int bit = 7;
    const int last = state.totalCodewords;
    bool upwards = true;
    for (int right = n - 1; right >= 1; right -= 2) {
        for (int step = 0; step < n; ++step) {
            const int y = upwards ? n - 1 - step : step;
            for (int x = right; x >= right - 1; --x) {
                if (work[x][y] >= kFunction) continue;
                int value = 0;
                if (codeword < last) {
                    value = (state.codewords[codeword] >> bit) & 1;
                    const int lowest = halfCodeword && codeword == halfIndex ? 4 : 0;
                    if (--bit < lowest) {
                        ++codeword;
                        bit = 7;
                    }
                }
                work[x][y] = static_cast<std::uint8_t>(value);
            }
        }
        upwards = !upwards;
    }
}

int edgeScore(int sum1, int sum2) {
    return sum1 <= sum2 ? sum1 * 16 + sum2 : sum2 * 16 + sum1;
}

// The score of the data cells in `work` under `mask`. Every cell of the two edges besides
// the timing module is a data cell.
int scoreWithMask(const std::uint8_t work[kMaxMicroModules][kMaxMicroModules], int n, int mask) {
    int sum1 = 0, sum2 = 0;
    for (int i = 1; i < n; ++i) {
        sum1 += work[n - 1][i] ^ microMaskInverts(mask, n - 1, i);
        sum2 += work[i][n - 1] ^ microMaskInverts(mask, i, n - 1);
    }
    return edgeScore(sum1, sum2);
}

// The symbol number of the smallest version first..last that offers the level and whose
// modes and capacity hold the text, leaving its segments in state.segments; -1 when none does.
int smallestHolding(EncoderState& state, int ecLevel, int first, int last, const char* text,
                    int length) {
    for (int v = first; v <= last; ++v) {
        const int number = microSymbolNumber(v, ecLevel);
        if (number < 0) continue;
        const int bits = planMicroSegments(state.segments, text, length, v);
        if (bits >= 0 && bits <= microSymbolTable[number].dataBits) return number;
    }
    return -1;
}

// Why no version that the request allows holds the text (1 .. kMaxMicroTextBytes bytes):
// another version does, or a lower level does.
EncodeOutcome refusalOf(EncoderState& state, const MicroRequest& request, const char* text,
                        int length) {
    if (request.version != 0) {
        const int number =
            smallestHolding(state, request.ecLevel, 1, kMaxMicroVersion, text, length);
        if (number >= 0) return {Refusal::kVersionTooSmall, microSymbolTable[number].version};
    }
    for (int lower = request.ecLevel - 1; lower >= 0; --lower) {
        if (smallestHolding(state, lower, 1, kMaxMicroVersion, text, length) >= 0)
            return {Refusal::kTooLong, 0, lower};
    }
    return {Refusal::kTooLong, 0};
}

bool inRange(const MicroRequest& request) {
    return request.ecLevel >= 0 && request.ecLevel <= 2 && request.version >= 0 &&
           request.version <= kMaxMicroVersion && request.mask >= -1 && request.mask <= 3;
}

// Scores the four candidates in ascending order; an equal score keeps the lower mask.
int chooseMicroMask(const std::uint8_t work[kMaxMicroModules][kMaxMicroModules], int n) {
    int chosen = 0;
    int best = -1;
    for (int m = 0; m < 4; ++m) {
        const int score = scoreWithMask(work, n, m);
        if (score > best) {
            best = score;
            chosen = m;
        }
    }
    return chosen;
}

// The whole grid: function cells as drawn, data cells masked, 0 outside the symbol.
void storeMaskedGrid(EncoderState& state,
                     const std::uint8_t work[kMaxMicroModules][kMaxMicroModules], int n, int mask) {
    std::memset(state.grid.cells, 0, sizeof state.grid.cells);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            const std::uint8_t cell = work[x][y];
            state.grid.at(x, y) =
                cell >= kFunction ? static_cast<std::uint8_t>(cell - kFunction)
                                  : static_cast<std::uint8_t>(cell ^ microMaskInverts(mask, x, y));
        }
    }
}

// Bits 14..7 along row 8 from column 1, bits 6..0 up column 8 from row 7 to row 1.
void writeMicroFormatInfo(EncoderState& state, int symbolNumber, int mask) {
    const unsigned format = microFormatWord(symbolNumber, mask);
    for (int k = 0; k < 15; ++k) {
        const auto dark = static_cast<std::uint8_t>((format >> k) & 1);
        if (k >= 7) {
            state.grid.at(15 - k, 8) = dark;
        } else {
            state.grid.at(8, k + 1) = dark;
        }
    }
}

}  // namespace

EncodeOutcome encodeMicroSymbol(EncoderState& state, const MicroRequest& request, const char* text,
                                int length) {
    if (!inRange(request)) return {Refusal::kOutOfRange, 0};
    const int ecLevel = request.ecLevel;
    if (request.version != 0 && microSymbolNumber(request.version, ecLevel) < 0)
        return {Refusal::kLevelNotOffered, 0};
    length = textLength(text, length);
    if (length == 0) return {Refusal::kEmptyText, 0};
    if (length > kMaxMicroTextBytes) return {Refusal::kTooLong, 0};
    const int first = request.version == 0 ? 1 : request.version;
    const int last = request.version != 0 && request.policy == VersionPolicy::kExactly
                         ? request.version
                         : kMaxMicroVersion;
    const int symbolNumber = smallestHolding(state, ecLevel, first, last, text, length);
    if (symbolNumber < 0) return refusalOf(state, request, text, length);
    const MicroSymbolRecord& symbol = microSymbolTable[symbolNumber];
    const int n = microVersionTable[symbol.version].size;

    writeSegments(state.dataBits, state.segments, text, microSegmentHeaders(symbol.version),
                  kNoEciHeader);
    addTerminatorAndPadding(state, symbol);
    assembleMicroCodewords(state, symbol);
    std::uint8_t work[kMaxMicroModules][kMaxMicroModules];
    drawMicroFunctionPatterns(work, n);
    placeMicroCodewords(work, n, state, symbol);
    const int mask = request.mask == -1 ? chooseMicroMask(work, n) : request.mask;
    storeMaskedGrid(state, work, n, mask);
    writeMicroFormatInfo(state, symbolNumber, mask);

    state.ecLevel = ecLevel;
    state.version = symbol.version;
    state.size = n;
    state.mask = mask;
    state.micro = 1;
    state.rmqr = 0;
    state.sequenceHeader = 0;
    state.eci = kNoEciHeader;
    return {Refusal::kNone, symbol.version};
}

int microMaskScoreWith(const EncoderState& state, int mask) {
    const int n = state.size;
    int sum1 = 0, sum2 = 0;
    for (int i = 1; i < n; ++i) {
        sum1 += state.grid.at(n - 1, i) ^ microMaskInverts(state.mask, n - 1, i) ^
                microMaskInverts(mask, n - 1, i);
        sum2 += state.grid.at(i, n - 1) ^ microMaskInverts(state.mask, i, n - 1) ^
                microMaskInverts(mask, i, n - 1);
    }
    return edgeScore(sum1, sum2);
}

}  // namespace tilemark
