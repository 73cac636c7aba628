#include "render/grid_text.h"

namespace tilemark {

std::string buildGridText(GridView grid) {
    const int size = grid.size();
    std::string text;
    text.reserve(static_cast<std::size_t>(size) * (size + 1));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            text += grid.dark(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

}  // namespace tilemark
