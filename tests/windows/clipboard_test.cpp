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

TEST_F(ClipboardTest, ChangedCellSizeCopiesThePreviousPictureThenRepaints) {
    const ExpectedSymbol before = expectSymbol("A", 0, 5, 0, 0);
    encode("A", before, "clipboard-cell-before");
    typeInBox(110, "10");
    EXPECT_EQ(pictureMismatches(copyAndRead(), before), 0) << "not the picture at cell size 5";
    EXPECT_EQ(waitForSymbol(expectSymbol("A", 0, 10, 0, 0), "clipboard-cell-after"), 0);
}

TEST_F(ClipboardTest, ChangedTextCopiesThePreviousSymbolThenRepaints) {
    const ExpectedSymbol before = expectSymbol("A", 0, 5, 0, 0);
    encode("A", before, "clipboard-text-before");
    driver({"set-text", "117", ""});
    pasteText("漢字");
    EXPECT_EQ(pictureMismatches(copyAndRead(), before), 0) << "not the symbol of the old text";
    EXPECT_EQ(waitForSymbol(expectSymbol(toShiftJis("漢字"), 0, 5, 0, 0), "clipboard-text-after"),
              0);
}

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

TEST_F(ClipboardTest, BeforeTheFirstDrawingNothingIsCopiedButTheTextIsDrawn) {
    pasteText("A");
    setClipboardText("kept on the clipboard");
    clickControl(120);
    // The repaint shows that the command ran; the clipboard must still hold the old text.
    EXPECT_EQ(waitForSymbol(expectSymbol("A", 0, 5, 0, 0), "clipboard-first"), 0);
    EXPECT_EQ(clipboardContent("UTF8_STRING"), "kept on the clipboard");
}

TEST_F(ClipboardTest, EmptyTextIsRefused) {
    clickControl(120);
    EXPECT_EQ(waitForMessage("操作ミス"), "文字の入れて下さい");
    answerMessage("操作ミス");
}

}  // namespace
}  // namespace tilemark::wine
