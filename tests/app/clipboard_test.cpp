// The clipboard button under Wine: what X programs receive as image/bmp, and the repaint.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window_fixture.h"

namespace tilemark::wine {
namespace {

// Each test puts the window into a state, presses the clipboard button (control 120) and compares
// what X then offers with a symbol encoded natively.
class ClipboardTest : public MainWindowTest {
  protected:
    // Presses the clipboard button and waits until X offers a bitmap other than `before`.
    Image copyAndRead(const std::string& before = "") {
        clickControl(120);
        Image picture;
        std::string bytes;
        // The clipboard may still be empty or hold the earlier bitmap, so the content is polled. A
        // wait that runs out is not reported here; the callers notice it when they compare the
        // picture.
        waitFor(
            [&] {
                bytes = clipboardContent("image/bmp");
                return !bytes.empty() && bytes != before && readBmp(bytes, picture);
            },
            kPatience);
        return picture;
    }

    // Returns once the window shows the symbol, so that a press of the clipboard button afterwards
    // has a finished drawing to copy.
    void encode(const std::string& text, const ExpectedSymbol& symbol, const std::string& shot) {
        pasteText(text);
        pressEncode();
        ASSERT_EQ(waitForSymbol(symbol, shot), 0);
    }
};

// Pixels of `picture` that differ from `symbol` drawn with its margin: 0 = the same picture.
int pictureMismatches(const Image& picture, const ExpectedSymbol& symbol) {
    // Two margin modules on each side make n + 4 modules: a symbol of 21 modules at cell size 5 is
    // 125 pixels wide. A picture of another size gives -1, which cannot pass for a count of 0.
    const int k = symbol.cellSize;
    const int n = symbol.state->size;
    const int side = k * (n + 4);
    if (picture.width != side || picture.height != side) return -1;
    int mismatches = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // At cell size 5, pixels 0 to 9 give modules -2 and -1, and pixel 10 gives module 0.
            // Margin pixels fall outside 0 to n - 1, and the range test keeps them from reaching
            // grid.at.
            const int mx = x / k - 2;
            const int my = y / k - 2;
            const bool dark =
                mx >= 0 && my >= 0 && mx < n && my < n && symbol.state->grid.at(mx, my) != 0;
            mismatches += picture.at(x, y) != (dark ? 0x000000u : 0xFFFFFFu);
        }
    }
    return mismatches;
}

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
    // The box changes but Encode is not pressed: the copy must still have cell size 5, and the
    // repaint that follows must use 10.
    typeInBox(110, "10");
    EXPECT_EQ(pictureMismatches(copyAndRead(), before), 0) << "not the picture at cell size 5";
    EXPECT_EQ(waitForSymbol(expectSymbol("A", 0, 10, 0, 0), "clipboard-cell-after"), 0);
}

TEST_F(ClipboardTest, ChangedTextCopiesThePreviousSymbolThenRepaints) {
    const ExpectedSymbol before = expectSymbol("A", 0, 5, 0, 0);
    encode("A", before, "clipboard-text-before");
    // pasteText expects an empty edit field, so the old text is cleared first.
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
    // Version 20 has 97 modules; with the margin that is 101 modules of 10 pixels, hence the width
    // of 1010.
    const ExpectedSymbol symbol = expectSymbol("Tilemark", 0, 10, 20, 0);
    ASSERT_EQ(waitForSymbol(symbol, "clipboard-large"), 0);  // as far as the window shows it
    const Image picture = copyAndRead();
    EXPECT_EQ(picture.width, 1010);
    EXPECT_EQ(pictureMismatches(picture, symbol), 0);
}

TEST_F(ClipboardTest, BeforeTheFirstDrawingNothingIsCopiedButTheTextIsDrawn) {
    pasteText("A");
    // This must come after pasteText, which goes through the same clipboard and would replace the
    // marker text.
    setClipboardText("kept on the clipboard");
    clickControl(120);
    // The repaint shows that the command ran; the clipboard must still hold the old text.
    EXPECT_EQ(waitForSymbol(expectSymbol("A", 0, 5, 0, 0), "clipboard-first"), 0);
    EXPECT_EQ(clipboardContent("UTF8_STRING"), "kept on the clipboard");
}

TEST_F(ClipboardTest, EmptyTextIsRefused) {
    // Nothing was pasted, so the edit field of the freshly started program is still empty.
    clickControl(120);
    EXPECT_EQ(waitForMessage("操作ミス"), "文字の入れて下さい");
    answerMessage("操作ミス");
}

}  // namespace
}  // namespace tilemark::wine
