// The main window on scaled displays, in a session of its own (a screen large enough for the
// window at 200 %), with the display's DPI changed between runs.
//
// How Wine 8.0 handles the DPI (LogPixels, GetDpiForWindow, the dialog font) is told in the
// README's section on the Windows program. What the suite relies on: a program started after
// LogPixels changes runs at the new DPI; the driver, per-monitor aware like the program, reads
// rectangles in the pixels of the screenshots.
#include <gtest/gtest.h>

#include <string>

#include "tests/windows/main_window_fixture.h"
#include "windows/symbol_layout.h"

namespace tilemark::wine {
namespace {

namespace fs = std::filesystem;

class DpiTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { setUpAtDpi(GetParam()); }

    std::string shotName(const std::string& what) const {
        return "dpi-" + std::to_string(dpi_) + "-" + what;
    }

    // The square of `symbol` as drawn at this DPI, and every control's rectangle.
    void expectClearOfControls(const ExpectedSymbol& symbol, bool fits) {
        const SymbolPlace at = placeSymbol(symbol.cellSize, dpi_);
        const int side = at.modulePixels * (symbol.state->size + 4);
        const WindowPlace& place = program_->place();
        if (fits) {
            EXPECT_LE(at.left + side, place.clientWidth) << "square leaves the client area";
            EXPECT_LE(at.top + side, place.clientHeight) << "square leaves the client area";
        }
        for (const auto& [id, c] : controls()) {
            const bool apart = c.x + c.width <= at.left || at.left + side <= c.x ||
                               c.y + c.height <= at.top || at.top + side <= c.y;
            EXPECT_TRUE(apart) << "the square (" << at.left << ", " << at.top << ", " << side
                               << ") covers control " << id << " (" << c.x << ", " << c.y << ", "
                               << c.width << " x " << c.height << ")";
        }
    }
};

TEST_P(DpiTest, SymbolIsScaledClearOfTheControlsAndItsPicturesStayUnscaled) {
    // The program really runs at this DPI.
    const auto rows = driver({"dpi"});
    const Row* dpi = findRow(rows, "dpi");
    ASSERT_NE(dpi, nullptr);
    ASSERT_EQ(dpi->size(), 5u);
    EXPECT_EQ((*dpi)[2], std::to_string(dpi_)) << "system DPI";
    EXPECT_EQ((*dpi)[3], std::to_string(dpi_)) << "the window's LOGPIXELSX";
    EXPECT_EQ((*dpi)[4], "2") << "per-monitor DPI aware";

    const std::string text = "漢字の試験 Tilemark";
    const std::string shiftJis = toShiftJis(text);
    pasteText(text);
    pressEncode();
    const ExpectedSymbol symbol = expectSymbol(shiftJis, 0, 5, 0, 0);
    EXPECT_EQ(waitForSymbol(symbol, shotName("window")), 0)
        << "not the symbol at " << modulePixels(5, dpi_) << " pixels per module";
    const auto decoded = decodeSymbols(session().shots / (shotName("window") + ".png"));
    ASSERT_EQ(decoded.size(), 1u) << "zbarimg found no symbol";
    EXPECT_EQ(decoded[0], shiftJis);
    expectClearOfControls(symbol, true);

    // The exports keep the chosen cell size: the file is the one saved at 96 DPI, which the
    // save tests prove equal to the tool's.
    const fs::path target = folder_ / "dpi.bmp";
    EXPECT_EQ(saveAs(windowsPath(target)), kSaved);
    EXPECT_TRUE(readFile(target) == toolBmp(text, 5, 0)) << "saved file differs at " << dpi_;
    EXPECT_EQ(pictureMismatches(copyAndRead(), symbol), 0) << "clipboard picture differs";

    // A symbol larger than the window starts at the scaled origin and still leaves the
    // controls free.
    typeInBox(104, "20");
    typeInBox(110, "10");
    pressEncode();
    const ExpectedSymbol large = expectSymbol(shiftJis, 0, 10, 20, 0);
    EXPECT_EQ(waitForSymbol(large, shotName("large")), 0);
    expectClearOfControls(large, false);
}

INSTANTIATE_TEST_SUITE_P(Displays, DpiTest, ::testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

}  // namespace
}  // namespace tilemark::wine
