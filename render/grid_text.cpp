#include "render/grid_text.h"

namespace tilemark {

std::string buildGridText(GridView grid) {
    const int width = grid.width(), height = grid.height();
    std::string text;
    text.reserve(static_cast<std::size_t>(height) * (width + 1));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            text += grid.dark(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

}  // namespace tilemark
