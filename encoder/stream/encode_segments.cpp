#include "encoder/stream/encode_segments.h"

#include <cstring>

#include "encoder/qr/version_table.h"
#include "encoder/sequence/structured_append.h"
#include "encoder/stream/characters.h"
#include "encoder/stream/eci_header.h"
#include "encoder/stream/plan_segments.h"
#include "encoder/stream/plan_shortest_segments.h"

namespace tilemark {

namespace {

// The mode of each byte on its own; bytes that may lead a Kanji pair get kMaybeKanji, since
// their mode depends on the byte after them.
constexpr std::uint8_t kMaybeKanji = 4;

struct ByteClasses {
    std::uint8_t mode[256];
};

constexpr ByteClasses makeByteClasses(KanjiPairs kanji) {
    ByteClasses t{};
    for (int b = 0; b < 256; ++b) {
        const auto ch = static_cast<std::uint8_t>(b);
        const bool lead = kanji == KanjiPairs::kKanjiMode &&
                          ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB));
        SegmentMode single = isNumericChar(ch)        ? kNumeric
                             : isAlphanumericChar(ch) ? kAlphanumeric
                                                      : kByte;
        t.mode[b] = lead ? kMaybeKanji : static_cast<std::uint8_t>(single);
    }
    return t;
}

constexpr ByteClasses shiftJisClasses = makeByteClasses(KanjiPairs::kKanjiMode);
constexpr ByteClasses byteDataClasses = makeByteClasses(KanjiPairs::kAsBytes);

}  // namespace

void classifySegments(SegmentList& list, const char* chars, int length, KanjiPairs kanji) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(chars);
    const ByteClasses& byteClasses =
        kanji == KanjiPairs::kKanjiMode ? shiftJisClasses : byteDataClasses;
    list.count = 0;
    int i = 0;
    while (i < length) {
        std::uint8_t mode = byteClasses.mode[text[i]];
        int end = i + 1;
        if (mode == kMaybeKanji) {
            if (i < length - 1 && isKanjiPair(text[i], text[i + 1])) {
                mode = kKanji;
                end = i + 2;
            } else {
                mode = kByte;
            }
        } else {
            // A run of bytes of one mode needs no pair test: none of them can lead a pair.
            while (end < length && byteClasses.mode[text[end]] == mode)
                ++end;
        }
        if (list.count == 0 || list.modes[list.count - 1] != mode) {
            list.modes[list.count] = static_cast<SegmentMode>(mode);
            list.lengths[list.count] = 0;
            ++list.count;
        }
        list.lengths[list.count - 1] += end - i;
        i = end;
    }
}

namespace {

// Writes the stream a byte at a time; it produces exactly the bits of the same appendBits
// calls, without touching a byte twice.
struct StreamWriter {
    std::uint8_t* bytes;
    std::uint64_t pending = 0;  // the low `count` bits are not yet written
    int count = 0;
    int next = 0;  // byte index

    void put(unsigned value, int width) {
        pending = (pending << width) | (value & ((1u << width) - 1));
        count += width;
        while (count >= 8) {
            count -= 8;
            bytes[next++] = static_cast<std::uint8_t>(pending >> count);
        }
    }
    void finish() {
        if (count > 0) bytes[next] = static_cast<std::uint8_t>(pending << (8 - count));
    }
};

void emitData(StreamWriter& out, SegmentMode mode, const std::uint8_t* data, int n) {
    switch (mode) {
        case kNumeric: {
            int k = 0;
            for (; k + 3 <= n; k += 3) {
                out.put((data[k] - 0x30) * 100 + (data[k + 1] - 0x30) * 10 + (data[k + 2] - 0x30),
                        10);
            }
            if (n - k == 2) out.put((data[k] - 0x30) * 10 + (data[k + 1] - 0x30), 7);
            if (n - k == 1) out.put(data[k] - 0x30, 4);
            break;
        }
        case kAlphanumeric: {
            int k = 0;
            for (; k + 2 <= n; k += 2) {
                out.put(alphanumericValue(data[k]) * 45u + alphanumericValue(data[k + 1]), 11);
            }
            if (k < n) out.put(alphanumericValue(data[k]), 6);
            break;
        }
        case kByte: {
            // Whole bytes leave the number of pending bits c unchanged, so every byte written
            // is the low c bits of one text byte over the high 8 - c bits of the next.
            if (n == 0) break;
            const int c = out.count;
            std::uint8_t* to = out.bytes + out.next;
            to[0] = static_cast<std::uint8_t>(((out.pending << 8) | data[0]) >> c);
            if (c == 0) {
                for (int k = 1; k < n; ++k)
                    to[k] = data[k];
            } else {
                for (int k = 1; k < n; ++k)
                    to[k] = static_cast<std::uint8_t>((data[k - 1] << (8 - c)) | (data[k] >> c));
            }
            out.next += n;
            out.pending = data[n - 1];
            break;
        }
        case kKanji:
            for (int k = 0; k + 1 < n; k += 2) {
                out.put(kanjiValue(static_cast<std::uint16_t>(data[k] << 8 | data[k + 1])), 13);
            }
            break;
    }
}

bool byteSegmentHoldsHighByte(const SegmentList& list, const std::uint8_t* bytes) {
    int offset = 0;
    for (int k = 0; k < list.count; ++k) {
        if (list.modes[k] == kByte) {
            for (int i = offset; i < offset + list.lengths[k]; ++i) {
                if (bytes[i] >= 0x80) return true;
            }
        }
        offset += list.lengths[k];
    }
    return false;
}

}  // namespace

