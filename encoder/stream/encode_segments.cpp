#include "encoder/stream/encode_segments.h"

#include <cstring>

#include "encoder/qr/version_table.h"
#include "encoder/stream/characters.h"
#include "encoder/stream/eci_header.h"
#include "encoder/stream/plan_segments.h"
#include "encoder/stream/plan_shortest_segments.h"
#include "encoder/stream/sequence_header.h"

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
        const bool lead = kanji == KanjiPairs::kKanjiMode && isKanjiLeadByte(b);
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

// The planners' form of FNC1 text has GS and "%" swapped; a byte segment sends the bytes of
// the text itself.
constexpr char fnc1Swapped(char c) {
    return c == '%' ? '\x1D' : c == '\x1D' ? '%' : c;
}

void emitFnc1Bytes(StreamWriter& out, const std::uint8_t* data, int n) {
    for (int k = 0; k < n; ++k)
        out.put(static_cast<std::uint8_t>(fnc1Swapped(static_cast<char>(data[k]))), 8);
}

constexpr unsigned kFnc1FirstIndicator = 0x5;
constexpr unsigned kFnc1SecondIndicator = 0x9;

}  // namespace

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

// The ECI header of `eci` (kNoEciHeader: none); it holds for every segment after it, up to the
// next one.
void emitEciHeader(StreamWriter& out, int eci, const SegmentHeaders& headers) {
    if (eci < 0) return;
    const EciDesignatorBits designator = eciDesignatorBits(eci);
    out.put(headers.eciIndicator, headers.modeBits);
    out.put(designator.value, designator.width);
}

// Segments first .. end - 1 of `list`, the first starting at `bytes`. An FNC1 text's byte
// segments send the bytes of the text itself, not of the planners' form.
// Returns the bytes after the last segment written.
const std::uint8_t* emitSegments(StreamWriter& out, const SegmentList& list, int first, int end,
                                 const std::uint8_t* bytes, const SegmentHeaders& headers,
                                 bool fnc1) {
    for (int k = first; k < end; ++k) {
        const SegmentMode mode = list.modes[k];
        const int n = list.lengths[k];
        const int count = mode == kKanji ? n / 2 : n;
        out.put(headers.modeIndicator[mode], headers.modeBits);
        // A count too wide for its indicator keeps its low bits; no version of this group
        // can hold such a segment, so the search never accepts the stream.
        out.put(static_cast<unsigned>(count), headers.countBits[mode]);
        if (fnc1 && mode == kByte) {
            emitFnc1Bytes(out, bytes, n);
        } else {
            emitData(out, mode, bytes, n);
        }
        bytes += n;
    }
    return bytes;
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
    emitEciHeader(out, eci, headers);
    emitSegments(out, list, 0, list.count, reinterpret_cast<const std::uint8_t*>(text), headers,
                 false);
    out.finish();
    bits.bitCount = total;
    return total;
}

