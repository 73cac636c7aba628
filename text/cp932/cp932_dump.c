/* Prints every Unicode scalar value that code page 932 writes without best fit and reads
 * back as itself, as "UUUUUU CCCC" (hexadecimal code point, then the one- or two-byte code),
 * one line each in code point order. Run under Windows or Wine; the table in
 * cp932_table.h is generated from this output. */
#include <stdio.h>
#include <windows.h>

int main(void) {
    unsigned long cp;
    for (cp = 0; cp <= 0x10FFFF; ++cp) {
        wchar_t units[2];
        int count = 1;
        char bytes[8];
        int length;
        BOOL usedDefault = FALSE;
        wchar_t back[4];
        int backCount;
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            units[0] = (wchar_t)cp;
        } else {
            units[0] = (wchar_t)(0xD800 + ((cp - 0x10000) >> 10));
            units[1] = (wchar_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
            count = 2;
        }
        length = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, units, count, bytes,
                                     (int)sizeof bytes, NULL, &usedDefault);
        if (length <= 0 || length > 2 || usedDefault) continue;
        backCount = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, length, back, 4);
        if (backCount != count || back[0] != units[0] || (count == 2 && back[1] != units[1]))
            continue;
        if (length == 1)
            printf("%06lX %02X\n", cp, (unsigned)(unsigned char)bytes[0]);
        else
            printf("%06lX %02X%02X\n", cp, (unsigned)(unsigned char)bytes[0],
                   (unsigned)(unsigned char)bytes[1]);
    }
    return 0;
}
