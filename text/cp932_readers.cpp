/*
 * Sorts codes by how far readers agree on them, from the code's number alone. A short table of
 * codes with two readings is searched first, then the lead byte is matched against the vendor and
 * user-defined ranges. readersShowAsTyped builds on that result and adds 0x80, which none of those
 * tests catches.
 */
#include "text/cp932_readers.h"

namespace tilemark::text {

namespace {

// clang-format off
constexpr SharedCode kSharedCodes[] = {
    // code    code page 932           JIS X 0201 / 0208
    {0x005C, U'\\' /* \  */,          U'\u00A5' /* ¥ */},
    {0x007E, U'~'  /* ~  */,          U'\u203E' /* ‾ */},
    {0x8160, U'\uFF5E' /* ～ */,      U'\u301C' /* 〜 */},
    {0x8161, U'\u2225' /* ∥ */,       U'\u2016' /* ‖ */},
    {0x817C, U'\uFF0D' /* － */,      U'\u2212' /* − */},
    {0x8191, U'\uFFE0' /* ￠ */,      U'\u00A2' /* ¢ */},
    {0x8192, U'\uFFE1' /* ￡ */,      U'\u00A3' /* £ */},
    {0x81CA, U'\uFFE2' /* ￢ */,      U'\u00AC' /* ¬ */},
};
// clang-format on

}  // namespace

std::span<const SharedCode> sharedCodes() {
    // The span points into a static table, so it stays valid for the whole run.
    return kSharedCodes;
}

MisreadKind misreadKind(std::uint16_t code) {
    for (const SharedCode& shared : kSharedCodes) {
        if (shared.code == code) return MisreadKind::kSharedCode;
    }
    // A one-byte code has lead 0 and matches no range below; 0xFA5B has lead 0xFA and is a vendor
    // code.
    const unsigned lead = code >> 8;
    if (lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC)) {
        return MisreadKind::kVendor;
    }
    if (lead >= 0xF0 && lead <= 0xF9) return MisreadKind::kUserDefined;
    return MisreadKind::kNone;
}

bool readersShowAsTyped(std::uint16_t code) {
    // Windows alone reads 0x80, as U+0080; JIS X 0201 has no such code.
    return code != 0x80 && misreadKind(code) == MisreadKind::kNone;
}

}  // namespace tilemark::text
