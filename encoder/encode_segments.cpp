/*
 * Turns a text into the data bit stream of a symbol. encodeSegments has the bytes grouped into
 * runs of one mode, passes that list through planSegments, then writes the mode indicator,
 * character count and data of each segment in turn. The group selects the width of the count
 * field, so a stream suits only versions that share that width. The write position returned by
 * appendBits is threaded through these steps and ends up in bitCount.
 */
#include "encoder/encode_segments.h"

#include <cstring>

#include "encoder/bit_stream.h"
#include "encoder/characters.h"
#include "encoder/plan_segments.h"
#include "encoder/version_table.h"

namespace tilemark {

namespace {

constexpr unsigned kModeIndicator[4] = {0x1, 0x2, 0x4, 0x8};

// The order of the tests matters: a Kanji pair is looked for before its first byte is judged
// alone, and digits are tested before the alphanumeric set, which contains them too.
SegmentMode classify(const std::uint8_t* text, int i, int length) {
    if (i < length - 1 && isKanjiPair(text[i], text[i + 1])) return kKanji;
    if (isNumericChar(text[i])) return kNumeric;
    if (isAlphanumericChar(text[i])) return kAlphanumeric;
    return kByte;
}

}  // namespace

// Adds to list.lengths without clearing it, so the caller must zero that array first. Each byte
// may open its own segment, so length must not exceed kMaxSegments.
void classifySegments(SegmentList& list, const char* chars, int length) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(chars);
    list.count = 0;
    int i = 0;
    while (i < length) {
        SegmentMode mode = classify(text, i, length);
        if (list.count == 0 || list.modes[list.count - 1] != mode) {
            list.modes[list.count] = mode;
            ++list.count;
        }
        int step = mode == kKanji ? 2 : 1;
        list.lengths[list.count - 1] += step;
        i += step;
    }
}

namespace {

int emitData(BitBuffer& bits, int pos, SegmentMode mode, const std::uint8_t* data, int n) {
    switch (mode) {
        case kNumeric: {
            int k = 0;
            for (; k + 3 <= n; k += 3) {
                unsigned v =
                    (data[k] - 0x30) * 100 + (data[k + 1] - 0x30) * 10 + (data[k + 2] - 0x30);
                pos = appendBits(bits, pos, v, 10);
            }
            // Leftover digits take fewer bits: 12345 becomes 123 in 10 bits, then 45 in 7.
            if (n - k == 2)
                pos = appendBits(bits, pos, (data[k] - 0x30) * 10 + (data[k + 1] - 0x30), 7);
            if (n - k == 1) pos = appendBits(bits, pos, data[k] - 0x30, 4);
            break;
        }
        case kAlphanumeric: {
            int k = 0;
            for (; k + 2 <= n; k += 2) {
                pos = appendBits(bits, pos,
                                 alphanumericValue(data[k]) * 45u + alphanumericValue(data[k + 1]),
                                 11);
            }
            if (k < n) pos = appendBits(bits, pos, alphanumericValue(data[k]), 6);
            break;
        }
        case kByte:
            for (int k = 0; k < n; ++k)
                pos = appendBits(bits, pos, data[k], 8);
            break;
        case kKanji:
            for (int k = 0; k + 1 < n; k += 2) {
                pos = appendBits(bits, pos,
                                 kanjiValue(static_cast<std::uint16_t>(data[k] << 8 | data[k + 1])),
                                 13);
            }
            break;
    }
    return pos;
}

}  // namespace

// n is in text bytes, and the widths must stay equal to those emitData writes: five digits cost
// the header + 10 + 7 bits, three Kanji characters (n = 6) the header + 39.
int segmentBitCost(SegmentMode mode, int n, int group) {
    int header = 4 + countBitsTable[mode][group];
    switch (mode) {
        case kNumeric: {
            constexpr int kTail[3] = {0, 4, 7};
            return header + 10 * (n / 3) + kTail[n % 3];
        }
        case kAlphanumeric:
            return header + 11 * (n / 2) + 6 * (n % 2);
        case kByte:
            return header + 8 * n;
        case kKanji:
            return header + 13 * (n / 2);
    }
    return header;
}

int encodeSegments(EncoderState& state, const char* text, int length, int group) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    SegmentList& list = state.segments;
    BitBuffer& bits = state.dataBits;

    std::memset(list.lengths, 0, sizeof list.lengths);
    classifySegments(list, text, length);
    planSegments(list, group);

    bits.bitCount = 0;
    std::memset(bits.bytes, 0, sizeof bits.bytes);
    int offset = 0;
    for (int k = 0; k < list.count; ++k) {
        // -1 marks a stream that passed kMaxDataBits; later segments are not written and the
        // function returns 0.
        if (bits.bitCount == -1) break;
        SegmentMode mode = list.modes[k];
        int n = list.lengths[k];
        // The count field holds characters, and a Kanji character is two bytes.
        int count = mode == kKanji ? n / 2 : n;
        int pos = appendBits(bits, bits.bitCount, kModeIndicator[mode], 4);
        // A count too wide for its indicator keeps its low bits; no version of this group
        // can hold such a segment, so the search never accepts the stream.
        pos = appendBits(bits, pos, static_cast<unsigned>(count), countBitsTable[mode][group]);
        bits.bitCount = emitData(bits, pos, mode, bytes + offset, n);
        offset += n;
    }
    return bits.bitCount != -1 ? 1 : 0;
}

}  // namespace tilemark
