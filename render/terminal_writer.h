// Text pictures of a finished grid for a terminal: Unicode half blocks or plain ASCII.
#pragma once

#include <string>

#include "tilemark/grid_view.hpp"

namespace tilemark {

// Which modules the characters draw. A terminal shows its characters light on dark or dark on
// light; the drawn modules must come out light on a dark terminal and dark on a light one.
enum class TerminalColours {
    kLightOnDark,  // characters draw the light modules and the margin
    kDarkOnLight,  // characters draw the dark modules; the margin is spaces
};

// UTF-8 text, two module rows per line with the blocks U+2580, U+2584 and U+2588, one
// character per module column, `margin` modules on every side. An odd last row leaves the
// lower halves blank. Every line ends in '\n'.
std::string buildUtf8Picture(GridView grid, int margin, TerminalColours colours);

// ASCII text, one line per module row and two characters per module: "##" where a module is
// drawn, two spaces where not, `margin` modules on every side. Every line ends in '\n'.
std::string buildAsciiPicture(GridView grid, int margin, TerminalColours colours);

}  // namespace tilemark
