// The stream writer and the version search's shortcut against their plain forms on random
// texts of every character class: the same bits as appendBits, the same version as trying
// every group in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "encoder/qr/generate_symbol.h"
#include "encoder/qr/version_table.h"
#include "encoder/stream/bit_stream.h"
#include "encoder/stream/characters.h"
#include "encoder/stream/encode_segments.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

// Random texts go through the encoder and through a slower reference, and both must agree in
// version, bit count and whole data buffer. One test has plainStream rebuild the stream from the
// segments encodeSegments has just left in the state, so it checks how bits are written, not how
// segments are chosen, and needs that call first. The other runs selectVersion on one state and
// encodeSegments, group by group, on a second. The seed is fixed, so a failing round fails again
// on the next run.
constexpr unsigned kSeed = 9001;

// Digits, capitals, lower case, Kanji pairs and stray lead bytes, in runs.
std::string randomText(std::mt19937& rng, int length) {
    // A lone 0x81 can pair with the first byte of whatever follows, which shifts the pair borders
    // after it; 0xEBBF is the last code the Kanji mode covers.
    static const std::string kPieces[] = {
        "0123", "98", "HELLO ", "A", "abc", "x", "\x93\x5F\xE4\xAA", "\x81", "\xEB\xBF", "%:/"};
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        std::string piece = kPieces[rng() % 10];
        const int times = 1 + static_cast<int>(rng() % 20);
        for (int i = 0; i < times; ++i)
            text += piece;
    }
    // The loop overshoots, so this cut can split a Kanji pair and end the text on a lone lead
    // byte.
    text.resize(length);
    return text;
}

// The stream of the planned segments the plain way: one appendBits call per field.
int plainStream(const EncoderState& state, const std::string& text, int group, BitBuffer& bits) {
    // The caller compares the whole buffer, so bytes past the stream's end must be zero too.
    std::memset(&bits, 0, sizeof bits);
    static constexpr unsigned kIndicator[4] = {0x1, 0x2, 0x4, 0x8};
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    int pos = 0;
    for (int k = 0; k < state.segments.count; ++k) {
        const SegmentMode mode = state.segments.modes[k];
        const int n = state.segments.lengths[k];
        pos = appendBits(bits, pos, kIndicator[mode], 4);
        // The count is in characters: a Kanji segment of 8 bytes writes 4, the other modes write
        // n.
        pos = appendBits(bits, pos, mode == kKanji ? n / 2 : n, countBitsTable[mode][group]);
        int i = 0;
        switch (mode) {
            case kNumeric:
                for (; i + 3 <= n; i += 3) {
                    // Three digits make one number below 1000: "123" gives 100 + 20 + 3 = 123.
                    pos = appendBits(
                        bits, pos,
                        (data[i] - 48) * 100 + (data[i + 1] - 48) * 10 + data[i + 2] - 48, 10);
                }
                // At most two digits remain: "12345" writes 123 in 10 bits, then 45 in 7.
                if (n - i == 2)
                    pos = appendBits(bits, pos, (data[i] - 48) * 10 + data[i + 1] - 48, 7);
                if (n - i == 1) pos = appendBits(bits, pos, data[i] - 48, 4);
                break;
            case kAlphanumeric:
                for (; i + 2 <= n; i += 2) {
                    // "AB" is 10 * 45 + 11 = 461; an odd last character goes alone in 6 bits.
                    pos = appendBits(
                        bits, pos,
                        alphanumericValue(data[i]) * 45u + alphanumericValue(data[i + 1]), 11);
                }
                if (i < n) pos = appendBits(bits, pos, alphanumericValue(data[i]), 6);
                break;
            case kByte:
                for (; i < n; ++i)
                    pos = appendBits(bits, pos, data[i], 8);
                break;
            case kKanji:
                for (; i + 1 < n; i += 2) {
                    pos = appendBits(
                        bits, pos,
                        kanjiValue(static_cast<std::uint16_t>(data[i] << 8 | data[i + 1])), 13);
                }
                break;
        }
        // Segments lie back to back in the text, so the next one starts exactly n bytes on.
        data += n;
    }
    return pos;
}

TEST(EncodeSegments, WritesTheBitsOfTheSameAppendBitsCalls) {
    std::cout << "seed " << kSeed << "\n";
    std::mt19937 rng(kSeed);
    auto state = test::freshState();
    auto bits = std::make_unique<BitBuffer>();
    for (int round = 0; round < 300; ++round) {
        const int length = 1 + static_cast<int>(rng() % 700);
        const std::string text = randomText(rng, length);
        for (int group = 0; group < 3; ++group) {
            ASSERT_EQ(encodeSegments(*state, text.data(), length, group), 1);
            ASSERT_EQ(plainStream(*state, text, group, *bits), state->dataBits.bitCount);
            // The state is reused, so bytes left behind by an earlier, longer stream would show up
            // here as well.
            ASSERT_EQ(0, std::memcmp(bits->bytes, state->dataBits.bytes, sizeof bits->bytes))
                << "round " << round << " group " << group;
        }
    }
}

TEST(SelectVersion, EqualsTryingEveryGroupInTurn) {
    std::mt19937 rng(kSeed + 1);
    auto state = test::freshState();
    auto plain = test::freshState();
    // Within each of these version ranges the count fields keep their width, so one stream serves
    // the whole group.
    constexpr int kFirst[3] = {1, 10, 27}, kLast[3] = {9, 26, 40};
    for (int round = 0; round < 400; ++round) {
        const int length = 1 + static_cast<int>(rng() % 4000);
        const std::string text = randomText(rng, length);
        const int level = static_cast<int>(rng() % 4);
        const int requested = round % 3 == 0 ? 0 : static_cast<int>(rng() % 41);
        state->ecLevel = plain->ecLevel = level;
        const int version = selectVersion(*state, requested, text.data(), length);

        int expected = 0;
        // The request only picks the group to start in: 15 starts at version 10, so the result may
        // lie below the request.
        for (int g = requested >= 27 ? 2 : requested >= 10 ? 1 : 0; g <= 2 && expected == 0; ++g) {
            if (!encodeSegments(*plain, text.data(), length, g)) continue;
            const int needed = (plain->dataBits.bitCount + 7) / 8;
            for (int v = kFirst[g]; v <= kLast[g] && expected == 0; ++v) {
                if (versionTable[v].dataCodewords[level] >= needed) expected = v;
            }
        }
        ASSERT_EQ(version, expected) << "length " << length << " level " << level;
        // When no version fits, expected stays 0 and plain holds what the last group tried left;
        // selectVersion must leave the same.
        ASSERT_EQ(state->dataBits.bitCount, plain->dataBits.bitCount);
        ASSERT_EQ(0, std::memcmp(state->dataBits.bytes, plain->dataBits.bytes,
                                 sizeof state->dataBits.bytes));
    }
}

}  // namespace
}  // namespace tilemark
