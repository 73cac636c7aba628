#include "tool/messages/shift_jis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "tool/messages/utf8_text.h"

namespace tilemark::cli {

bool utf8ToShiftJis(std::string_view utf8, std::string& sjis, std::string& error) {
    sjis.clear();
    // Checked here rather than by iconv, so that the message can say what is wrong.
    if (!checkUtf8(utf8, error)) return false;

    // ASCII is the same in code page 932; skipping iconv spares loading its converter.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        sjis.assign(utf8);
        return true;
    }
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error =
            "this system cannot convert UTF-8 to Shift_JIS (iconv has no CP932); give "
            "Shift_JIS bytes with --sjis";
        return false;
    }
    // No character takes more bytes in code page 932 than in UTF-8.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const int failure = r == static_cast<std::size_t>(-1) ? errno : 0;
    iconv_close(cd);
    if (failure != 0) {
        const std::size_t at = static_cast<std::size_t>(in - utf8.data());
        char32_t cp = 0;
        if (at < utf8.size()) decodeUtf8Char(utf8, at, cp);
        error = "the character " + shownCharacter(cp) + " at " +
                textPosition(characterNumber(utf8, at), at + 1) +
                " has no Shift_JIS form; only characters of code page 932 can be encoded";
        return false;
    }
    out.resize(out.size() - outLeft);
    sjis = std::move(out);
    return true;
}

bool shiftJisToUtf8(std::string_view sjis, std::string& utf8) {
    utf8.clear();
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // A Shift_JIS character of one or two bytes takes at most three in UTF-8.
    std::string out(3 * sjis.size() + 1, '\0');
    char* in = const_cast<char*>(sjis.data());
    std::size_t inLeft = sjis.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return false;
    out.resize(out.size() - outLeft);
    utf8 = std::move(out);
    return true;
}

}  // namespace tilemark::cli
