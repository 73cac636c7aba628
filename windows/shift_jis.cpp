/*
 * Converts UTF-16 to code page 932 in two ways. The strict conversion measures, converts and then
 * converts back, and gives up unless the text returns unchanged; the lossy one substitutes and
 * cuts instead of reporting an error. The length function only measures.
 */
#include "windows/shift_jis.h"

#include <windows.h>

namespace tilemark {

int toShiftJis(const wchar_t* text, int length, char* out, int capacity) {
    out[0] = '\0';
    if (length == 0) return 0;
    BOOL usedDefault = FALSE;
    // With no output buffer this call only returns the size needed, and usedDefault tells whether
    // a character had to be replaced.
    const int needed = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, text, length,
                                           nullptr, 0, nullptr, &usedDefault);
    if (needed <= 0 || usedDefault) return kNoShiftJisForm;
    // One byte is kept for the terminator: with capacity 256, 255 bytes fit and 256 are refused.
    if (needed > capacity - 1) return kShiftJisTooLong;
    const int bytes = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, text, length,
                                          out, capacity - 1, nullptr, nullptr);
    if (bytes != needed) {
        out[0] = '\0';
        return kNoShiftJisForm;
    }
    out[bytes] = '\0';
    // Best-fit mappings can slip through some implementations; only an exact round trip
    // proves that the bytes stand for the text the user sees.
    wchar_t back[1024];
    const int units = MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, out, bytes, back,
                                          static_cast<int>(sizeof back / sizeof back[0]));
    bool same = units == length;
    for (int i = 0; same && i < length; ++i)
        same = back[i] == text[i];
    if (!same) {
        out[0] = '\0';
        return kNoShiftJisForm;
    }
    return bytes;
}

int toShiftJisLossy(const wchar_t* text, int length, char* out, int capacity) {
    // Converted in full first: a buffer too small would fail the whole conversion.
    char converted[1024];
    int bytes = WideCharToMultiByte(kShiftJisCodePage, 0, text, length, converted,
                                    static_cast<int>(sizeof converted), nullptr, nullptr);
    // A failed conversion returns 0 and ends as an empty text. The cut below counts bytes, so it
    // may fall inside a double-byte character.
    if (bytes < 0) bytes = 0;
    if (bytes > capacity - 1) bytes = capacity - 1;
    for (int i = 0; i < bytes; ++i)
        out[i] = converted[i];
    out[bytes] = '\0';
    return bytes;
}

int shiftJisLength(const wchar_t* text) {
    const int bytes =
        WideCharToMultiByte(kShiftJisCodePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // A length of -1 makes the count include the terminator, which is taken off again: "A" counts
    // as 2 and gives 1.
    return bytes > 0 ? bytes - 1 : 0;
}

}  // namespace tilemark
