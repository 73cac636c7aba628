#include "encoder/qr/generate_symbol.h"

#include "encoder/qr/build_grid.h"
#include "encoder/qr/version_table.h"
#include "encoder/rs/assemble_codewords.h"
#include "encoder/stream/bit_stream.h"
#include "encoder/stream/characters.h"
#include "encoder/stream/encode_segments.h"
#include "encoder/stream/text_length.h"

namespace tilemark {

namespace {

constexpr int kFirstVersionOfGroup[3] = {1, 10, 27};
constexpr int kLastVersionOfGroup[3] = {9, 26, 40};

// Terminator of up to four zero bits, then 0xEC 0x11 ... from the first byte holding no
// stream bit up to the capacity. bitCount keeps the end of the terminator.
void addTerminatorAndPadding(EncoderState& state) {
    BitBuffer& bits = state.dataBits;
    const int capacity = versionTable[state.version].dataCodewords[state.ecLevel];
    const int free = capacity * 8 - bits.bitCount;
    const int terminator = free < 4 ? free : 4;
    if (terminator > 0) bits.bitCount = appendBits(bits, bits.bitCount, 0, terminator);
    bool ec = true;
    for (int i = (bits.bitCount + 7) / 8; i < capacity; ++i) {
        bits.bytes[i] = ec ? 0xEC : 0x11;
        ec = !ec;
    }
}

// A lower bound on the bits of any stream of the text in any group: every character costs at
// least the data bits of the cheapest mode it could be sent in (10 per 3 digits, 11 per 2
// alphanumeric characters, 13 per 2 bytes for anything else, which might be Kanji), plus
// one mode indicator. Planning only ever moves characters to dearer modes.
struct LeastCost {
    std::uint8_t sixths[256];  // sixths of a bit
};

constexpr LeastCost makeLeastCost() {
    LeastCost t{};
    for (int b = 0; b < 256; ++b) {
        const auto ch = static_cast<std::uint8_t>(b);
        t.sixths[b] = isNumericChar(ch) ? 20 : isAlphanumericChar(ch) ? 33 : 39;
    }
    return t;
}

constexpr LeastCost leastCost = makeLeastCost();

// Counting stops once the bound passes `enough`: only whether it does matters then.
int leastStreamBits(const char* text, int length, int enough) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const int enoughSixths = 6 * (enough - 4);
    int sixths = 0;
    for (int i = 0; i < length && sixths <= enoughSixths; ++i)
        sixths += leastCost.sixths[bytes[i]];
    return sixths / 6 + 4;
}

// The version a request takes when `smallest` is the smallest that holds its text; 0 when
// the requested one is smaller and must be kept.
int versionTaken(const QrRequest& request, int smallest) {
    if (request.version == 0) return smallest;
    if (request.version >= smallest) return request.version;
    return request.policy == VersionPolicy::kAtLeast ? smallest : 0;
}

// After a stream that no version holds: the highest level below state.ecLevel at which
// version 40 holds that stream, or -1. The stream is the same at every level.
int highestFittingLevel(const EncoderState& state) {
    const int bits = state.dataBits.bitCount;
    if (bits <= 0) return -1;
    const int needed = (bits + 7) / 8;
    for (int lower = state.ecLevel - 1; lower >= 0; --lower) {
        if (versionTable[kMaxVersion].dataCodewords[lower] >= needed) return lower;
    }
    return -1;
}

}  // namespace

int selectVersion(EncoderState& state, int requestedVersion, const char* text, int length,
                  const StreamOptions& options) {
    const int startGroup = requestedVersion >= 27 ? 2 : requestedVersion >= 10 ? 1 : 0;
    // The largest capacity the bound is compared with: that of group 1.
    const int leastBits = leastStreamBits(
        text, length, 8 * versionTable[kLastVersionOfGroup[1]].dataCodewords[state.ecLevel]);
    for (int g = startGroup; g <= 2; ++g) {
        // A group whose largest version cannot hold even the cheapest stream is not
        // encoded; the last group always is, so a failure still leaves its attempt.
        const int capacityBits =
            8 * versionTable[kLastVersionOfGroup[g]].dataCodewords[state.ecLevel];
        if (g < 2 && leastBits > capacityBits) continue;
        if (!encodeSegments(state, text, length, g, options)) continue;
        const int needed = (state.dataBits.bitCount + 7) / 8;
        for (int v = kFirstVersionOfGroup[g]; v <= kLastVersionOfGroup[g]; ++v) {
            if (versionTable[v].dataCodewords[state.ecLevel] >= needed) return v;
        }
    }
    return 0;
}

EncodeOutcome encodeQrSymbol(EncoderState& state, const QrRequest& request, const char* text,
                             int length, const StreamOptions& options) {
    state.ecLevel = request.ecLevel;
    state.mask = request.mask;
    state.sequenceHeader = request.sequenceHeader;
    length = textLength(text, length);
    if (length == 0) return {Refusal::kEmptyText, 0};
    // Longer texts fit no symbol, and refusing them keeps one segment per byte in bounds.
    if (length > kMaxTextBytes) return {Refusal::kTooLong, 0};
    if (options.fnc1 != Fnc1Mode::kNone) {
        swapFnc1Form(state.streamText, text, length);
        text = state.streamText;
    }

    const int smallest = selectVersion(state, request.version, text, length, options);
    if (smallest == 0) return {Refusal::kTooLong, 0, highestFittingLevel(state)};
    const int version = versionTaken(request, smallest);
    if (version == 0) return {Refusal::kVersionTooSmall, smallest};
    state.version = version;
    state.micro = 0;
    state.rmqr = 0;

    addTerminatorAndPadding(state);
    assembleCodewords(state);
    state.size = 4 * version + 17;
    buildGrid(state);
    return {Refusal::kNone, version};
}

int generateSymbol(EncoderState& state, int ecLevel, int requestedVersion, int allowLarger,
                   int mask, const char* text, int length, const StreamOptions& options) {
    const QrRequest request{ecLevel, requestedVersion,
                            allowLarger != 0 ? VersionPolicy::kAtLeast : VersionPolicy::kExactly,
                            mask, 0};
    return encodeQrSymbol(state, request, text, length, options).refusal == Refusal::kNone ? 1 : 0;
}

}  // namespace tilemark
