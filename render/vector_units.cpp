/*
 * Writes numbers as text independently of the locale: lengths by integer division of an exact
 * fraction, other values by std::to_chars, both ending in trimZeros.
 */
#include "render/vector_units.h"

#include <charconv>

namespace tilemark {

namespace {

void trimZeros(std::string& text) {
    // Without a point the zeros are part of the number: "100" must not become "1".
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
}

}  // namespace

Length pixelLength(long long pixels, int dotsPerInch, int unitsPerInch) {
    if (dotsPerInch == 0) return Length{pixels, 1};
    return Length{pixels * unitsPerInch, dotsPerInch};
}

std::string lengthText(Length length) {
    std::string text = std::to_string(length.numerator / length.denominator) + ".";
    long long rest = length.numerator % length.denominator;
    // Long division, one digit per turn: 145 pixels at 300 dpi are 10440/300 points, so "34."
    // leaves 240, and 2400/300 adds the 8.
    for (int place = 0; place < 6 && rest != 0; ++place) {
        rest *= 10;
        text += static_cast<char>('0' + rest / length.denominator);
        rest %= length.denominator;
    }
    trimZeros(text);
    return text;
}

long long wholeUnitsAbove(Length length) {
    // Rounds up for lengths of zero or more: 10440/300 gives 10739/300 = 35.
    return (length.numerator + length.denominator - 1) / length.denominator;
}

std::string decimalText(double value, int places) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    trimZeros(text);
    // A tiny negative value rounds to "-0.00000", which trimming turns into "-0".
    return text == "-0" ? "0" : text;
}

}  // namespace tilemark
