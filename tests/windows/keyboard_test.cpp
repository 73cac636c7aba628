// The main window from the keyboard alone, keys sent through the X server: where typing
// starts, Enter and Esc, Tab through the controls, the focus after a restore and pastes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/main_window_fixture.h"

namespace tilemark::wine {
namespace {

constexpr char kInputMistake[] = "操作ミス";

using KeyboardTest = MainWindowTest;

// A space typed at once would press a button that had the focus, 終了 first of all.
TEST_F(KeyboardTest, TypingStartsInTheTextFieldAndEnterEncodes) {
    EXPECT_EQ(focusedControl(), 117);
    typeAscii("Tilemark 1");
    EXPECT_TRUE(waitFor([&] { return controlText(117) == "Tilemark 1"; }, kPatience))
        << "the field holds " << controlText(117);
    ASSERT_TRUE(program_->running()) << "the typing closed the program";
    pressKeys("Return");
    const ExpectedSymbol symbol = expectSymbol("Tilemark 1", 0, 5, 0, 0);
    EXPECT_EQ(waitForSymbol(symbol, "keyboard-enter"), 0);
    EXPECT_EQ(controlText(109), "実ｻｲｽﾞ=" + std::to_string(symbol.state->version));
}

// On a button Enter presses that button, as in every dialog: here クリップボード.
TEST_F(KeyboardTest, EnterOnAFocusedButtonPressesIt) {
    typeAscii("A");
    ASSERT_TRUE(waitFor([&] { return controlText(117) == "A"; }, kPatience));
    for (int i = 0; i < 3; ++i)
        pressKeys("Tab");
    ASSERT_EQ(focusedControl(), 120);
    setClipboardText("replaced by the symbol");
    pressKeys("Return");
    Image picture;
    waitFor([&] { return readBmp(clipboardContent("image/bmp"), picture); }, kPatience);
    const ExpectedSymbol symbol = expectSymbol("A", 0, 5, 0, 0);
    EXPECT_EQ(pictureMismatches(picture, symbol), 0) << "not copied";
    EXPECT_EQ(waitForSymbol(symbol, "keyboard-enter-on-button"), 0);
}

// Closing on Esc would throw the typed text away.
TEST_F(KeyboardTest, EscapeKeepsTheWindowAndItsText) {
    typeAscii("kept");
    ASSERT_TRUE(waitFor([&] { return controlText(117) == "kept"; }, kPatience));
    pressKeys("Escape");
    EXPECT_FALSE(waitFor([&] { return !program_->running(); }, std::chrono::seconds(3)));
    EXPECT_EQ(controlText(117), "kept");
    EXPECT_EQ(focusedControl(), 117);
}

TEST_F(KeyboardTest, TabAndShiftTabWalkTheControlsInTemplateOrder) {
    // The tab stops in the template's order, from the field on round to it again.
    const std::vector<int> forward{119, 110, 120, 101, 102, 103, 104, 105, 116, 117};
    ASSERT_EQ(focusedControl(), 117);
    for (const int expected : forward) {
        pressKeys("Tab");
        EXPECT_EQ(focusedControl(), expected) << "Tab";
    }
    for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
        pressKeys("shift+Tab");
        EXPECT_EQ(focusedControl(), *it) << "Shift+Tab";
    }
    pressKeys("shift+Tab");
    EXPECT_EQ(focusedControl(), 117);
    EXPECT_TRUE(program_->running());
}

// Where the focus was when the window went to the taskbar, there it is after the restore,
// and the keys go on from there.
struct RestoreCase {
    const char* name;
    int tabs;     // from the field
    int control;  // where they lead
    const char* typed;
    const char* expectedText;  // of that control afterwards
};

void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

class RestoreTest : public KeyboardTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, FocusComesBackWhereItWas) {
    const RestoreCase& c = GetParam();
    for (int i = 0; i < c.tabs; ++i)
        pressKeys("Tab");
    ASSERT_EQ(focusedControl(), c.control);
    const auto minimised = [] {
        const auto rows = driver({"focus"});
        const Row* row = findRow(rows, "focus");
        return row != nullptr && row->size() >= 4 && (*row)[3] == "1";
    };
    driver({"minimise"});
    ASSERT_TRUE(waitFor(minimised, kPatience)) << "not minimised";
    driver({"restore"});
    ASSERT_TRUE(waitFor([&] { return !minimised(); }, kPatience)) << "not restored";
    EXPECT_EQ(focusedControl(), c.control);
    pressKeys("End");
    pressKeys("shift+Home");
    typeAscii(c.typed);
    EXPECT_TRUE(waitFor([&] { return controlText(c.control) == c.expectedText; }, kPatience))
        << "control " << c.control << " holds " << controlText(c.control);
    EXPECT_TRUE(program_->running());
}

INSTANTIATE_TEST_SUITE_P(Places, RestoreTest,
                         ::testing::Values(RestoreCase{"text_field", 0, 117, "ab", "ab"},
                                           RestoreCase{"cell_box", 2, 110, "07", "07"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The field is one line: a text with line breaks is refused whole, never cut at its first
// line, and the field keeps what it had.
struct PasteCase {
    const char* name;
    const char* clipboard;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
    *out << c.name;
}

class MultiLinePasteTest : public KeyboardTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(MultiLinePasteTest, IsRefusedAndLeavesTheField) {
    typeAscii("AB");
    ASSERT_TRUE(waitFor([&] { return controlText(117) == "AB"; }, kPatience));
    setClipboardText(GetParam().clipboard);
    pressKeys("ctrl+v");
    EXPECT_EQ(waitForMessage(kInputMistake), "改行を含む文字列は貼り付けられません");
    pressKeys("Return");
    EXPECT_TRUE(waitFor([&] { return !dialogOpen(kInputMistake); }, kPatience));
    EXPECT_EQ(controlText(117), "AB");
    // Back in the field, a paste of one line goes in as ever.
    setClipboardText("漢字");
    pressKeys("ctrl+v");
    EXPECT_TRUE(waitFor([&] { return controlText(117) == "AB漢字"; }, kPatience))
        << "the field holds " << controlText(117);
}

INSTANTIATE_TEST_SUITE_P(Breaks, MultiLinePasteTest,
                         ::testing::Values(PasteCase{"lf", "line1\nline2"},
                                           PasteCase{"crlf", "漢字\r\nline2"},
                                           PasteCase{"trailing_lf", "line1\n"},
                                           PasteCase{"leading_lf", "\nline2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tilemark::wine
