// Where the main window opens on a screen that a scaled window outgrows: 1600 x 900, in a
// session of its own, with the display's DPI changed between runs.
#include <gtest/gtest.h>

#include <string>

#include "tests/windows/main_window_fixture.h"

namespace tilemark::wine {
namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;

enum class Edge { kCentred, kEndsAtTheBottom, kAtTheTop };

struct PlacementCase {
    int dpi;
    Edge row;  // where its top edge must be; across, the window is centred at every DPI
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.dpi << " DPI";
}

class PlacementTest : public MainWindowTest, public ::testing::WithParamInterface<PlacementCase> {
  protected:
    void SetUp() override { setUpAtDpi(GetParam().dpi); }
};

TEST_P(PlacementTest, WindowLiesOnTheScreenAndItsLowestButtonWorks) {
    const PlacementCase& c = GetParam();
    const WindowPlace& place = program_->place();
    screenshot("placement-" + std::to_string(c.dpi) + "dpi");
    // Centred as if 560 x 560, as long as the window fits there.
    EXPECT_EQ(place.left, (kScreenWidth - 560) / 2);
    switch (c.row) {
        case Edge::kCentred:
            EXPECT_EQ(place.top, (kScreenHeight - 560) / 2);
            break;
        case Edge::kEndsAtTheBottom:
            EXPECT_LT(place.top, (kScreenHeight - 560) / 2);
            EXPECT_EQ(place.top + place.height, kScreenHeight) << "moved further than needed";
            break;
        case Edge::kAtTheTop:
            EXPECT_GT(place.height, kScreenHeight);
            EXPECT_EQ(place.top, 0);
            break;
    }
    EXPECT_GE(place.left, 0);
    EXPECT_LE(place.left + place.width, kScreenWidth);
    // The lowest buttons that fit on the screen are on it and take a real click: all of them
    // where the window fits, クリップボード where it does not.
    const bool fits = c.row != Edge::kAtTheTop;
    const auto all = controls();
    for (const int id : {120, 101}) {
        const Control& button = all.at(id);
        if (fits || id == 120) {
            EXPECT_LE(button.screenY + button.height, kScreenHeight) << "control " << id << " off";
        }
    }
    if (!fits) {
        clickControl(120);
        EXPECT_EQ(waitForMessage("操作ミス"), "文字の入れて下さい") << "the click went nowhere";
        answerMessage("操作ミス");
        return;
    }
    clickControl(101);
    EXPECT_EQ(program_->waitForExit(kPatience), 0) << "終了 did not end the program";
}

INSTANTIATE_TEST_SUITE_P(Displays, PlacementTest,
                         ::testing::Values(PlacementCase{96, Edge::kCentred},
                                           PlacementCase{144, Edge::kEndsAtTheBottom},
                                           PlacementCase{192, Edge::kAtTheTop}),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "dpi"; });

}  // namespace
}  // namespace tilemark::wine
