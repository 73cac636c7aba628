/*
 * Converts colours between hex text and channel values, and decides whether a dark/light pair
 * suits a picture type and can be scanned. The check returns an empty string when the pair is
 * acceptable, otherwise one message for the first rule broken. Limits of the picture format come
 * first, then the size of the contrast, then its direction. Messages print colours in the same hex
 * form that the parser accepts.
 */
#include "tool/options/picture_colours.h"

#include <cmath>

namespace tilemark::tool {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string option(const char* name, Colour c) {
    return std::string(name) + " " + colourText(c);
}

}  // namespace

std::optional<Colour> parseColour(std::string_view text) {
    // Both permitted lengths are even, so text[i + 1] below stays in range. A leading "#" changes
    // the length or fails as a digit.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour; "ff800080" gives 255, 128, 0 and
    // alpha 128.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Colour{channels[0], channels[1], channels[2], channels[3]};
}

std::string colourText(Colour c) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t v : {c.red, c.green, c.blue, c.alpha}) {
        text += kHex[v >> 4];
        text += kHex[v & 15];
    }
    // Opaque colours lose their last two digits: "000000ff" parses, but is printed as "000000".
    if (c.alpha == 255) text.resize(6);
    return text;
}

bool takesColours(PictureType type) {
    switch (type) {
        case PictureType::kBmp:
        case PictureType::kPng:
        case PictureType::kSvg:
        case PictureType::kEps:
        case PictureType::kPdf:
            return true;
        case PictureType::kUtf8:
        case PictureType::kAscii:
        case PictureType::kGrid:
            return false;
    }
    return false;
}

std::string checkPictureColours(const PictureStyle& style, PictureType type, bool reversed) {
    const std::string fg = option("--fg", style.dark);
    const std::string bg = option("--bg", style.light);
    if (type == PictureType::kBmp && style.light.alpha != 255) {
        return "a BMP has no transparency, and " + bg +
               " is not opaque; give --bg as RRGGBB, or write png, svg or pdf";
    }
    if (type == PictureType::kEps && style.light.alpha != 255 && style.light.alpha != 0) {
        return "an EPS paints opaquely and can only leave the background unpainted, so " + bg +
               " cannot be translucent; give alpha 00 (transparent) or ff, or write png, svg or "
               "pdf";
    }
    // An EPS background is either opaque or fully transparent by this point; only the transparent
    // case restricts the foreground here.
    if (type == PictureType::kEps && style.light.alpha == 0 && style.dark.alpha != 255) {
        return "an EPS paints opaquely, so on a transparent background " + fg +
               " cannot be translucent; give --fg as RRGGBB, or write png, svg or pdf";
    }

    // The ground is what shows through colours that are not opaque: black for a reversed symbol,
    // white otherwise.
    const Colour ground = reversed ? kBlack : kWhite;
    // The sign carries the direction, positive when the dark modules are the darker ones, so the
    // limit is tested on the absolute value.
    const double contrast = symbolContrast(style.dark, style.light, ground);
    if (std::fabs(contrast) < kMinSymbolContrast) {
        // Rounding down keeps a failing contrast from being reported as the next whole percent:
        // 0.199 prints as 19, not 20.
        const int percent = static_cast<int>(std::floor(std::fabs(contrast) * 100));
        return "the colours " + fg + " and " + bg + " have a symbol contrast of " +
               std::to_string(percent) + " % (luminance difference" +
               (style.dark.alpha != 255 || style.light.alpha != 255
                    ? std::string(", laid on ") + (reversed ? "black" : "white")
                    : std::string()) +
               "); scanners need at least " +
               std::to_string(static_cast<int>(kMinSymbolContrast * 100)) +
               " %: make one darker or the other lighter";
    }
    if (!reversed && contrast < 0) {
        return "with " + fg + " and " + bg +
               " the dark modules are lighter than the light ones; swap the colours, or give "
               "--invert-colours for readers that read reversed symbols";
    }
    if (reversed && contrast > 0) {
        return "--invert-colours draws the dark modules in the lighter colour, but " + fg +
               " is darker than " + bg + "; swap the colours or leave out --invert-colours";
    }
    return "";
}

}  // namespace tilemark::tool
