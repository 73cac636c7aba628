/*
 * Scales pixel sizes to physical units and formats numbers through to_chars, which ignores the
 * locale.
 */
#include "output/vector_units.h"

#include <charconv>

namespace tilemark {

double unitsPerModule(int cell, int dotsPerInch, int unitsPerInch) {
    if (dotsPerInch == 0) return cell;
    // Widened first, so the division keeps fractions: 10 pixels at 300 dpi are 2.4 points.
    return static_cast<double>(cell) * unitsPerInch / dotsPerInch;
}

std::string decimalText(double value, int places) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    // Without a point, zeros count: "100" must not become "1".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // -0.000001 at 5 places trims to "-0".
    if (text == "-0") text = "0";
    return text;
}

}  // namespace tilemark
