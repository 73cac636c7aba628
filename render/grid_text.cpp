#include "render/grid_text.h"

#include <cstdint>

namespace tilemark {

std::string buildGridText(GridView grid) {
    const int width = grid.width(), height = grid.height();
    const std::size_t line = static_cast<std::size_t>(width) + 1;
    std::string text(line * static_cast<std::size_t>(height), '\n');
    for (int y = 0; y < height; ++y) {
        // The row's 0/1 bytes straight into its line, then each turned into '.' or '#'.
        char* p = text.data() + static_cast<std::size_t>(y) * line;
        grid.row(y, reinterpret_cast<std::uint8_t*>(p));
        for (int x = 0; x < width; ++x)
            p[x] = static_cast<char>('.' - p[x] * ('.' - '#'));
    }
    return text;
}

}  // namespace tilemark