int segmentDataBits(SegmentMode mode, int n) {
    switch (mode) {
        case kNumeric: {
            constexpr int kTail[3] = {0, 4, 7};
            return 10 * (n / 3) + kTail[n % 3];
        }
        case kAlphanumeric:
            return 11 * (n / 2) + 6 * (n % 2);
        case kByte:
            return 8 * n;
        case kKanji:
            return 13 * (n / 2);
    }
    return 0;
}

namespace {

// QR Code's headers for each VersionGroup: 4-bit mode indicators 0001, 0010, 0100, 1000.
struct QrHeaders {
    SegmentHeaders groups[3];
};

constexpr QrHeaders makeQrHeaders() {
    QrHeaders t{};
    for (int g = 0; g < 3; ++g) {
        t.groups[g] = {4, {0x1, 0x2, 0x4, 0x8}, kEciModeIndicator, {}};
        for (int m = 0; m < 4; ++m)
            t.groups[g].countBits[m] = countBitsTable[m][g];
    }
    return t;
}

constexpr QrHeaders qrHeaders = makeQrHeaders();

int streamBits(const SegmentList& list, const SegmentHeaders& headers, int eci) {
    int total = eciHeaderBits(eci, headers);
    for (int k = 0; k < list.count; ++k)
        total += segmentBitCost(list.modes[k], list.lengths[k], headers);
    return total;
}

// The ECI header holds for every segment after it, to the end of the symbol.
void emitStream(StreamWriter& out, const SegmentList& list, const std::uint8_t* bytes,
                const SegmentHeaders& headers, int eci) {
    if (eci >= 0) {
        const EciDesignatorBits designator = eciDesignatorBits(eci);
        out.put(headers.eciIndicator, headers.modeBits);
        out.put(designator.value, designator.width);
    }
    int offset = 0;
    for (int k = 0; k < list.count; ++k) {
        SegmentMode mode = list.modes[k];
        int n = list.lengths[k];
        int count = mode == kKanji ? n / 2 : n;
        out.put(headers.modeIndicator[mode], headers.modeBits);
        // A count too wide for its indicator keeps its low bits; no version of this group
        // can hold such a segment, so the search never accepts the stream.
        out.put(static_cast<unsigned>(count), headers.countBits[mode]);
        emitData(out, mode, bytes + offset, n);
        offset += n;
    }
}

}  // namespace

int segmentBitCost(SegmentMode mode, int n, const SegmentHeaders& headers) {
    return headers.modeBits + headers.countBits[mode] + segmentDataBits(mode, n);
}

int segmentBitCost(SegmentMode mode, int n, int group) {
    return segmentBitCost(mode, n, qrHeaders.groups[group]);
}

int eciHeaderBits(int designator, const SegmentHeaders& headers) {
    return designator < 0 ? 0 : headers.modeBits + eciDesignatorBits(designator).width;
}

int conditionalEciBits(const StreamOptions& options, const SegmentHeaders& headers) {
    return options.eciCondition == EciCondition::kForHighByteData
               ? eciHeaderBits(options.eci, headers)
               : 0;
}

int streamEci(const SegmentList& list, const char* text, const StreamOptions& options) {
    const bool eciForHighBytes =
        options.eciCondition == EciCondition::kForHighByteData && options.eci >= 0;
    return eciForHighBytes &&
                   !byteSegmentHoldsHighByte(list, reinterpret_cast<const std::uint8_t*>(text))
               ? kNoEciHeader
               : options.eci;
}

int writeSegments(BitBuffer& bits, const SegmentList& list, const char* text,
                  const SegmentHeaders& headers, int eci) {
    std::memset(bits.bytes, 0, sizeof bits.bytes);
    const int total = streamBits(list, headers, eci);
    if (total > kMaxDataBits) {
        bits.bitCount = -1;
        return -1;
    }
    StreamWriter out{bits.bytes};
    emitStream(out, list, reinterpret_cast<const std::uint8_t*>(text), headers, eci);
    out.finish();
    bits.bitCount = total;
    return total;
}

int encodeSegments(EncoderState& state, const char* text, int length, int group,
                   const StreamOptions& options) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    SegmentList& list = state.segments;
    BitBuffer& bits = state.dataBits;

    const SegmentHeaders& headers = qrHeaders.groups[group];
    if (options.planner == SegmentPlanner::kShortest) {
        planShortestSegments(list, text, length, group, options.kanji, state.shortestPlan,
                             conditionalEciBits(options, headers));
    } else {
        classifySegments(list, text, length, options.kanji);
        planSegments(list, group);
    }
    state.eci = streamEci(list, text, options);

    std::memset(bits.bytes, 0, sizeof bits.bytes);
    // The planned segments' costs are the stream's exact length, so a stream that would
    // overflow the buffer is known before a bit is written.
    const bool sequence = state.sequenceHeader != 0;
    const int total = (sequence ? kSequenceHeaderBits : 0) + streamBits(list, headers, state.eci);
    if (total > kMaxDataBits) {
        bits.bitCount = -1;
        return 0;
    }
    StreamWriter out{bits.bytes};
    // The sequence header comes first in its symbol, before the ECI header.
    if (sequence) {
        out.put(state.sequenceHeader >> 10, 10);
        out.put(state.sequenceHeader & 0x3FF, 10);
    }
    emitStream(out, list, bytes, headers, state.eci);
    out.finish();
    bits.bitCount = total;
    return 1;
}

}  // namespace tilemark
