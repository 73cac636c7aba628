// Where the main window opens: the fixed centring, and the move into the work area.
#include "windows/window_place.h"

#include <gtest/gtest.h>

namespace tilemark {
namespace {

// The expected values follow (screen - 560) / 2 in integer division: 1920 gives 680, and 1023
// gives 231 from 231.5. A screen narrower than 560 gives a negative edge; 499 expects -30 from
// -30.5, which rounding down would make -31.
TEST(CentredEdge, CentresAsIfTheWindowWere560AndTruncatesTowardsZero) {
    const struct {
        int screen, expected;
    } cases[] = {{1920, 680}, {1080, 260}, {1024, 232}, {768, 104}, {1023, 231},
                 {500, -30},  {400, -80},  {499, -30},  {560, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(centredEdge(c.screen), c.expected) << "screen " << c.screen;
    }
}

// An edge that runs past the end becomes high - size: 250 + 519 is 769, one over 768, so 249 is
// expected. Where the size exceeds the area that difference falls below low, and low wins: 900 -
// 1060 is -160, so 0.
TEST(KeepInside, KeepsAFittingEdgeAndMovesTheRestJustInside) {
    const struct {
        const char* what;
        int edge, size, low, high, expected;
    } cases[] = {
        {"96 DPI on 768 rows: kept", 104, 519, 0, 768, 104},
        {"ends on the last row: kept", 249, 519, 0, 768, 249},
        {"one row past the end: up by one", 250, 519, 0, 768, 249},
        {"144 DPI on 900 rows: up to the end", 170, 794, 0, 900, 106},
        {"taskbar below: the work area's end counts", 170, 700, 0, 860, 160},
        {"before the start: to the start", -30, 400, 0, 1000, 0},
        {"work area not at zero", 5, 300, 40, 1000, 40},
        {"exactly the area: at its start", 20, 900, 0, 900, 0},
        {"longer than the area: at its start", -80, 1060, 0, 900, 0},
        {"longer than an area not at zero", 300, 1060, 30, 900, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keepInside(c.edge, c.size, c.low, c.high), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tilemark
