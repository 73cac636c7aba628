// A fresh tilemark.exe per test, and the steps a user takes with it: pasting a text, typing
// into a box, pressing buttons, answering message boxes, looking at the picture.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "encoder/encoder_state.h"
#include "tests/windows/wine_harness.h"
#include "windows/symbol_layout.h"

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

// Pixels of the square at the scaled origin, (90, 40) at 96 DPI, that differ from `symbol`
// drawn at `dpi`, plus pixels of the one-pixel ring around it that are pure white or black;
// only what the client area shows.
int symbolMismatches(const Image& shot, const WindowPlace& place, const ExpectedSymbol& symbol,
                     int dpi = kLayoutDpi);

// Pure white or black pixels in the client area right of and below the scaled origin: a
// symbol's.
int symbolPixels(const Image& shot, const WindowPlace& place, int dpi = kLayoutDpi);

// Pixels of `picture` that differ from `symbol` drawn with its margin at its cell size:
// 0 = the same picture, -1 = another size.
int pictureMismatches(const Image& picture, const ExpectedSymbol& symbol);

// The command-line tool's BMP file of the same symbol: Shift_JIS without ECI and the
// window's margin of two modules.
std::string toolBmp(const std::string& utf8, int cell, int version);

inline constexpr char kSaveTitle[] = "ファイルの保存";
inline constexpr char kFileSave[] = "ファイル保存";
inline constexpr char kSaved[] = "ＢＭＰファイルに保存完了";
inline constexpr char kSaveFailed[] = "ＢＭＰファイルの保存に失敗しました";

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // SetUp at another DPI: the prefix's display DPI set to `dpi` before the program starts.
    void setUpAtDpi(int dpi);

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

    // The control with the keyboard focus: its number, 0 for none or the window itself, -1
    // when the driver could not tell.
    int focusedControl();
    // Waits up to timeoutMs for a dialog `title` owned by the save dialog (its question or
    // message): its rows, empty if none came. "0" looks once.
    std::vector<Row> waitForSaveDialogQuestion(const std::string& title,
                                               const char* timeoutMs = kPatienceMs);
    // Clicks button `id` of those rows, as a user does.
    void clickButtonOf(const std::vector<Row>& rows, int id);

    // Presses the save button; the rows of the save dialog's entries (empty if it never came).
    std::vector<Row> openSaveDialog();
    // Enters `name` (a Windows path) into the dialog and confirms; "" cancels.
    void answerSaveDialog(const std::string& name);
    // The whole save: dialog, name, then the message that follows; returns its text.
    std::string saveAs(const std::string& name);

    // Presses the clipboard button and waits until X offers a bitmap other than `before`.
    Image copyAndRead(const std::string& before = "");

    // Screenshots until the window shows `symbol` or kPatience passes; the last mismatch count.
    int waitForSymbol(const ExpectedSymbol& symbol, const std::string& shotName);

    int dpi_ = kLayoutDpi;  // the DPI the window is shown at

    std::filesystem::path folder_;
    std::unique_ptr<Program> program_;
};

}  // namespace tilemark::wine
