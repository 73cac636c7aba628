#include "encoder/micro/plan_micro_segments.h"

#include "encoder/micro/micro_tables.h"
#include "encoder/stream/characters.h"
#include "encoder/stream/encode_segments.h"

namespace tilemark {

namespace {

struct MicroHeaders {
    SegmentHeaders versions[kMaxMicroVersion + 1];  // entry 0 never read
};

constexpr MicroHeaders makeMicroHeaders() {
    MicroHeaders t{};
    for (int v = 1; v <= kMaxMicroVersion; ++v) {
        const MicroVersionRecord& record = microVersionTable[v];
        t.versions[v] = {record.modeBits, {kNumeric, kAlphanumeric, kByte, kKanji}, 0, {}};
        for (int m = 0; m < 4; ++m)
            t.versions[v].countBits[m] = record.countBits[m];
    }
    return t;
}

constexpr MicroHeaders microHeaders = makeMicroHeaders();

}  // namespace

const SegmentHeaders& microSegmentHeaders(int version) {
    return microHeaders.versions[version];
}

int microSegmentBitCost(SegmentMode mode, int n, int version) {
    const int countBits = microVersionTable[version].countBits[mode];
    if (countBits == 0) return -1;
    const int count = mode == kKanji ? n / 2 : n;
    if (count >= 1 << countBits) return -1;
    return segmentBitCost(mode, n, microSegmentHeaders(version));
}

// Shortest path over the character boundaries: best[i] is the shortest stream of the first
// i bytes, and each step is one segment of one mode. Texts are at most 35 bytes, so the
// quadratic search costs nothing.
int planMicroSegments(SegmentList& list, const char* chars, int length, int version) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(chars);
    constexpr int kUnreached = 1 << 30;
    int best[kMaxMicroTextBytes + 1];
    int from[kMaxMicroTextBytes + 1];
    SegmentMode mode[kMaxMicroTextBytes + 1];
    // A boundary is a byte that no Kanji pair spans; pair[i] marks a pair starting at i.
    bool boundary[kMaxMicroTextBytes + 1];
    bool pair[kMaxMicroTextBytes + 1] = {};
    for (int i = 0; i <= length; ++i)
        boundary[i] = true;
    for (int i = 0; i + 1 < length; ++i) {
        if (boundary[i] && isKanjiPair(text[i], text[i + 1])) {
            pair[i] = true;
            boundary[i + 1] = false;
        }
    }
    best[0] = 0;
    for (int i = 1; i <= length; ++i) {
        best[i] = kUnreached;
        if (!boundary[i]) continue;
        // Widen the segment j..i to the left, keeping which modes can still hold all of it.
        bool numeric = true, alphanumeric = true, kanji = true;
        for (int j = i - 1; j >= 0; --j) {
            if (!boundary[j]) continue;
            const int charEnd = pair[j] ? j + 2 : j + 1;
            for (int k = j; k < charEnd; ++k) {
                numeric = numeric && charEnd == j + 1 && isNumericChar(text[k]);
                alphanumeric = alphanumeric && charEnd == j + 1 && isAlphanumericChar(text[k]);
            }
            kanji = kanji && pair[j];
            if (best[j] == kUnreached) continue;
            const bool holds[4] = {numeric, alphanumeric, true, kanji};
            for (int m = 0; m < 4; ++m) {
                if (!holds[m]) continue;
                const int cost = microSegmentBitCost(static_cast<SegmentMode>(m), i - j, version);
                if (cost < 0) continue;
                if (best[j] + cost < best[i]) {
                    best[i] = best[j] + cost;
                    from[i] = j;
                    mode[i] = static_cast<SegmentMode>(m);
                }
            }
        }
    }
    if (best[length] == kUnreached) return -1;
    // The path read backwards, then written forwards.
    int count = 0;
    for (int i = length; i > 0; i = from[i])
        ++count;
    list.count = count;
    for (int i = length, k = count - 1; i > 0; i = from[i], --k) {
        list.modes[k] = mode[i];
        list.lengths[k] = i - from[i];
    }
    return best[length];
}

}  // namespace tilemark
