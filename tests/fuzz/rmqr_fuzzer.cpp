// libFuzzer target for rMQR through the public interface: any request, in range or not, over
// any bytes.
// Input: byte 0 = level + 1 (mod 6, so -1..4); byte 1 = version + 1 (mod 35, so -1..33);
// byte 2 = rmqr_height (mod 20, so 0..19; 19 stands for -1); byte 3 bits 0-1 = mask + 2
// (-2..1), bit 2 = strict_version, bits 3-4 = the stream (Shift_JIS; UTF-8 bytes with ECI 26;
// bytes with ECI 899; Shift_JIS bytes with kanji 0), bit 5 = optimize, bit 6 = the ECI only
// for high bytes in a byte segment; the rest is the text.
// It aborts when an argument out of range is not refused, when a refusal's reason or detail
// is wrong, when a symbol is not the size asked for, not the smallest, not the encoder's own,
// or carries other format information; the sanitizers catch overflows.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "encoder/rmqr/rmqr_symbol.h"
#include "tests/fuzz/fuzz_check.h"
#include "tilemark/tilemark.h"

namespace {

struct Dimensions {
    int height = 0, width = 0;
};

Dimensions dimensionsOf(int version) {
    Dimensions d;
    tilemark_rmqr_dimensions(version, &d.height, &d.width);
    return d;
}

// The 6 bits of the format information beside the finder pattern, unmasked, as the standard
// places them (five rows by three columns from row 1, column 8, then column 11), after a
// check that all 18 are a codeword of the BCH code; -1 when they are not.
int formatValue(const tilemark_state* state) {
    unsigned word = 0;
    for (int k = 0; k < 18; ++k) {
        const int x = k < 15 ? 8 + k / 5 : 11, y = k < 15 ? 1 + k % 5 : 1 + k - 15;
        word |= static_cast<unsigned>(tilemark_symbol_module(state, x, y)) << k;
    }
    word ^= 0x1FAB2;
    unsigned r = word;
    for (int bit = 17; bit >= 12; --bit) {
        if (r & (1u << bit)) r ^= 0x1F25u << (bit - 12);
    }
    return r == 0 ? static_cast<int>(word >> 12) : -1;
}

tilemark_request requestOf(const std::vector<char>& text, int level, int version, int height,
                           int mask, int strict, int stream, int optimize, int eciRule) {
    tilemark_request r;
    tilemark_request_init(&r);
    r.text = text.data();
    r.length = text.size();
    r.level = level;
    r.version = version;
    r.rmqr_height = height;
    r.mask = mask;
    r.strict_version = strict;
    r.symbology = TILEMARK_RMQR;
    constexpr int kEcis[4] = {-1, 26, 899, -1};
    r.eci = kEcis[stream];
    r.encoding = stream == 0 ? TILEMARK_TEXT_SHIFT_JIS : TILEMARK_TEXT_BYTES;
    r.optimize = optimize;
    r.eci_rule = eciRule;
    return r;
}

bool encodes(tilemark_state* state, tilemark_request r) {
    return tilemark_encode(state, &r) == TILEMARK_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static tilemark_state* api = tilemark_new();
    static tilemark_state* scratch = tilemark_new();
    static auto state = std::make_unique<tilemark::EncoderState>();
    const int level = data[0] % 6 - 1;
    const int version = data[1] % 35 - 1;
    const int height = data[2] % 20 == 19 ? -1 : data[2] % 20;
    const int mask = (data[3] & 3) - 2;
    const int strict = (data[3] >> 2) & 1;
    const int stream = (data[3] >> 3) & 3;
    const int optimize = (data[3] >> 5) & 1;
    const int eciRule = (data[3] >> 6) & 1 ? TILEMARK_ECI_FOR_HIGH_BYTES : TILEMARK_ECI_ALWAYS;
    const std::vector<char> text(data + 4, data + size);
    const tilemark_request request =
        requestOf(text, level, version, height, mask, strict, stream, optimize, eciRule);
    const tilemark_status status = tilemark_encode(api, &request);

    // Every argument out of range is refused, and named.
    const bool levelOk = level == TILEMARK_LEVEL_M || level == TILEMARK_LEVEL_H;
    const bool versionOk = version >= 0 && version <= 32;
    const bool heightOk = height == 0 || (height >= 7 && height <= 17 && height % 2 == 1 &&
                                          (version <= 0 || dimensionsOf(version).height == height));
    const bool maskOk = mask == -1 || mask == 0;
    if (!levelOk || !versionOk || !heightOk || !maskOk) {
        FUZZ_CHECK(status == TILEMARK_ARGUMENT_OUT_OF_RANGE);
        const tilemark_argument a = tilemark_bad_argument(api);
        FUZZ_CHECK(a == (!levelOk     ? TILEMARK_ARGUMENT_LEVEL
                         : !versionOk ? TILEMARK_ARGUMENT_VERSION
                         : !heightOk  ? TILEMARK_ARGUMENT_RMQR_HEIGHT
                                      : TILEMARK_ARGUMENT_MASK));
        FUZZ_CHECK(tilemark_symbol_width(api) == 0 && tilemark_symbol_height(api) == 0);
        return 0;
    }
    if (text.empty()) {
        FUZZ_CHECK(status == TILEMARK_EMPTY_TEXT);
        return 0;
    }
    const int rows = version != 0 ? dimensionsOf(version).height : height;
    if (status == TILEMARK_VERSION_TOO_SMALL) {
        // Only a strict version refuses so, and the one it names is as tall and holds the text.
        FUZZ_CHECK(strict == 1 && version != 0);
        const int needed = tilemark_needed_version(api);
        FUZZ_CHECK(needed > version && dimensionsOf(needed).height == rows);
        tilemark_request r = request;
        r.version = needed;
        FUZZ_CHECK(encodes(scratch, r));
        return 0;
    }
    if (status == TILEMARK_TEXT_TOO_LONG) {
        // No symbol of the height asked for holds it, not even the widest (R17x139 of all).
        tilemark_request r = request;
        r.strict_version = 1;
        r.rmqr_height = 0;
        r.version = 32;
        for (int v = 1; v <= 32; ++v) {
            if (dimensionsOf(v).height == rows && dimensionsOf(v).width == 139) r.version = v;
        }
        FUZZ_CHECK(!encodes(scratch, r));
        // At H the refusal says whether M holds it at that height; at M there is no lower level.
        const int fitting = tilemark_fitting_level(api);
        if (level == TILEMARK_LEVEL_M) {
            FUZZ_CHECK(fitting == -1);
        } else {
            r = request;
            r.level = TILEMARK_LEVEL_M;
            r.version = 0;
            r.rmqr_height = rows;
            FUZZ_CHECK(encodes(scratch, r) == (fitting == TILEMARK_LEVEL_M));
        }
        return 0;
    }
    FUZZ_CHECK(status == TILEMARK_OK);

    // The symbol is rMQR of the size asked for, with its format information.
    const int chosen = tilemark_symbol_version(api);
    const Dimensions d = dimensionsOf(chosen);
    FUZZ_CHECK(tilemark_symbol_symbology(api) == TILEMARK_RMQR);
    FUZZ_CHECK(tilemark_symbol_width(api) == d.width && tilemark_symbol_size(api) == d.width);
    FUZZ_CHECK(tilemark_symbol_height(api) == d.height);
    FUZZ_CHECK(tilemark_symbol_mask(api) == 0 && tilemark_symbol_level(api) == level);
    FUZZ_CHECK(rows == 0 || d.height == rows);
    FUZZ_CHECK(strict == 0 || version == 0 || chosen == version);
    FUZZ_CHECK(formatValue(api) == ((level == TILEMARK_LEVEL_H ? 32 : 0) | (chosen - 1)));
    FUZZ_CHECK(tilemark_symbol_data_bits(api) <= tilemark_symbol_capacity_bits(api));
    int bytes = 0;
    for (int i = 0; i < tilemark_symbol_segment_count(api); ++i) {
        tilemark_segment s;
        FUZZ_CHECK(tilemark_symbol_segment(api, i, &s) == 1);
        bytes += s.bytes;
    }
    FUZZ_CHECK(bytes == static_cast<int>(text.size()));
    FUZZ_CHECK(tilemark_symbol_module(api, d.width, 0) == 0 &&
               tilemark_symbol_module(api, 0, d.height) == 0);

    // Without a version, no symbol before it in area order (of the height asked for) holds the
    // text; with one that gave way, the requested one does not.
    for (int v = 1; v <= 32; ++v) {
        const Dimensions o = dimensionsOf(v);
        const bool before = o.height * o.width < d.height * d.width ||
                            (o.height * o.width == d.height * d.width && o.height < d.height);
        const bool candidate = version == 0 ? (rows == 0 || o.height == rows) && before
                                            : v == version && chosen != version;
        if (!candidate) continue;
        tilemark_request r = request;
        r.version = v;
        r.rmqr_height = 0;
        r.strict_version = 1;
        FUZZ_CHECK(!encodes(scratch, r));
    }

    // The encoder's own symbol of the same request, module for module.
    tilemark::StreamOptions options;
    options.eci = request.eci;
    options.kanji = request.encoding == TILEMARK_TEXT_SHIFT_JIS ? tilemark::KanjiPairs::kKanjiMode
                                                                : tilemark::KanjiPairs::kAsBytes;
    options.eciCondition = eciRule == TILEMARK_ECI_FOR_HIGH_BYTES
                               ? tilemark::EciCondition::kForHighByteData
                               : tilemark::EciCondition::kAlways;
    const tilemark::EncodeOutcome own =
        tilemark::encodeRmqrSymbol(*state, {level, chosen, 0, tilemark::VersionPolicy::kExactly},
                                   text.data(), static_cast<int>(text.size()), options);
    FUZZ_CHECK(own.refusal == tilemark::Refusal::kNone && state->version == chosen);
    FUZZ_CHECK(tilemark_symbol_eci(api) == state->eci);
    FUZZ_CHECK(state->eci == request.eci || eciRule == TILEMARK_ECI_FOR_HIGH_BYTES);
    std::vector<unsigned char> row(static_cast<std::size_t>(d.width));
    for (int y = 0; y < d.height; ++y) {
        FUZZ_CHECK(tilemark_symbol_row(api, y, row.data(), row.size()) == 1);
        for (int x = 0; x < d.width; ++x)
            FUZZ_CHECK(row[static_cast<std::size_t>(x)] == state->grid.at(x, y));
    }
    return 0;
}
