#include "encoder/stream/plan_shortest_segments.h"

#include "encoder/encoder_state.h"
#include "encoder/qr/version_table.h"
#include "encoder/stream/characters.h"

namespace tilemark {

namespace {

// The search's states: the mode of the segment that ends here, and for the numeric and
// alphanumeric modes how many characters it holds modulo 3 or 2, which fixes what the next
// character costs (10 bits per three digits as 4 + 3 + 3, 11 per two characters as 6 + 5).
enum State : std::uint8_t { kN1, kN2, kN0, kA1, kA0, kB, kK };
constexpr SegmentMode kModeOf[kShortestPlanStates] = {
    kNumeric, kNumeric, kNumeric, kAlphanumeric, kAlphanumeric, kByte, kKanji};
constexpr std::uint8_t kFromStart = 7;   // `from` of a first segment
constexpr std::uint8_t kStateBits = 7;   // `from` & kStateBits: the state before
constexpr std::uint8_t kNewSegment = 8;  // flag in `from`: a segment starts at this character
constexpr int kUnreachable = 1 << 30;

struct Costs {
    int bits[kShortestPlanStates];
};

struct Cheapest {
    int bits;
    std::uint8_t state;
};

// The cheapest state at one position; the start before the first character costs nothing.
Cheapest cheapest(const Costs& costs, int position) {
    if (position == 0) return {0, kFromStart};
    Cheapest best{kUnreachable, kFromStart};
    for (int s = 0; s < kShortestPlanStates; ++s) {
        if (costs.bits[s] < best.bits) best = {costs.bits[s], static_cast<std::uint8_t>(s)};
    }
    return best;
}

}  // namespace

namespace {

enum class HighBytes { kInByteSegments, kNotInByteSegments };

// The search itself: fills scratch.from and returns the fewest bits of a plan, kUnreachable
// when none exists (a byte 0x80 or above that only a Byte segment could take, with
// kNotInByteSegments). `finalState` is the state the cheapest plan ends in.
int search(const std::uint8_t* text, int length, const int (&header)[4], KanjiPairs kanji,
           HighBytes highBytes, ShortestPlanScratch& scratch, std::uint8_t& finalState) {
    // The costs at positions i, i + 1 and i + 2, in turn (a Kanji pair reaches two ahead).
    Costs rows[3];
    const auto row = [&](int position) -> Costs& { return rows[position % 3]; };
    for (Costs& r : rows)
        for (int& b : r.bits)
            b = kUnreachable;

    bool trail = false;  // text[i] is the trail byte of a pair that classification takes
    for (int i = 0; i < length; ++i) {
        const Costs& here = row(i);
        const Cheapest best = cheapest(here, i);
        const auto start = static_cast<std::uint8_t>(best.state | kNewSegment);
        for (int& b : row(i + 2).bits)
            b = kUnreachable;

        // Keeps the cheaper way into a state; a continued segment wins a tie.
        const auto offer = [&](int to, State state, int bits, std::uint8_t from) {
            if (bits < row(to).bits[state]) {
                row(to).bits[state] = bits;
                scratch.from[to][state] = from;
            }
        };
        const std::uint8_t ch = text[i];
        // Pairs are taken as classification takes them, left to right.
        const bool pair = !trail && kanji == KanjiPairs::kKanjiMode && i + 1 < length &&
                          isKanjiPair(ch, text[i + 1]);
        if (!trail && isNumericChar(ch)) {
            offer(i + 1, kN2, here.bits[kN1] + 3, kN1);
            offer(i + 1, kN0, here.bits[kN2] + 3, kN2);
            offer(i + 1, kN1, here.bits[kN0] + 4, kN0);
            offer(i + 1, kN1, best.bits + header[kNumeric] + 4, start);
        }
        if (!trail && isAlphanumericChar(ch)) {
            offer(i + 1, kA0, here.bits[kA1] + 5, kA1);
            offer(i + 1, kA1, here.bits[kA0] + 6, kA0);
            offer(i + 1, kA1, best.bits + header[kAlphanumeric] + 6, start);
        }
        if (ch < 0x80 || highBytes == HighBytes::kInByteSegments) {
            offer(i + 1, kB, here.bits[kB] + 8, kB);
            offer(i + 1, kB, best.bits + header[kByte] + 8, start);
        }
        if (pair) {
            offer(i + 2, kK, here.bits[kK] + 13, kK);
            offer(i + 2, kK, best.bits + header[kKanji] + 13, start);
        }
        trail = pair;
    }
    const Cheapest end = cheapest(row(length), length);
    finalState = end.state;
    return end.bits;
}

}  // namespace

void planShortestSegments(SegmentList& list, const char* text, int length, int group,
                          KanjiPairs kanji, ShortestPlanScratch& scratch, int highByteHeaderBits) {
    int header[4];
    for (int m = 0; m < 4; ++m)
        header[m] = 4 + countBitsTable[m][group];
    planShortestSegments(list, text, length, header, kanji, scratch, highByteHeaderBits);
}

void planShortestSegments(SegmentList& list, const char* chars, int length, const int (&header)[4],
                          KanjiPairs kanji, ShortestPlanScratch& scratch, int highByteHeaderBits) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(chars);
    std::uint8_t state = 0;
    if (highByteHeaderBits > 0) {
        // Either no Byte segment holds such a byte, or the header is paid once whatever they
        // hold: the best of each is found, and the search of the better one kept in scratch.
        const int withHeader =
            search(text, length, header, kanji, HighBytes::kInByteSegments, scratch, state) +
            highByteHeaderBits;
        const int without =
            search(text, length, header, kanji, HighBytes::kNotInByteSegments, scratch, state);
        if (withHeader < without)
            search(text, length, header, kanji, HighBytes::kInByteSegments, scratch, state);
    } else {
        search(text, length, header, kanji, HighBytes::kInByteSegments, scratch, state);
    }

    // Back from the end, a character at a time; a segment closes where it started.
    int count = 0;
    int position = length;
    bool open = false;
    while (position > 0) {
        const std::uint8_t from = scratch.from[position][state];
        const SegmentMode mode = kModeOf[state];
        if (!open) {
            list.modes[count] = mode;
            list.lengths[count] = 0;
            ++count;
            open = true;
        }
        const int step = mode == kKanji ? 2 : 1;
        list.lengths[count - 1] += step;
        position -= step;
        if ((from & kNewSegment) != 0) open = false;
        state = from & kStateBits;
    }

    // The segments were found last first.
    for (int a = 0, b = count - 1; a < b; ++a, --b) {
        const SegmentMode m = list.modes[a];
        list.modes[a] = list.modes[b];
        list.modes[b] = m;
        const int n = list.lengths[a];
        list.lengths[a] = list.lengths[b];
        list.lengths[b] = n;
    }
    list.count = count;
}

}  // namespace tilemark
