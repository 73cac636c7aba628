#include "render/grid_text.h"

#include <cstdint>

namespace tilemark {

std::string buildGridText(GridView grid) {
    const int size = grid.size();
    const std::size_t line = static_cast<std::size_t>(size) + 1;
    std::string text(line * static_cast<std::size_t>(size), '\n');
    for (int y = 0; y < size; ++y) {
        // The row's 0/1 bytes straight into its line, then each turned into '.' or '#'.
        char* p = text.data() + static_cast<std::size_t>(y) * line;
        grid.row(y, reinterpret_cast<std::uint8_t*>(p));
        for (int x = 0; x < size; ++x)
            p[x] = static_cast<char>('.' - p[x] * ('.' - '#'));
    }
    return text;
}

}  // namespace tilemark
