// The help window: modal over the main window, its lines, and its two ways of closing.
#include <gtest/gtest.h>

#include "tests/windows/dialog_templates.h"
#include "tests/windows/main_window_fixture.h"

namespace tilemark::wine {
namespace {

constexpr char kHelpTitle[] = "Tilemark";

// Three openings alternate the ways out: openings 0 and 2 click control 101, opening 1 asks the
// driver to close the window. The symbol is shown first so that the picture can be compared again
// once help has gone.
TEST_F(MainWindowTest, HelpOpensModalShowsItsLinesAndClosesAnyNumberOfTimes) {
    pasteText("A");
    pressEncode();
    const ExpectedSymbol symbol = expectSymbol("A", 0, 5, 0, 0);
    ASSERT_EQ(waitForSymbol(symbol, "help-before"), 0);

    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening + 1));
        clickControl(116);
        int status = 0;
        const auto rows = driver({"wait-dialog", kHelpTitle, kPatienceMs}, &status);
        ASSERT_EQ(status, 0) << "the help window did not open";
        screenshot("help-open-" + std::to_string(opening + 1));

        std::size_t line = 0;
        for (const Row& row : rows) {
            if (row.size() < 11 || row[0] != "control") continue;
            // Stops before kHelpItems would be indexed past its end; rows must come in the table's
            // order.
            ASSERT_LT(line, std::size(kHelpItems));
            EXPECT_EQ(row[1], std::to_string(kHelpItems[line].id));
            EXPECT_EQ(row[10], kHelpItems[line].text);
            ++line;
        }
        // The loop checks just the rows that came, so a missing last line shows up here alone.
        EXPECT_EQ(line, std::size(kHelpItems));
        // Modal: the main window takes no input while help is open.
        const auto mainRows = driver({"main"});
        const Row* main = findRow(mainRows, "window");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ((*main)[10], "0") << "main window enabled while help is open";

        if (opening % 2 == 0) {
            const Row* close = nullptr;
            for (const Row& row : rows) {
                if (row.size() >= 11 && row[0] == "control" && row[1] == "101") close = &row;
            }
            ASSERT_NE(close, nullptr);
            // Fields 8 and 9 are the screen position, 6 and 7 the size: x 300 and width 75 click
            // at 337.
            click(std::stoi((*close)[8]) + std::stoi((*close)[6]) / 2,
                  std::stoi((*close)[9]) + std::stoi((*close)[7]) / 2);
        } else {
            driver({"close-dialog", kHelpTitle});
        }
        // The window has to be gone before the enabled flag is read and before the next opening
        // clicks 116.
        EXPECT_TRUE(waitFor([&] { return !dialogOpen(kHelpTitle); }, kPatience));
        const auto afterRows = driver({"main"});
        const Row* after = findRow(afterRows, "window");
        ASSERT_NE(after, nullptr);
        EXPECT_EQ((*after)[10], "1") << "main window still disabled";
    }
    EXPECT_EQ(waitForSymbol(symbol, "help-after"), 0) << "picture changed by the help window";
    EXPECT_EQ(controlText(110), "05×05");
}

// The help window from the keyboard: Esc, or Enter on 閉じる, where the focus starts.
class HelpKeyTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HelpKeyTest, ClosesTheHelpWindowAndKeepsTheText) {
    typeAscii("A");
    ASSERT_TRUE(waitFor([&] { return controlText(117) == "A"; }, kPatience));
    clickControl(116);
    int status = 0;
    driver({"wait-dialog", kHelpTitle, kPatienceMs}, &status);
    // Fatal, because a help window that never opened would also pass the "closed" check below.
    ASSERT_EQ(status, 0) << "the help window did not open";
    pressKeys(GetParam());
    EXPECT_TRUE(waitFor([&] { return !dialogOpen(kHelpTitle); }, kPatience)) << "still open";
    // The key must end with the help window and not close the program behind it.
    EXPECT_TRUE(program_->running());
    EXPECT_EQ(controlText(117), "A");
}

// The key names double as test name suffixes, so they must stay alphanumeric and distinct.
INSTANTIATE_TEST_SUITE_P(Keys, HelpKeyTest, ::testing::Values("Escape", "Return"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tilemark::wine
