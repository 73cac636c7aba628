/*
 * Shrinks a classified segment list in place by trading a cheaper data encoding against the header
 * each extra segment costs. The numeric/alphanumeric pass runs first and the Byte pass then works
 * on its result, both pricing candidates for one version group and joining entries through the
 * same helper. Joins only move lengths between neighbours, so the list still covers the same text.
 */
#include "encoder/stream/plan_segments.h"

#include "encoder/qr/version_table.h"
#include "encoder/stream/encode_segments.h"

namespace tilemark {

namespace {

bool isDigitLetterPair(SegmentMode a, SegmentMode b) {
    return (a == kNumeric && b == kAlphanumeric) || (a == kAlphanumeric && b == kNumeric);
}

void foldNumericAlphanumeric(SegmentList& list, int group) {
    SegmentMode* M = list.modes;
    int* L = list.lengths;
    auto cost = [group](SegmentMode m, int n) { return segmentBitCost(m, n, group); };

    int i = 0;
    while (i < list.count - 1) {
        if (!isDigitLetterPair(M[i], M[i + 1])) {
            ++i;
            continue;
        }
        int separate = cost(M[i], L[i]) + cost(M[i + 1], L[i + 1]);
        int merged = cost(kAlphanumeric, L[i] + L[i + 1]);
        if (merged >= separate) {
            ++i;
            continue;
        }
        // An alternative survives when it is no dearer than the merge beside the Byte
        // neighbour; 0 means "not available" since a surviving cost is always positive.
        int joinLeft = 0;
        if (i >= 1 && M[i - 1] == kByte) {
            joinLeft = cost(kByte, L[i - 1] + L[i]) + cost(M[i + 1], L[i + 1]);
            // A tie keeps the join. In versions 1 to 9, five bytes, "A" and "123456" cost 60 + 34
            // = 94 bits with "A" joined, against 52 + 52 = 104 merged.
            if (cost(kByte, L[i - 1]) + merged < joinLeft) joinLeft = 0;
        }
        int joinRight = 0;
        if (i < list.count - 2 && M[i + 2] == kByte) {
            joinRight = cost(kByte, L[i + 1] + L[i + 2]) + cost(M[i], L[i]);
            if (merged + cost(kByte, L[i + 2]) < joinRight) joinRight = 0;
        }

        if (joinLeft != 0 && joinRight == 0) {
            absorbSegment(list, i);
        } else if (joinLeft == 0 && joinRight != 0) {
            // The mode is set first because absorbing keeps the left segment's mode.
            M[i + 1] = kByte;
            absorbSegment(list, i + 2);
        } else {
            // The right neighbour goes first, while index i + 2 still names it.
            if (i < list.count - 2 && M[i + 2] == kAlphanumeric) absorbSegment(list, i + 2);
            M[i] = kAlphanumeric;
            absorbSegment(list, i + 1);
            if (i >= 1 && M[i - 1] == kAlphanumeric) absorbSegment(list, i);
        }
        // i stays: the next step looks at whatever pair now stands at i, i + 1.
    }
}

void mergeIntoBytes(SegmentList& list, int group) {
    SegmentMode* M = list.modes;
    int* L = list.lengths;
    auto cost = [group](SegmentMode m, int n) { return segmentBitCost(m, n, group); };
    // Mode and count indicator of a Byte neighbour, saved when the merge takes it in.
    const int byteHeader = 4 + countBitsTable[kByte][group];

    int i = 0;
    while (i < list.count - 1) {
        int separate = cost(M[i], L[i]) + cost(M[i + 1], L[i + 1]);
        int merged = cost(kByte, L[i] + L[i + 1]);
        // The header is already paid by that neighbour; between two Byte segments both are
        // deducted, since three segments become one.
        if (i >= 1 && M[i - 1] == kByte) merged -= byteHeader;
        if (i < list.count - 2 && M[i + 2] == kByte) merged -= byteHeader;
        if (merged >= separate) {
            ++i;
            continue;
        }
        if (i >= 1 && M[i - 1] == kByte) {
            absorbSegment(list, i);
            // Follows the joined Byte segment, so i + 1 is again the pair's second half.
            --i;
        }
        if (i < list.count - 2 && M[i + 2] == kByte) absorbSegment(list, i + 2);
        M[i] = kByte;
        absorbSegment(list, i + 1);
        // Steps back because the grown Byte segment can make a previously rejected pair on its
        // left worth merging.
        if (i >= 1) --i;
    }
}

}  // namespace

void absorbSegment(SegmentList& list, int k) {
    list.lengths[k - 1] += list.lengths[k];
    for (int j = k + 1; j < list.count; ++j) {
        list.modes[j - 1] = list.modes[j];
        list.lengths[j - 1] = list.lengths[j];
    }
    --list.count;
}

void planSegments(SegmentList& list, int group) {
    foldNumericAlphanumeric(list, group);
    mergeIntoBytes(list, group);
}

}  // namespace tilemark
