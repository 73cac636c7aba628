// libFuzzer target for the public interface: any request, in range or not, over any bytes.
// Input: byte 0 = level - 2 (mod 8, so -2..5), byte 1 = version - 1 (mod 44, so -1..42),
// byte 2 = mask - 2 (mod 12, so -2..9), byte 3 = strict_version - 1 (mod 4, so -1..2) and,
// bit 2, a null text; the rest is the text.
// It aborts when an argument out of range is not refused, when a refusal's reason or detail is
// wrong, or when a symbol differs from the encoder's own; the sanitizers catch overflows.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "encoder/encoder.h"
#include "tests/fuzz/fuzz_check.h"
#include "tilemark/tilemark.h"

namespace {

// Shift_JIS, as the encoder's own entry reads the bytes.
tilemark_status encode(tilemark_state* state, const std::vector<char>& text, bool nullText,
                       int level, int version, int strict, int mask,
                       int encoding = TILEMARK_TEXT_SHIFT_JIS) {
    tilemark_request r;
    tilemark_request_init(&r);
    r.encoding = encoding;
    r.text = nullText ? nullptr : text.data();
    r.length = text.size();
    r.level = level;
    r.version = version;
    r.strict_version = strict;
    r.mask = mask;
    return tilemark_encode(state, &r);
}

void checkNoSymbol(const tilemark_state* state) {
    FUZZ_CHECK(tilemark_symbol_size(state) == 0 && tilemark_symbol_version(state) == 0);
    FUZZ_CHECK(tilemark_symbol_mask(state) == -1 && tilemark_symbol_module(state, 0, 0) == 0);
    unsigned char row[177];
    FUZZ_CHECK(tilemark_symbol_row(state, 0, row, sizeof row) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // One state for every request, so each is checked against whatever came before it.
    static tilemark_state* state = tilemark_new();
    static tilemark_state* probe = tilemark_new();
    static tilemark::EncoderState internal;

    const int level = data[0] % 8 - 2;
    const int version = data[1] % 44 - 1;
    const int mask = data[2] % 12 - 2;
    const int strict = (data[3] & 3) - 1;
    const bool nullText = (data[3] & 4) != 0;
    // A copy of exactly the text, so reading one byte past it is an overflow ASan sees.
    const std::vector<char> text(data + 4, data + size);

    const tilemark_status status = encode(state, text, nullText, level, version, strict, mask);
    const bool inRange = level >= 0 && level <= 3 && version >= 0 && version <= 40 && mask >= -1 &&
                         mask <= 7 && (strict == 0 || strict == 1) && !(nullText && !text.empty());
    FUZZ_CHECK(tilemark_last_status(state) == status);
    if (!inRange) {
        FUZZ_CHECK(status == TILEMARK_ARGUMENT_OUT_OF_RANGE);
        FUZZ_CHECK(tilemark_bad_argument(state) != TILEMARK_ARGUMENT_NONE);
        checkNoSymbol(state);
        return 0;
    }
    FUZZ_CHECK(tilemark_bad_argument(state) == TILEMARK_ARGUMENT_NONE);
    const int length = static_cast<int>(text.size());

    switch (status) {
        case TILEMARK_OK: {
            FUZZ_CHECK(length > 0);
            // The symbol is exactly the encoder's for the same request.
            const tilemark::VersionPolicy policy =
                strict == 1 ? tilemark::VersionPolicy::kExactly : tilemark::VersionPolicy::kAtLeast;
            FUZZ_CHECK(tilemark::encodeQrSymbol(internal, {level, version, policy, mask},
                                                text.data(), length)
                           .refusal == tilemark::Refusal::kNone);
            const int n = tilemark_symbol_size(state);
            FUZZ_CHECK(n == internal.size && tilemark_symbol_version(state) == internal.version);
            FUZZ_CHECK(tilemark_symbol_level(state) == level &&
                       tilemark_symbol_mask(state) == internal.mask);
            unsigned char row[177];
            for (int y = 0; y < n; ++y) {
                FUZZ_CHECK(tilemark_symbol_row(state, y, row, sizeof row) == 1);
                for (int x = 0; x < n; ++x) {
                    FUZZ_CHECK(row[x] == internal.grid.at(x, y));
                    FUZZ_CHECK(tilemark_symbol_module(state, x, y) == row[x]);
                }
            }
            FUZZ_CHECK(tilemark_symbol_module(state, n, 0) == 0 &&
                       tilemark_symbol_module(state, -1, 0) == 0);
            FUZZ_CHECK(tilemark_symbol_data_bits(state) <= tilemark_symbol_capacity_bits(state));
            break;
        }
        case TILEMARK_EMPTY_TEXT:
            FUZZ_CHECK(length == 0);
            checkNoSymbol(state);
            break;
        case TILEMARK_TEXT_TOO_LONG: {
            checkNoSymbol(state);
            // Every text of up to 255 bytes fits version 40 at every level.
            FUZZ_CHECK(length > 255);
            const int fitting = tilemark_fitting_level(state);
            FUZZ_CHECK(fitting >= -1 && fitting < level);
            // The level named holds it, and no level between it and the requested one does.
            for (int lower = level - 1; lower >= 0; --lower) {
                const tilemark_status s = encode(probe, text, false, lower, 0, 0, 0);
                if (lower > fitting) FUZZ_CHECK(s == TILEMARK_TEXT_TOO_LONG);
                if (lower == fitting) FUZZ_CHECK(s == TILEMARK_OK);
            }
            break;
        }
        case TILEMARK_VERSION_TOO_SMALL: {
            checkNoSymbol(state);
            FUZZ_CHECK(strict == 1 && version >= 1);
            const int needed = tilemark_needed_version(state);
            FUZZ_CHECK(needed > version && needed <= 40);
            FUZZ_CHECK(encode(probe, text, false, level, needed, 1, 0) == TILEMARK_OK);
            FUZZ_CHECK(encode(probe, text, false, level, needed - 1, 1, 0) ==
                       TILEMARK_VERSION_TOO_SMALL);
            break;
        }
        case TILEMARK_ARGUMENT_OUT_OF_RANGE:
        case TILEMARK_TEXT_NOT_UTF8:
        case TILEMARK_TEXT_NEEDS_ECI:
            FUZZ_CHECK(false);
    }

    // The same bytes as UTF-8: refused at a byte inside the text when they are not UTF-8,
    // otherwise carried as Shift_JIS (no ECI or ECI 20) or as UTF-8 with ECI 26; plain ASCII
    // that every reader shows alike gives the Shift_JIS request's symbol.
    const tilemark_status utf8 =
        encode(probe, text, false, level, version, strict, mask, TILEMARK_TEXT_UTF8);
    FUZZ_CHECK(utf8 != TILEMARK_ARGUMENT_OUT_OF_RANGE && utf8 != TILEMARK_TEXT_NEEDS_ECI);
    if (utf8 == TILEMARK_TEXT_NOT_UTF8) FUZZ_CHECK(tilemark_bad_text_offset(probe) < text.size());
    if (utf8 == TILEMARK_OK) {
        const int eci = tilemark_symbol_eci(probe);
        if (tilemark_symbol_encoding(probe) == TILEMARK_TEXT_SHIFT_JIS) {
            FUZZ_CHECK(eci == -1 || eci == 20);
        } else {
            FUZZ_CHECK(tilemark_symbol_encoding(probe) == TILEMARK_TEXT_BYTES && eci == 26);
        }
        bool plain = true;
        for (const char c : text)
            plain = plain && c > 0 && c < 0x7F && c != '\\' && c != '~';
        if (plain && status == TILEMARK_OK) {
            FUZZ_CHECK(eci == -1 && tilemark_symbol_size(probe) == tilemark_symbol_size(state));
            for (int y = 0; y < tilemark_symbol_size(state); ++y) {
                for (int x = 0; x < tilemark_symbol_size(state); ++x)
                    FUZZ_CHECK(tilemark_symbol_module(probe, x, y) ==
                               tilemark_symbol_module(state, x, y));
            }
        }
    }
    return 0;
}
