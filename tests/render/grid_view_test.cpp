#include "tilemark/grid_view.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encoder/grid_view_of.h"
#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

// The encoder keeps its grid column by column, the tool its copy row by row: both views show
// the same symbol, not its mirror image, module for module and row for row.
TEST(GridView, ColumnAndRowLayoutsShowTheSameSymbol) {
    for (int version : {1, 2, 40}) {
        const auto s = test::encodeSymbol("GRID VIEW 123", kLevelM, version);
        ASSERT_NE(s, nullptr);
        const GridView columns = gridViewOf(*s);
        ASSERT_EQ(columns.size(), s->size);
        const int rowLength = s->size + 3;  // padded rows: the step is not the size
        std::vector<std::uint8_t> copy(static_cast<std::size_t>(rowLength) * s->size, 0);
        for (int y = 0; y < s->size; ++y) {
            for (int x = 0; x < s->size; ++x)
                copy[static_cast<std::size_t>(y) * rowLength + x] = s->grid.at(x, y);
        }
        const GridView rows(copy.data(), s->size, 1, rowLength);
        std::vector<std::uint8_t> fromColumns(s->size), fromRows(s->size), expected(s->size);
        int wrong = 0;
        for (int y = 0; y < s->size; ++y) {
            for (int x = 0; x < s->size; ++x) {
                expected[x] = s->grid.at(x, y) != 0 ? 1 : 0;
                wrong += columns.dark(x, y) != (expected[x] == 1);
                wrong += rows.dark(x, y) != (expected[x] == 1);
            }
            columns.row(y, fromColumns.data());
            rows.row(y, fromRows.data());
            EXPECT_EQ(fromColumns, expected) << "version " << version << ", row " << y;
            EXPECT_EQ(fromRows, expected) << "version " << version << ", row " << y;
        }
        EXPECT_EQ(wrong, 0) << "version " << version;
    }
}

TEST(GridView, EmptyViewHasNoModules) {
    constexpr GridView empty;
    static_assert(empty.size() == 0);
    EXPECT_EQ(empty.size(), 0);
}

}  // namespace
}  // namespace tilemark
