// How long a request's text is: both symbol entries take a length or a zero-terminated text.
#pragma once

namespace tilemark {

// Bytes of `text`: `length` when positive, else up to the terminating zero. A null text counts
// as empty, whatever the length says.
inline int textLength(const char* text, int length) {
    if (text == nullptr) return 0;
    if (length > 0) return length;
    int n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

}  // namespace tilemark
