// Settings as the window's boxes may give them, brought into the ranges of the drawing.
#include "windows/render_request.h"

#include <gtest/gtest.h>

namespace tilemark {
namespace {

struct Case {
    int ecLevel, cellSize, version, maskChoice;
    RenderRequest expected;
};

TEST(NormaliseRequest, BringsEveryValueIntoRange) {
    const Case cases[] = {
        {0, 5, 0, 0, {0, 5, 0, -1}},      // start settings: level L, automatic everything
        {3, 1, 40, 8, {3, 1, 40, 7}},     // the largest values that pass unchanged
        {4, 0, 41, 9, {0, 1, 0, -1}},     // one past the top
        {-1, -3, -1, -1, {0, 1, 0, -1}},  // negative
        {2, 25, 7, 1, {2, 20, 7, 0}},     // cell size above 20; mask choice 1 is pattern 0
        {1, 20, 1, -7, {1, 20, 1, -1}},
    };
    for (const Case& c : cases) {
        const RenderRequest r = normaliseRequest(c.ecLevel, c.cellSize, c.version, c.maskChoice);
        SCOPED_TRACE(testing::Message() << "input " << c.ecLevel << ", " << c.cellSize << ", "
                                        << c.version << ", " << c.maskChoice);
        EXPECT_EQ(r.ecLevel, c.expected.ecLevel);
        EXPECT_EQ(r.cellSize, c.expected.cellSize);
        EXPECT_EQ(r.version, c.expected.version);
        EXPECT_EQ(r.mask, c.expected.mask);
    }
}

}  // namespace
}  // namespace tilemark
