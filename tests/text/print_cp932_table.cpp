// Prints every Unicode scalar value that the library converts to code page 932, as
// text/cp932/cp932_dump.c prints Windows' conversion: "UUUUUU CC" or "UUUUUU CCCC".
#include <cstdio>

#include "text/cp932.h"

int main() {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const int code = tilemark::text::cp932Code(cp);
        if (code == tilemark::text::kNoCp932Code) continue;
        std::printf(code < 0x100 ? "%06X %02X\n" : "%06X %04X\n", static_cast<unsigned>(cp),
                    static_cast<unsigned>(code));
    }
    return 0;
}
