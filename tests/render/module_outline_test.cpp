#include "render/module_outline.h"

#include <gtest/gtest.h>

#include <random>

#include "encoder/grid_view_of.h"
#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

// The winding number of the loops around the centre of module (x, y): each side running down
// to the right of the centre counts +1, up -1.
int windingAt(const std::vector<std::vector<OutlineCorner>>& loops, int x, int y) {
    int winding = 0;
    for (const auto& loop : loops) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const OutlineCorner a = loop[i], b = loop[(i + 1) % loop.size()];
            if (a.x != b.x || a.x <= x) continue;
            if (a.y <= y && b.y > y) ++winding;
            if (b.y <= y && a.y > y) --winding;
        }
    }
    return winding;
}

// The loops cover exactly the dark modules (winding 1, light ones 0), their sides alternate
// across and down, and no side runs inside a dark area or inside a light one.
void expectOutlineOf(const ModuleGrid& grid, int size) {
    const auto loops = darkModuleOutline(gridViewOf(grid, size));
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            wrong += windingAt(loops, x, y) != (grid.at(x, y) != 0 ? 1 : 0);
    }
    EXPECT_EQ(wrong, 0);
    const auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < size && y < size && grid.at(x, y) != 0;
    };
    for (const auto& loop : loops) {
        ASSERT_GE(loop.size(), 4u);
        ASSERT_EQ(loop.size() % 2, 0u);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const OutlineCorner a = loop[i], b = loop[(i + 1) % loop.size()],
                                c = loop[(i + 2) % loop.size()];
            EXPECT_NE(a.x == b.x, b.x == c.x) << "sides alternate";
            // Every unit step of the side has a dark module on its right, a light one on its left.
            const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
            for (int px = a.x, py = a.y; px != b.x || py != b.y; px += dx, py += dy) {
                const int rightX = dx > 0 ? px : dx < 0 ? px - 1 : dy > 0 ? px - 1 : px;
                const int rightY = dy > 0 ? py : dy < 0 ? py - 1 : dx > 0 ? py : py - 1;
                const int leftX = dx == 0 ? (dy > 0 ? px : px - 1) : rightX;
                const int leftY = dy == 0 ? (dx > 0 ? py - 1 : py) : rightY;
                ASSERT_TRUE(dark(rightX, rightY)) << px << "," << py;
                ASSERT_FALSE(dark(leftX, leftY)) << px << "," << py;
            }
        }
    }
}

ModuleGrid gridFromArt(const std::vector<std::string>& art) {
    ModuleGrid grid{};
    for (int y = 0; y < static_cast<int>(art.size()); ++y) {
        for (int x = 0; x < static_cast<int>(art[y].size()); ++x)
            grid.at(x, y) = art[y][x] == '#' ? 1 : 0;
    }
    return grid;
}

TEST(ModuleOutline, CoversExactlyTheDarkModules) {
    // A ring with a hole, modules touching only at corners, and the full square.
    for (const std::vector<std::string>& art : {
             std::vector<std::string>{"#####", "#...#", "#.#.#", "#...#", "#####"},
             std::vector<std::string>{"#.#.#", ".#.#.", "#.#.#", ".#.#.", "#.#.#"},
             std::vector<std::string>{"##...", "##...", "..##.", "..##.", "....#"},
             std::vector<std::string>{"#####", "#####", "#####", "#####", "#####"},
             std::vector<std::string>{".....", ".....", ".....", ".....", "....."},
         }) {
        SCOPED_TRACE(art[0] + "/" + art[1] + "/" + art[2]);
        expectOutlineOf(gridFromArt(art), 5);
    }
    const ModuleGrid ring = gridFromArt({"#####", "#...#", "#.#.#", "#...#", "#####"});
    EXPECT_EQ(darkModuleOutline(gridViewOf(ring, 5)).size(), 3u);

    for (const char* text : {"01234567", "HELLO WORLD", "https://example.com/outline"}) {
        SCOPED_TRACE(text);
        const auto s = test::encodeSymbol(text, kLevelH);
        ASSERT_NE(s, nullptr);
        expectOutlineOf(s->grid, s->size);
    }
    const auto big = test::encodeSymbol(std::string(2000, '9'), kLevelL, 40);
    ASSERT_NE(big, nullptr);
    expectOutlineOf(big->grid, big->size);

    // Random grids, fixed seed.
    std::mt19937 random(20261220);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("seed 20261220 round " + std::to_string(round));
        ModuleGrid grid{};
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 31; ++x)
                grid.at(x, y) = static_cast<std::uint8_t>(random() % 2);
        }
        expectOutlineOf(grid, 31);
    }
}

}  // namespace
}  // namespace tilemark
