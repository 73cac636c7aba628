// The clipboard button under Wine: what X programs receive as image/bmp, and the repaint.
#include <gtest/gtest.h>

#include <string>

#include "tests/windows/main_window_fixture.h"

namespace tilemark::wine {
namespace {

class ClipboardTest : public MainWindowTest {
  protected:
    void encode(const std::string& text, const ExpectedSymbol& symbol, const std::string& shot) {
        pasteText(text);
        pressEncode();
        ASSERT_EQ(waitForSymbol(symbol, shot), 0);
    }
};

TEST_F(ClipboardTest, CopiesTheShownSquareAndRepaintsTheSame) {
    const ExpectedSymbol symbol = expectSymbol("A", 0, 5, 0, 0);
    encode("A", symbol, "clipboard-shown");
    const Image picture = copyAndRead();
    EXPECT_EQ(picture.width, 125);
    EXPECT_EQ(pictureMismatches(picture, symbol), 0);
    EXPECT_EQ(waitForSymbol(symbol, "clipboard-after"), 0);
}

// What the button read is what it copies: the symbol the window shows next to it.
struct ChangeCase {
    const char* name;
    const char* text;  // UTF-8, pasted in place of A; nullptr keeps A
    const char* cell;  // typed into box 110; nullptr keeps 05×05
    int cellSize;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ClipboardChangeTest : public ClipboardTest,
                            public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ClipboardChangeTest, ChangedSettingsAreCopiedAsTheWindowThenShowsThem) {
    const ChangeCase& c = GetParam();
    encode("A", expectSymbol("A", 0, 5, 0, 0), std::string("clipboard-") + c.name + "-before");
    const std::string text = c.text != nullptr ? c.text : "A";
    if (c.text != nullptr) {
        driver({"set-text", "117", ""});
        pasteText(c.text);
    }
    if (c.cell != nullptr) typeInBox(110, c.cell);
    const ExpectedSymbol now = expectSymbol(toShiftJis(text), 0, c.cellSize, 0, 0);
    EXPECT_EQ(pictureMismatches(copyAndRead(), now), 0) << "not the symbol of what was read";
    EXPECT_EQ(waitForSymbol(now, std::string("clipboard-") + c.name + "-after"), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, ClipboardChangeTest,
                         ::testing::Values(ChangeCase{"cell_size", nullptr, "10", 10},
                                           ChangeCase{"text", "漢字", nullptr, 5},
                                           ChangeCase{"text_and_cell_size", "BBB222", "3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardTest, SymbolLargerThanTheWindowIsCopiedWhole) {
    pasteText("Tilemark");
    typeInBox(104, "20");
    typeInBox(110, "10");
    pressEncode();
    const ExpectedSymbol symbol = expectSymbol("Tilemark", 0, 10, 20, 0);
    ASSERT_EQ(waitForSymbol(symbol, "clipboard-large"), 0);  // as far as the window shows it
    const Image picture = copyAndRead();
    EXPECT_EQ(picture.width, 1010);
    EXPECT_EQ(pictureMismatches(picture, symbol), 0);
}

TEST_F(ClipboardTest, BeforeTheFirstDrawingTheTextIsCopiedAndDrawn) {
    pasteText("A");
    setClipboardText("replaced by the symbol");
    const ExpectedSymbol symbol = expectSymbol("A", 0, 5, 0, 0);
    EXPECT_EQ(pictureMismatches(copyAndRead(), symbol), 0);
    EXPECT_EQ(waitForSymbol(symbol, "clipboard-first"), 0);
}

// A refused text gives nothing to paste elsewhere, and leaves no old symbol to be taken for it.
TEST_F(ClipboardTest, RefusedTextCopiesNothingAndClearsTheSquare) {
    encode("A", expectSymbol("A", 0, 5, 0, 0), "clipboard-refused-before");
    driver({"set-text", "117", ""});
    pasteText("café");
    setClipboardText("kept on the clipboard");
    clickControl(120);
    EXPECT_EQ(waitForMessage("操作ミス"), "Shift_JISで表せない文字があります");
    answerMessage("操作ミス");
    EXPECT_EQ(clipboardContent("UTF8_STRING"), "kept on the clipboard");
    EXPECT_EQ(symbolPixels(screenshot("clipboard-refused"), program_->place()), 0);
}

TEST_F(ClipboardTest, EmptyTextIsRefused) {
    clickControl(120);
    EXPECT_EQ(waitForMessage("操作ミス"), "文字の入れて下さい");
    answerMessage("操作ミス");
}

}  // namespace
}  // namespace tilemark::wine
