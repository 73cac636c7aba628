// The conversions of code_page_932.h through the system's iconv.
#include <iconv.h>

#include "tool/messages/code_page_932.h"

namespace tilemark::tool {

Cp932Outcome utf8ToCodePage932(std::string_view utf8, std::string& out, std::size_t& failedAt) {
    out.clear();
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return Cp932Outcome::kNoConverter;
    // No character takes more bytes in code page 932 than in UTF-8.
    std::string bytes(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = bytes.data();
    std::size_t outLeft = bytes.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) {
        failedAt = static_cast<std::size_t>(in - utf8.data());
        return Cp932Outcome::kNoForm;
    }
    bytes.resize(bytes.size() - outLeft);
    out = std::move(bytes);
    return Cp932Outcome::kDone;
}

Cp932Outcome codePage932ToUtf8(std::string_view bytes, std::string& out) {
    out.clear();
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return Cp932Outcome::kNoConverter;
    // A Shift_JIS character of one or two bytes takes at most three in UTF-8.
    std::string text(3 * bytes.size() + 1, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = text.data();
    std::size_t outLeft = text.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return Cp932Outcome::kNoForm;
    text.resize(text.size() - outLeft);
    out = std::move(text);
    return Cp932Outcome::kDone;
}

const char* codePage932Converter() {
    return "iconv";
}

}  // namespace tilemark::tool
