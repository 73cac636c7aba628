// A fresh tilemark.exe per test, and the steps a user takes with it: pasting a text, typing
// into a box, pressing buttons, answering message boxes, looking at the picture.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "encoder_state.h"
#include "app/wine_harness.h"

namespace tilemark::wine {

// One control of the main window as the driver sees it.
struct Control {
    std::string className;
    unsigned style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // client pixels
    int screenX = 0, screenY = 0;
    std::string text;
};

// The symbol the window should show, made by the project's encoder natively.
struct ExpectedSymbol {
    std::unique_ptr<EncoderState> state = std::make_unique<EncoderState>();
    int cellSize = 0;
};

// Encodes Shift_JIS `text` with the window's settings as the boxes give them.
ExpectedSymbol expectSymbol(const std::string& shiftJis, int ecLevel, int cellSize, int version,
                            int maskChoice);

// Pixels of the square at client (90, 40) that differ from `symbol`, plus pixels of the
// one-pixel ring around it that are pure white or black; only what the client area shows.
int symbolMismatches(const Image& shot, const WindowPlace& place, const ExpectedSymbol& symbol);

// Pure white or black pixels in the client area right of and below (90, 40): a symbol's.
int symbolPixels(const Image& shot, const WindowPlace& place);

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;

    std::map<int, Control> controls();
    std::string controlText(int id);
    void clickControl(int id);
    // Pastes UTF-8 text into the empty edit field through the X clipboard.
    void pasteText(const std::string& utf8);
    // Replaces the text part of a selection box by typing ASCII into it.
    void typeInBox(int id, const std::string& ascii);
    void pressEncode() { clickControl(119); }

    // Waits for a message box owned by the main window; its text ("" if none came).
    std::string waitForMessage(const std::string& caption);
    // Presses the OK button of that message box and waits until it is gone.
    void answerMessage(const std::string& caption);
    bool dialogOpen(const std::string& title);

    // Screenshots until the window shows `symbol` or kPatience passes; the last mismatch count.
    int waitForSymbol(const ExpectedSymbol& symbol, const std::string& shotName);

    std::filesystem::path folder_;
    std::unique_ptr<Program> program_;
};

}  // namespace tilemark::wine