namespace {

// Whether FNC1 at text[i] (the alphanumeric "%" in the planners' form) is the second of a pair
// in its run of FNC1 from `runStart`: "%%" is a literal "%" in the alphanumeric mode, so every
// second FNC1 of a run goes into a byte segment of its own.
bool secondOfAPair(int i, int runStart) {
    return (i - runStart) % 2 == 1;
}

int fnc1RunStart(const std::uint8_t* text, int first, int i) {
    while (i > first && text[i - 1] == '%')
        --i;
    return i;
}

// Splits the alphanumeric segments of the FNC1 text `text` (planners' form) where two FNC1
// meet. The list is filled from its end, so no entry is overwritten before it is read.
void separateAdjacentFnc1(SegmentList& list, const std::uint8_t* text) {
    int count = 0;
    int offset = 0;
    for (int k = 0; k < list.count; ++k) {
        const int end = offset + list.lengths[k];
        ++count;
        if (list.modes[k] == kAlphanumeric) {
            for (int i = offset, runStart = offset; i < end; ++i) {
                if (text[i] != '%') continue;
                if (i == offset || text[i - 1] != '%') runStart = i;
                if (secondOfAPair(i, runStart)) count += i + 1 < end ? 2 : 1;
            }
        }
        offset = end;
    }
    if (count == list.count) return;
    int to = count;
    for (int k = list.count - 1; k >= 0; --k) {
        const SegmentMode mode = list.modes[k];
        const int end = offset;
        offset -= list.lengths[k];
        if (mode != kAlphanumeric) {
            --to;
            list.modes[to] = mode;
            list.lengths[to] = end - offset;
            continue;
        }
        int pieceEnd = end;
        int runStart = end;
        for (int i = end - 1; i >= offset; --i) {
            if (text[i] != '%') continue;
            if (i + 1 == end || text[i + 1] != '%') runStart = fnc1RunStart(text, offset, i);
            if (!secondOfAPair(i, runStart)) continue;
            if (pieceEnd > i + 1) {
                --to;
                list.modes[to] = kAlphanumeric;
                list.lengths[to] = pieceEnd - (i + 1);
            }
            --to;
            list.modes[to] = kByte;
            list.lengths[to] = 1;
            pieceEnd = i;
        }
        --to;
        list.modes[to] = kAlphanumeric;
        list.lengths[to] = pieceEnd - offset;
    }
    list.count = count;
}

// Plans `length` bytes of `text` into list[0 .. list.count).
// `highByteEciBits`: the bits of an ECI header written only when a Byte segment holds a byte
// 0x80 or above, which the shortest planner weighs; 0 for none.
void planPart(EncoderState& state, const char* text, int length, int group,
              const StreamOptions& options, KanjiPairs kanji, int highByteEciBits) {
    const SegmentPlanner planner = options.planner;
    if (planner == SegmentPlanner::kShortest) {
        planShortestSegments(state.segments, text, length, group, kanji, state.shortestPlan,
                             highByteEciBits);
    } else {
        classifySegments(state.segments, text, length, kanji);
        planSegments(state.segments, group);
    }
    if (options.fnc1 != Fnc1Mode::kNone)
        separateAdjacentFnc1(state.segments, reinterpret_cast<const std::uint8_t*>(text));
}

// Plans every ECI part on its own into state.segments and records where each part's segments
// begin. A part is planned into the front of the list and moved behind the parts after it,
// last part first; a part's segments are at most its bytes, so no plan reaches the parts
// already moved.
void planParts(EncoderState& state, const char* text, int length, int group,
               const StreamOptions& options) {
    SegmentList& list = state.segments;
    PartList& parts = state.parts;
    if (options.partCount == 0) {
        planPart(state, text, length, group, options, options.kanji,
                 conditionalEciBits(options, qrHeaders.groups[group]));
        parts.count = 1;
        parts.ecis[0] = streamEci(list, text, options);
        parts.firstSegment[0] = 0;
        parts.firstSegment[1] = list.count;
        return;
    }
    int end = length;
    int stored = 0;  // segments kept at the end of the list
    for (int k = options.partCount - 1; k >= 0; --k) {
        const int n = options.parts[k].length;
        end -= n;
        planPart(state, text + end, n, group, options, options.parts[k].kanji, 0);
        const int to = kMaxSegments - stored - list.count;
        std::memmove(list.modes + to, list.modes, static_cast<std::size_t>(list.count));
        std::memmove(list.lengths + to, list.lengths,
                     static_cast<std::size_t>(list.count) * sizeof list.lengths[0]);
        stored += list.count;
        parts.ecis[k] = options.parts[k].eci;
        parts.firstSegment[k] = list.count;  // this part's count, made into starts below
    }
    const int from = kMaxSegments - stored;
    std::memmove(list.modes, list.modes + from, static_cast<std::size_t>(stored));
    std::memmove(list.lengths, list.lengths + from,
                 static_cast<std::size_t>(stored) * sizeof list.lengths[0]);
    list.count = stored;
    parts.count = options.partCount;
    int first = 0;
    for (int k = 0; k < parts.count; ++k) {
        const int count = parts.firstSegment[k];
        parts.firstSegment[k] = first;
        first += count;
    }
    parts.firstSegment[parts.count] = first;
}

// The bits of the stream of state.segments and state.parts in VersionGroup `group`, with the
// sequence header and the FNC1 header of `options`.
int plannedStreamBits(const EncoderState& state, int group, const StreamOptions& options) {
    const SegmentList& list = state.segments;
    int total =
        (state.sequenceHeader != 0 ? kSequenceHeaderBits : 0) + fnc1HeaderBits(options.fnc1);
    for (int k = 0; k < state.parts.count; ++k)
        total += eciHeaderBits(state.parts.ecis[k]);
    for (int k = 0; k < list.count; ++k)
        total += segmentBitCost(list.modes[k], list.lengths[k], group);
    return total;
}

// The sequence header comes first in its symbol, then each ECI part with its header, the
// first one followed by the FNC1 header.
void emitPlannedStream(StreamWriter& out, const EncoderState& state, const char* text, int group,
                       const StreamOptions& options) {
    const PartList& parts = state.parts;
    const SegmentHeaders& headers = qrHeaders.groups[group];
    if (state.sequenceHeader != 0) {
        out.put(state.sequenceHeader >> 10, 10);
        out.put(state.sequenceHeader & 0x3FF, 10);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (int p = 0; p < parts.count; ++p) {
        emitEciHeader(out, parts.ecis[p], headers);
        if (p == 0 && options.fnc1 == Fnc1Mode::kFirstPosition) out.put(kFnc1FirstIndicator, 4);
        if (p == 0 && options.fnc1 == Fnc1Mode::kSecondPosition) {
            out.put(kFnc1SecondIndicator, 4);
            out.put(options.applicationIndicator, 8);
        }
        bytes = emitSegments(out, state.segments, parts.firstSegment[p], parts.firstSegment[p + 1],
                             bytes, headers, options.fnc1 != Fnc1Mode::kNone);
    }
}

}  // namespace

int fnc1HeaderBits(Fnc1Mode fnc1) {
    return fnc1 == Fnc1Mode::kNone ? 0 : fnc1 == Fnc1Mode::kFirstPosition ? 4 : 12;
}

int encodeSegments(EncoderState& state, const char* text, int length, int group,
                   const StreamOptions& options) {
    planParts(state, text, length, group, options);
    state.eci = state.parts.ecis[0];
    BitBuffer& bits = state.dataBits;
    std::memset(bits.bytes, 0, sizeof bits.bytes);
    // The planned segments' costs are the stream's exact length, so a stream that would
    // overflow the buffer is known before a bit is written.
    const int total = plannedStreamBits(state, group, options);
    if (total > kMaxDataBits) {
        bits.bitCount = -1;
        return 0;
    }
    StreamWriter out{bits.bytes};
    emitPlannedStream(out, state, text, group, options);
    out.finish();
    bits.bitCount = total;
    return 1;
}

void swapFnc1Form(char* to, const char* text, int length) {
    for (int i = 0; i < length; ++i)
        to[i] = fnc1Swapped(text[i]);
}

}  // namespace tilemark
