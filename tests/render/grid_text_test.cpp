#include "render/grid_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "encoder/grid_view_of.h"
#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

// Rows come first (not columns): the dark module sits in column 8 of row size - 8, and the
// finder's corner rows are whole.
TEST(GridText, RowsTopToBottomWithoutMargin) {
    for (int version : {1, 7, 40}) {
        const auto s = test::encodeSymbol("GRID TEXT 123", kLevelQ, version);
        ASSERT_NE(s, nullptr);
        const std::string text = buildGridText(gridViewOf(*s));
        EXPECT_EQ(text, test::gridPicture(*s));
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(s->size));
        EXPECT_EQ(lines[s->size - 8][8], '#');
        EXPECT_EQ(lines[0].substr(0, 8), "#######.");
        EXPECT_EQ(lines[7].substr(0, 8), "........");
    }
}

}  // namespace
}  // namespace tilemark
