// The colours of the tool's pictures: the RRGGBB[AA] form of --fg and --bg, and the checks
// that keep a symbol readable and within what its file type can hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/picture_style.h"
#include "tool/options/options.h"

namespace tilemark::tool {

// "RRGGBB" or "RRGGBBAA", hexadecimal digits in either case; absent for anything else.
std::optional<Colour> parseColour(std::string_view text);

// The colour as the options take it: "rrggbb", with "aa" when it is not opaque.
std::string colourText(Colour colour);

// Whether `type` is drawn in colours (and has a size for --dpi): bmp, png, svg, eps, pdf.
bool takesColours(PictureType type);

// Why `style` cannot be drawn as `type`, in one line, or empty when it can. Refused: alpha
// that the type cannot hold (BMP: a light colour that is not opaque; EPS: a translucent light
// colour, or a translucent dark one over an unpainted ground), and a pair whose symbol
// contrast (see render/colour.h) is below kMinSymbolContrast or has the wrong sign: dark
// modules must be the darker, or with `reversed` (--invert-colours) the lighter. Translucent
// colours are judged as laid on white paper, or on black for a reversed symbol.
std::string checkPictureColours(const PictureStyle& style, PictureType type, bool reversed);

}  // namespace tilemark::tool
