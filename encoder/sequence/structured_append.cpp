#include "encoder/sequence/structured_append.h"

#include "encoder/qr/generate_symbol.h"
#include "text/cp932.h"

namespace tilemark {

namespace {

// What a part may not cut: a Shift_JIS pair, a UTF-8 sequence (ECI 26), or nothing in other
// byte data. A reader that shows each symbol alone then shows whole characters.
enum class Units { kShiftJis, kUtf8, kBytes };

Units unitsOf(const StreamOptions& options) {
    if (options.kanji == KanjiPairs::kKanjiMode) return Units::kShiftJis;
    return options.eci == kEciUtf8 ? Units::kUtf8 : Units::kBytes;
}

int nextBoundary(const std::uint8_t* text, int i, int length, Units units) {
    switch (units) {
        case Units::kShiftJis:
            return text::isCp932LeadByte(text[i]) && i + 1 < length ? i + 2 : i + 1;
        case Units::kUtf8: {
            int next = i + 1;
            while (next < length && (text[next] & 0xC0) == 0x80)
                ++next;
            return next;
        }
        case Units::kBytes:
            break;
    }
    return i + 1;
}

// The last character boundary at or before `end`, scanning from the boundary `start`.
int boundaryAtOrBefore(const std::uint8_t* text, int start, int end, int length, Units units) {
    int i = start;
    while (i < length && nextBoundary(text, i, length, units) <= end)
        i = nextBoundary(text, i, length, units);
    return i;
}

// The last boundary from `start` on that leaves at least `reserve` characters after it
// (reserve <= 16): the boundaries are kept in a ring as the scan passes them.
int latestCut(const std::uint8_t* text, int start, int length, int reserve, Units units) {
    if (reserve == 0) return length;
    int ring[kMaxSequenceSymbols + 1];
    int seen = 0;
    for (int i = start;; i = nextBoundary(text, i, length, units)) {
        ring[seen % (reserve + 1)] = i;
        ++seen;
        if (i >= length) break;
    }
    // ring holds the last reserve + 1 boundaries, `length` the newest.
    return seen > reserve ? ring[(seen - 1 - reserve) % (reserve + 1)] : start;
}

// The smallest version, 0 when none up to 40, of text[start .. end) with a header.
int partVersion(EncoderState& state, int ecLevel, const char* text, int start, int end,
                const StreamOptions& options) {
    if (end - start > kMaxTextBytes) return 0;
    state.ecLevel = ecLevel;
    state.sequenceHeader = sequenceHeader(0, 2, 0);  // any header: only its length counts
    return selectVersion(state, 0, text + start, end - start, options);
}

// The longest part from the boundary `start` that fits `version` and leaves at least
// `reserve` characters after it; `start` itself when not even one character fits.
int longestPart(EncoderState& state, int ecLevel, int version, const char* text, int length,
                int start, int reserve, const StreamOptions& options) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const Units units = unitsOf(options);
    auto fits = [&](int end) {
        const int v = partVersion(state, ecLevel, text, start, end, options);
        return v != 0 && v <= version;
    };
    int limit = latestCut(bytes, start, length, reserve, units);
    if (limit - start > kMaxTextBytes) limit = start + kMaxTextBytes;
    // lo fits (start: the empty part), hi is the longest candidate or does not fit.
    int lo = start;
    int hi = boundaryAtOrBefore(bytes, start, limit, length, units);
    if (hi == start || fits(hi)) return hi;
    for (;;) {
        int mid = boundaryAtOrBefore(bytes, lo, lo + (hi - lo) / 2, length, units);
        if (mid <= lo) mid = nextBoundary(bytes, lo, length, units);
        if (mid >= hi) return lo;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
}

// Greedy parts of `version`; returns how many, stopping at limit + 1.
int countParts(EncoderState& state, int ecLevel, int version, const char* text, int length,
               int limit, const StreamOptions& options) {
    int parts = 0;
    for (int start = 0; start < length;) {
        if (++parts > limit) return parts;
        const int end = longestPart(state, ecLevel, version, text, length, start, 0, options);
        if (end == start) return limit + 1;
        start = end;
    }
    return parts;
}

int characterCount(const std::uint8_t* text, int length, Units units) {
    int n = 0;
    for (int i = 0; i < length; i = nextBoundary(text, i, length, units))
        ++n;
    return n;
}

}  // namespace

std::uint8_t sequenceParity(const char* text, std::size_t length) {
    std::uint8_t parity = 0;
    for (std::size_t i = 0; i < length; ++i)
        parity ^= static_cast<std::uint8_t>(text[i]);
    return parity;
}

int planSequence(EncoderState& state, SequencePlan& plan, int ecLevel, int maxVersion,
                 int requestedCount, const char* text, int length, const StreamOptions& options) {
    plan.count = 0;
    if (text == nullptr || length <= 0 || length > kMaxSequenceTextBytes) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const int limit = requestedCount == 0 ? kMaxSequenceSymbols : requestedCount;
    const int fewest = countParts(state, ecLevel, maxVersion, text, length, limit, options);
    if (fewest > limit) return 0;
    const int count = requestedCount == 0 ? fewest : requestedCount;
    if (characterCount(bytes, length, unitsOf(options)) < count) return 0;

    // The parts' counts only fall as the version grows: a binary search finds the smallest
    // version that keeps the count (maxVersion does).
    int low = 1, version = maxVersion;
    while (low < version) {
        const int mid = low + (version - low) / 2;
        if (countParts(state, ecLevel, mid, text, length, count, options) <= count) {
            version = mid;
        } else {
            low = mid + 1;
        }
    }

    // Filled in order, each leaving at least one byte for every part after it.
    int start = 0;
    for (int k = 0; k < count; ++k) {
        plan.starts[k] = start;
        start = k == count - 1 ? length
                               : longestPart(state, ecLevel, version, text, length, start,
                                             count - 1 - k, options);
    }
    plan.starts[count] = length;
    plan.count = count;
    plan.parity = sequenceParity(text, static_cast<std::size_t>(length));
    plan.version = version;
    return count;
}

EncodeOutcome encodeSequenceSymbol(EncoderState& state, const SequencePlan& plan, int index,
                                   const QrRequest& request, const char* text,
                                   const StreamOptions& options) {
    if (index < 0 || index >= plan.count) return {Refusal::kEmptyText, 0};
    const int start = plan.starts[index];
    const int length = plan.starts[index + 1] - start;
    if (length <= 0) return {Refusal::kEmptyText, 0};
    QrRequest part = request;
    part.sequenceHeader = plan.count == 1 ? 0 : sequenceHeader(index, plan.count, plan.parity);
    return encodeQrSymbol(state, part, text + start, length, options);
}

}  // namespace tilemark
