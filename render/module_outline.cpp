#include "render/module_outline.h"

#include <cstdint>

namespace tilemark {

namespace {

// Directions along an edge, clockwise on a y-down grid: right, down, left, up.
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

}  // namespace

std::vector<std::vector<OutlineCorner>> darkModuleOutline(GridView grid) {
    const int width = grid.width(), height = grid.height();
    const int side = width + 1;  // corners per row
    const auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && grid.dark(x, y);
    };
    // The directions of the unit edges that leave each corner, one bit per direction. Each
    // dark module adds its sides that border a light module, going clockwise around it.
    std::vector<std::uint8_t> leaving(static_cast<std::size_t>(side) * (height + 1), 0);
    const auto at = [&](int x, int y) -> std::uint8_t& {
        return leaving[static_cast<std::size_t>(y) * side + x];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!dark(x, y)) continue;
            if (!dark(x, y - 1)) at(x, y) |= 1 << 0;
            if (!dark(x + 1, y)) at(x + 1, y) |= 1 << 1;
            if (!dark(x, y + 1)) at(x + 1, y + 1) |= 1 << 2;
            if (!dark(x - 1, y)) at(x, y + 1) |= 1 << 3;
        }
    }

    std::vector<std::vector<OutlineCorner>> loops;
    for (int startY = 0; startY <= height; ++startY) {
        for (int startX = 0; startX < side; ++startX) {
            while (at(startX, startY) != 0) {
                // The first corner in reading order with an edge left is a turn of its loop.
                std::vector<OutlineCorner> corners{{startX, startY}};
                int x = startX, y = startY;
                int direction = 0;
                while ((at(x, y) & (1 << direction)) == 0)
                    ++direction;
                for (;;) {
                    at(x, y) = static_cast<std::uint8_t>(at(x, y) & ~(1 << direction));
                    x += kDx[direction];
                    y += kDy[direction];
                    if (x == startX && y == startY) break;
                    const std::uint8_t next = at(x, y);
                    if ((next & (1 << direction)) != 0) continue;  // straight on: no corner
                    // Two edges leave only where dark modules touch diagonally; either turn
                    // gives the same covered area.
                    const int right = (direction + 1) % 4;
                    direction = (next & (1 << right)) != 0 ? right : (direction + 3) % 4;
                    corners.push_back({x, y});
                }
                loops.push_back(std::move(corners));
            }
        }
    }
    return loops;
}

}  // namespace tilemark
