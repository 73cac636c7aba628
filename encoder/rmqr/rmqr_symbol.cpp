#include "encoder/rmqr/rmqr_symbol.h"

#include "encoder/rmqr/rmqr_grid.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "encoder/rs/assemble_codewords.h"
#include "encoder/stream/encode_segments.h"
#include "encoder/stream/plan_shortest_segments.h"
#include "encoder/stream/text_length.h"

namespace tilemark {

namespace {

struct RmqrHeaders {
    SegmentHeaders versions[kRmqrVersions];
};

// Mode indicators 001 numeric, 010 alphanumeric, 011 byte, 100 Kanji, 111 ECI.
constexpr RmqrHeaders makeRmqrHeaders() {
    RmqrHeaders t{};
    for (int i = 0; i < kRmqrVersions; ++i) {
        t.versions[i] = {kRmqrModeBits, {0x1, 0x2, 0x3, 0x4}, 0x7, {}};
        for (int m = 0; m < 4; ++m)
            t.versions[i].countBits[m] = rmqrVersionTable[i].countBits[m];
    }
    return t;
}

constexpr RmqrHeaders rmqrHeaders = makeRmqrHeaders();

const SegmentHeaders& headersOf(int version) {
    return rmqrHeaders.versions[version - 1];
}

// Plans and writes the stream of `text` for `version` into state.segments, state.eci and
// state.dataBits; returns its bits. A count too wide for its indicator cannot happen in a
// stream that fits: no version holds 2^width characters of any mode.
int writeStream(EncoderState& state, int version, const char* text, int length,
                const StreamOptions& options) {
    const SegmentHeaders& headers = headersOf(version);
    int headerBits[4];
    for (int m = 0; m < 4; ++m)
        headerBits[m] = headers.modeBits + headers.countBits[m];
    planShortestSegments(state.segments, text, length, headerBits, options.kanji,
                         state.shortestPlan, conditionalEciBits(options, headers));
    state.eci = streamEci(state.segments, text, options);
    return writeSegments(state.dataBits, state.segments, text, headers, state.eci);
}

bool holds(EncoderState& state, int version, int ecLevel, const char* text, int length,
           const StreamOptions& options) {
    const int bits = writeStream(state, version, text, length, options);
    return bits >= 0 && bits <= rmqrCapacityBits(version, ecLevel);
}

// The smallest version in area order that holds the text, of `height` rows when that is not
// 0; 0 when none does.
int smallestHolding(EncoderState& state, int ecLevel, int height, const char* text, int length,
                    const StreamOptions& options) {
    for (const int v : rmqrAreaOrder.versions) {
        if (height != 0 && rmqrHeight(v) != height) continue;
        if (holds(state, v, ecLevel, text, length, options)) return v;
    }
    return 0;
}

// The terminator 000, shortened where the capacity ends first, zero bits to the codeword
// boundary, then 0xEC 0x11 ... The buffer is zero past the stream, so only the pad
// codewords are written.
void addTerminatorAndPadding(BitBuffer& bits, int dataCodewords) {
    const int free = dataCodewords * 8 - bits.bitCount;
    const int end = bits.bitCount + (free < kRmqrModeBits ? free : kRmqrModeBits);
    bool ec = true;
    for (int i = (end + 7) / 8; i < dataCodewords; ++i) {
        bits.bytes[i] = ec ? 0xEC : 0x11;
        ec = !ec;
    }
}

// The refusal of a text that no symbol allowed holds: at H, whether M holds it in a symbol of
// the height asked for.
EncodeOutcome tooLong(EncoderState& state, const RmqrRequest& request, const char* text, int length,
                      const StreamOptions& options) {
    if (request.ecLevel != kLevelH) return {Refusal::kTooLong, 0};
    const int height = request.version != 0 ? rmqrHeight(request.version) : request.height;
    const bool fitsAtM = smallestHolding(state, kLevelM, height, text, length, options) != 0;
    return {Refusal::kTooLong, 0, fitsAtM ? kLevelM : -1};
}

}  // namespace

int rmqrHeight(int version) {
    return rmqrVersionTable[version - 1].height;
}

int rmqrSegmentBitCost(SegmentMode mode, int byteLength, int version) {
    return segmentBitCost(mode, byteLength, headersOf(version));
}

int rmqrEciHeaderBits(int designator) {
    return eciHeaderBits(designator, headersOf(1));
}

int rmqrCapacityBits(int version, int ecLevel) {
    return rmqrVersionTable[version - 1].dataCodewords[rmqrLevelOf(ecLevel)] * 8;
}

EncodeOutcome encodeRmqrSymbol(EncoderState& state, const RmqrRequest& request, const char* text,
                               int length, const StreamOptions& options) {
    length = textLength(text, length);
    if (length == 0) return {Refusal::kEmptyText, 0};
    if (length > kMaxRmqrTextBytes) return {Refusal::kTooLong, 0};
    const int ecLevel = request.ecLevel;
    int version = request.version;
    if (version == 0) {
        version = smallestHolding(state, ecLevel, request.height, text, length, options);
        if (version == 0) return tooLong(state, request, text, length, options);
    } else if (!holds(state, version, ecLevel, text, length, options)) {
        const int wider =
            smallestHolding(state, ecLevel, rmqrHeight(version), text, length, options);
        if (wider == 0) return tooLong(state, request, text, length, options);
        if (request.policy == VersionPolicy::kExactly) return {Refusal::kVersionTooSmall, wider};
        version = wider;
    }
    // Every way here ends with the stream of `version` written, the last one tried.
    const RmqrVersionRecord& record = rmqrVersionTable[version - 1];
    const int level = rmqrLevelOf(ecLevel);
    const int data = record.dataCodewords[level];
    const int blocks = record.blocks[level];
    addTerminatorAndPadding(state.dataBits, data);
    const BlockStructure structure = {blocks - data % blocks, data / blocks, data % blocks,
                                      (record.totalCodewords - data) / blocks};
    state.totalCodewords =
        interleaveBlocks(state.dataBits.bytes, structure, state.rsProducts, state.codewords);
    buildRmqrGrid(state, version, level);

    state.ecLevel = ecLevel;
    state.version = version;
    state.size = record.width;
    state.mask = 0;
    state.micro = 0;
    state.rmqr = 1;
    state.sequenceHeader = 0;
    return {Refusal::kNone, version};
}

}  // namespace tilemark
