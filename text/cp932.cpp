#include "text/cp932.h"

#include "text/cp932_table.h"

namespace tilemark::text {

int cp932Code(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    int low = 0;
    int high = kCp932Characters;
    while (low < high) {
        const int middle = (low + high) / 2;
        const char32_t at = kCp932ByUnicode[middle].unicode;
        if (at == cp) return kCp932ByUnicode[middle].code;
        if (at < cp) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return kNoCp932Code;
}

std::int32_t cp932Character(std::uint16_t code) {
    int low = 0;
    int high = kCp932Characters;
    while (low < high) {
        const int middle = (low + high) / 2;
        const Cp932Pair& pair = kCp932ByUnicode[kCp932ByCode[middle]];
        if (pair.code == code) return pair.unicode;
        if (pair.code < code) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return kNoCp932Code;
}

}  // namespace tilemark::text
