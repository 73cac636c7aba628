// libFuzzer target for tilemark_encode_stream: ECI segments, FNC1 and a Structured Append
// header by hand, in range or not, over any bytes.
// Input: byte 0 = fnc1 (bits 0-1, 3 is out of range) and the plan (bit 2); byte 1 = the
// application indicator (255 stands for 256, out of range); byte 2 = append count (mod 18);
// byte 3 = append index - 1 (mod 18); byte 4 = parity; byte 5 = segment count (mod 18); then
// two bytes per segment, its ECI (an index into kEcis) and its length (cut to what is left;
// 255 stands for 0); the rest is the text, whose bytes the segments take in turn (without
// segments, all of it is the request's text).
// It aborts when an argument out of range is not refused or the wrong one is named, when a
// symbol does not read back with zxing-cpp as the bytes joined (FNC1 as GS, the AIM
// indicator first), or when the data bits differ from the headers and segments.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "tests/support/decoders.h"
#include "tilemark/tilemark.h"

namespace {

// Designators of each width, the edges of the range and just past them.
constexpr int kEcis[] = {-1, 3, 20, 26, 28, 899, 127, 128, 16383, 16384, 999999, 1000000, -2};
// Those zxing-cpp 1.4 reads the bytes of as they are.
bool readable(int eci) {
    return eci == -1 || eci == 3 || eci == 20 || eci == 26 || eci == 28 || eci == 899;
}

int eciHeaderBits(int eci) {
    return eci < 0 ? 0 : eci < 128 ? 12 : eci < 16384 ? 20 : 28;
}

tilemark::test::Picture pictureOf(const tilemark_state* state) {
    constexpr int kScale = 3;
    constexpr int kQuiet = 4;
    const int n = tilemark_symbol_size(state);
    tilemark::test::Picture picture;
    picture.width = picture.height = (n + 2 * kQuiet) * kScale;
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 255);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (tilemark_symbol_module(state, x / kScale - kQuiet, y / kScale - kQuiet) != 0)
                picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = 0;
    return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    static tilemark_state* state = tilemark_new();

    tilemark_stream stream;
    tilemark_stream_init(&stream);
    stream.fnc1 = data[0] & 3;
    const bool shortest = (data[0] & 4) != 0;
    stream.application_indicator = data[1] == 255 ? 256 : data[1];
    stream.append_count = data[2] % 18;
    stream.append_index = data[3] % 18 - 1;
    stream.append_parity = data[4];
    const int count = data[5] % 18;
    std::size_t at = 6;
    struct Wanted {
        int eci;
        std::size_t length;
    };
    std::vector<Wanted> wanted;
    for (int k = 0; k < count && at + 1 < size; ++k, at += 2) {
        wanted.push_back({kEcis[data[at] % std::size(kEcis)],
                          data[at + 1] == 255 ? 0 : static_cast<std::size_t>(data[at + 1])});
    }
    // A copy of exactly the text, so reading one byte past it is an overflow ASan sees.
    const std::vector<char> text(data + at, data + size);
    std::vector<tilemark_eci_segment> segments;
    std::string joined;
    std::size_t from = 0;
    for (const Wanted& w : wanted) {
        const std::size_t length = std::min(w.length, text.size() - from);
        segments.push_back({w.eci, text.data() + from, length});
        joined.append(text.data() + from, length);
        from += length;
    }
    stream.segments = segments.data();
    stream.segment_count = static_cast<int>(segments.size());
    if (segments.empty()) joined.assign(text.begin(), text.end());

    tilemark_request request;
    tilemark_request_init(&request);
    request.text = text.data();
    request.length = text.size();
    request.encoding = TILEMARK_TEXT_BYTES;
    request.optimize = shortest ? 1 : 0;
    request.level = TILEMARK_LEVEL_L;
    const tilemark_status status = tilemark_encode_stream(state, &request, &stream);

    bool segmentsInRange = segments.size() <= TILEMARK_MAX_ECI_SEGMENTS;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const int eci = segments[k].eci;
        segmentsInRange =
            segmentsInRange && segments[k].length > 0 && eci <= 999999 && eci >= (k == 0 ? -1 : 0);
    }
    const bool appendInRange =
        stream.append_count == 0 ||
        (stream.append_count >= 2 && stream.append_count <= 16 && stream.append_index >= 0 &&
         stream.append_index < stream.append_count);
    const tilemark_argument argument = !segmentsInRange ? TILEMARK_ARGUMENT_SEGMENTS
                                       : stream.fnc1 == 3 || stream.application_indicator > 255
                                           ? TILEMARK_ARGUMENT_FNC1
                                       : !appendInRange ? TILEMARK_ARGUMENT_APPEND
                                                        : TILEMARK_ARGUMENT_NONE;
    FUZZ_CHECK(tilemark_bad_argument(state) == argument);
    if (argument != TILEMARK_ARGUMENT_NONE) {
        FUZZ_CHECK(status == TILEMARK_ARGUMENT_OUT_OF_RANGE && tilemark_symbol_size(state) == 0);
        return 0;
    }
    if (joined.empty()) {
        FUZZ_CHECK(status == TILEMARK_EMPTY_TEXT);
        return 0;
    }
    if (status == TILEMARK_TEXT_TOO_LONG) {
        FUZZ_CHECK(joined.size() > 255);
        return 0;
    }
    FUZZ_CHECK(status == TILEMARK_OK);

    // The data bits are the headers' and the segments'.
    int bits = stream.fnc1 == TILEMARK_FNC1_NONE ? 0 : stream.fnc1 == TILEMARK_FNC1_GS1 ? 4 : 12;
    for (const tilemark_eci_segment& s : segments)
        bits += eciHeaderBits(s.eci);
    int segmentBytes = 0;
    for (int k = 0; k < tilemark_symbol_segment_count(state); ++k) {
        tilemark_segment s;
        FUZZ_CHECK(tilemark_symbol_segment(state, k, &s) == 1);
        bits += s.bits;
        segmentBytes += s.bytes;
    }
    FUZZ_CHECK(tilemark_symbol_data_bits(state) == bits);
    FUZZ_CHECK(segmentBytes == static_cast<int>(joined.size()));
    FUZZ_CHECK(tilemark_symbol_eci(state) == (segments.empty() ? -1 : segments[0].eci));

    for (const tilemark_eci_segment& s : segments)
        if (!readable(s.eci)) return 0;
    std::string expected;
    if (stream.fnc1 == TILEMARK_FNC1_AIM) {
        const int indicator = stream.application_indicator;
        // Only the standard's indicators are read back: 00..99 and a letter's code + 100.
        const int letter = indicator - 100;
        if (indicator < 100) {
            expected = {static_cast<char>('0' + indicator / 10),
                        static_cast<char>('0' + indicator % 10)};
        } else if ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) {
            expected = std::string(1, static_cast<char>(letter));
        } else {
            return 0;
        }
    }
    expected += joined;
    const tilemark::test::Reading reading = tilemark::test::readWithZxing(pictureOf(state));
    FUZZ_CHECK(reading.found && reading.bytes == expected);
    return 0;
}
