// The main window under Wine, driven through X like a user: start-up, encoding, the boxes,
// refused texts and the exit.
#include <gtest/gtest.h>

#include <string>

#include "tests/windows/dialog_templates.h"
#include "tests/windows/main_window_fixture.h"

namespace tilemark::wine {
namespace {

constexpr char kInputMistake[] = "操作ミス";

// Styles as windows carry them at run time: the dialog manager moves some bits (a field's
// border becomes an edge, a box's scroll bar belongs to its list), so compare the rest.
constexpr unsigned kRuntimeStyleBits = 0x5801FFFF;  // child, visible, disabled, tab stop, kind

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Texts longer than the field is wide, pasted whole: the field scrolls instead of cutting.
const std::string kKanji156Bytes = repeat("日本語の文章", 13);  // 78 characters
const std::string kUrl200 = "https://example.jp/" + repeat("path/", 35) + "q=1234";

TEST_F(MainWindowTest, StartsCentredWithTheTemplateControlsAndNoSymbol) {
    const WindowPlace& place = program_->place();
    // (1024 - 560) / 2, (768 - 560) / 2 on the session's 1024 x 768 screen.
    EXPECT_EQ(place.left, 232);
    EXPECT_EQ(place.top, 104);

    const auto all = controls();
    ASSERT_EQ(all.size(), std::size(kMainItems));
    const auto rows = driver({"main"});
    std::size_t order = 0;
    for (const Row& row : rows) {
        if (row.empty() || row[0] != "control") continue;
        EXPECT_EQ(row[1], std::to_string(kMainItems[order++].id)) << "creation order";
    }
    for (const ExpectedItem& item : kMainItems) {
        SCOPED_TRACE("control " + std::to_string(item.id));
        const Control& c = all.at(item.id);
        EXPECT_EQ(c.className, item.className);
        EXPECT_EQ(c.style & kRuntimeStyleBits, item.style & kRuntimeStyleBits);
        // Dialog units to pixels, from the client size of the 289 x 304 template.
        const double ux = place.clientWidth / 289.0;
        const double uy = place.clientHeight / 304.0;
        EXPECT_NEAR(c.x, item.x * ux, 1.5);
        EXPECT_NEAR(c.y, item.y * uy, 1.5);
        EXPECT_NEAR(c.width, item.width * ux, 1.5);
        // A box's template height includes its dropped-down list.
        if (c.className != "ComboBox") {
            EXPECT_NEAR(c.height, item.height * uy, 1.5);
        }
    }

    // The boxes and the field as initControls leaves them; the labels keep their texts.
    EXPECT_EQ(all.at(117).text, "");
    EXPECT_EQ(all.at(103).text, "0:7%");
    EXPECT_EQ(all.at(104).text, "0:自動");
    EXPECT_EQ(all.at(105).text, "0:自動");
    EXPECT_EQ(all.at(110).text, "05×05");
    EXPECT_EQ(all.at(109).text, "実型=1");
    EXPECT_EQ(all.at(114).text, "実ﾊﾟﾀｰﾝ=1");
    for (const ExpectedItem& item : kMainItems) {
        if (item.className == std::string("Static") || item.className == std::string("Button")) {
            EXPECT_EQ(all.at(item.id).text, item.text) << "control " << item.id;
        }
    }

    // Box entries in order, unsorted.
    std::vector<std::string> level, version, mask, cell;
    for (const Row& row : rows) {
        if (row.size() < 4 || row[0] != "entry") continue;
        auto& list = row[1] == "103"   ? level
                     : row[1] == "104" ? version
                     : row[1] == "105" ? mask
                                       : cell;
        list.push_back(row[3]);
    }
    EXPECT_EQ(level, (std::vector<std::string>{"0:7%", "1:15%", "2:25%", "3:30%"}));
    ASSERT_EQ(version.size(), 41u);
    EXPECT_EQ(version[0], "0:自動");
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(version[i], std::to_string(i));
    ASSERT_EQ(mask.size(), 9u);
    EXPECT_EQ(mask[0], "0:自動");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(mask[i], std::to_string(i));
    ASSERT_EQ(cell.size(), 12u);
    EXPECT_EQ(cell[0], "01×01");
    EXPECT_EQ(cell[4], "05×05");
    EXPECT_EQ(cell[11], "12×12");

    EXPECT_EQ(symbolPixels(screenshot("start"), place), 0) << "a symbol before any encoding";
}

struct EncodeCase {
    const char* name;
    const char* text;  // UTF-8, as the user pastes it
};

void PrintTo(const EncodeCase& c, std::ostream* out) {
    *out << c.name;
}

class EncodeTest : public MainWindowTest, public ::testing::WithParamInterface<EncodeCase> {};

TEST_P(EncodeTest, DrawsTheSymbolThatDecodesToTheText) {
    const EncodeCase& c = GetParam();
    pasteText(c.text);
    pressEncode();
    const std::string shiftJis = toShiftJis(c.text);
    const ExpectedSymbol symbol = expectSymbol(shiftJis, 0, 5, 0, 0);
    const std::string shot = std::string("encode-") + c.name;
    EXPECT_EQ(waitForSymbol(symbol, shot), 0) << "pixels that differ from the encoder's grid";

    const auto decoded = decodeSymbols(session().shots / (shot + ".png"));
    ASSERT_EQ(decoded.size(), 1u) << "zbarimg found no symbol";
    EXPECT_EQ(decoded[0], shiftJis);
    EXPECT_EQ(controlText(109), "実ｻｲｽﾞ=" + std::to_string(symbol.state->version));
    EXPECT_EQ(controlText(114), "実ﾊﾟﾀｰﾝ=" + std::to_string(symbol.state->mask + 1));
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodeTest,
                         ::testing::Values(EncodeCase{"ascii", "A"},
                                           EncodeCase{"url", "https://example.com/?q=1"},
                                           EncodeCase{"kanji", "漢字の試験"},
                                           EncodeCase{"katakana", "ｶﾀｶﾅﾃｽﾄ"},
                                           EncodeCase{"mixed", "漢字とｶﾀｶﾅ ABC 0123456789 ok"},
                                           EncodeCase{"kanji_156_bytes", kKanji156Bytes.c_str()},
                                           EncodeCase{"url_200", kUrl200.c_str()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts typed into the boxes reach the drawing as readSettings converts them and the drawing
// brings them into range.
struct BoxCase {
    const char* name;
    int box;
    const char* typed;
    int ecLevel, cellSize, version, maskChoice;  // what the drawing must have used
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class BoxTest : public MainWindowTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTest, TypedSettingTakesEffectAtEncode) {
    const BoxCase& c = GetParam();
    pasteText("Tilemark");
    typeInBox(c.box, c.typed);
    pressEncode();
    const ExpectedSymbol symbol =
        expectSymbol("Tilemark", c.ecLevel, c.cellSize, c.version, c.maskChoice);
    EXPECT_EQ(waitForSymbol(symbol, std::string("box-") + c.name), 0);
    EXPECT_EQ(controlText(109), "実ｻｲｽﾞ=" + std::to_string(symbol.state->version));
    EXPECT_EQ(controlText(114), "実ﾊﾟﾀｰﾝ=" + std::to_string(symbol.state->mask + 1));
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxTest,
                         ::testing::Values(BoxCase{"version_7x", 104, "7x", 0, 5, 7, 0},
                                           BoxCase{"version_123_reads_12", 104, "123", 0, 5, 12, 0},
                                           BoxCase{"mask_3", 105, "3", 0, 5, 0, 3},
                                           BoxCase{"mask_9_automatic", 105, "9", 0, 5, 0, 0},
                                           BoxCase{"cell_25_is_20", 110, "25", 0, 20, 0, 0},
                                           BoxCase{"cell_0_is_1", 110, "0", 0, 1, 0, 0},
                                           BoxCase{"level_3_H", 103, "3", 3, 5, 0, 0},
                                           BoxCase{"level_4_is_L", 103, "4", 0, 5, 0, 0},
                                           BoxCase{"level_12_reads_1", 103, "12", 1, 5, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ChangedBoxesWithoutAButtonChangeNothingAcrossRepaints) {
    pasteText("A");
    pressEncode();
    const ExpectedSymbol symbol = expectSymbol("A", 0, 5, 0, 0);
    ASSERT_EQ(waitForSymbol(symbol, "unpressed-before"), 0);
    const std::string versionLabel = controlText(109);
    const std::string maskLabel = controlText(114);

    typeInBox(110, "10");
    typeInBox(105, "4");
    typeInBox(104, "3");
    driver({"invalidate"});
    EXPECT_EQ(waitForSymbol(symbol, "unpressed-after-repaint"), 0);
    EXPECT_EQ(controlText(109), versionLabel);
    EXPECT_EQ(controlText(114), maskLabel);
}

TEST_F(MainWindowTest, EmptyTextIsRefusedAndClearsTheSquare) {
    pressEncode();
    EXPECT_EQ(waitForMessage(kInputMistake), "文字の入れて下さい");
    answerMessage(kInputMistake);
    EXPECT_EQ(symbolPixels(screenshot("empty-first"), program_->place()), 0);

    pasteText("A");
    pressEncode();
    const ExpectedSymbol symbol = expectSymbol("A", 0, 5, 0, 0);
    ASSERT_EQ(waitForSymbol(symbol, "empty-symbol"), 0);
    driver({"set-text", "117", ""});
    pressEncode();
    EXPECT_EQ(waitForMessage(kInputMistake), "文字の入れて下さい");
    answerMessage(kInputMistake);
    // The old symbol would pass for the field's text: it goes at once, and stays gone.
    EXPECT_EQ(symbolPixels(screenshot("empty-cleared"), program_->place()), 0);
    driver({"invalidate"});
    EXPECT_EQ(symbolPixels(screenshot("empty-repainted"), program_->place()), 0);
}

struct RefusalCase {
    const char* name;
    const char* text;  // UTF-8
    bool paste;        // false: set by the driver, as a program would
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusalTest : public MainWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, TextIsRefusedWithAMessage) {
    const RefusalCase& c = GetParam();
    pasteText("A");
    pressEncode();
    const ExpectedSymbol previous = expectSymbol("A", 0, 5, 0, 0);
    ASSERT_EQ(waitForSymbol(previous, std::string("refusal-") + c.name + "-before"), 0);

    if (c.paste) {
        driver({"set-text", "117", ""});
        pasteText(c.text);
    } else {
        driver({"set-text", "117", c.text});
    }
    pressEncode();
    EXPECT_EQ(waitForMessage(kInputMistake), c.message);
    answerMessage(kInputMistake);
    // Refused, not encoded in part or with stand-ins, and the previous symbol is not left
    // beside the new text; the labels still tell of the last symbol made.
    EXPECT_EQ(symbolPixels(screenshot(std::string("refusal-") + c.name), program_->place()), 0);
    EXPECT_EQ(controlText(109), "実ｻｲｽﾞ=1");
    EXPECT_EQ(controlText(114), "実ﾊﾟﾀｰﾝ=" + std::to_string(previous.state->mask + 1));
}

const std::string k128Kanji = repeat("漢", 128);              // 256 bytes in Shift_JIS
const std::string k127KanjiAndAB = repeat("漢", 127) + "AB";  // 256 bytes
const std::string kAscii300(300, 'x');
const std::string k150Kanji = repeat("漢", 150);  // 300 bytes

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusalTest,
    ::testing::Values(RefusalCase{"accented", "café", true, "Shift_JISで表せない文字があります"},
                      RefusalCase{"emoji", "A😀", true, "Shift_JISで表せない文字があります"},
                      RefusalCase{"hangul", "한글", true, "Shift_JISで表せない文字があります"},
                      RefusalCase{"kanji_256_bytes", k128Kanji.c_str(), false,
                                  "文字が長すぎます（255バイトまで）"},
                      RefusalCase{"mixed_256_bytes", k127KanjiAndAB.c_str(), false,
                                  "文字が長すぎます（255バイトまで）"},
                      RefusalCase{"ascii_300", kAscii300.c_str(), false,
                                  "文字が長すぎます（255バイトまで）"},
                      RefusalCase{"kanji_300_bytes_pasted", k150Kanji.c_str(), true,
                                  "文字が長すぎます（255バイトまで）"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, TextOf255BytesIsEncodedWhole) {
    const std::string text = repeat("漢", 127) + "A";  // 255 bytes in Shift_JIS
    driver({"set-text", "117", text});
    pressEncode();
    const std::string shiftJis = toShiftJis(text);
    ASSERT_EQ(shiftJis.size(), 255u);
    const ExpectedSymbol symbol = expectSymbol(shiftJis, 0, 5, 0, 0);
    EXPECT_EQ(waitForSymbol(symbol, "text-255-bytes"), 0);
    const auto decoded = decodeSymbols(session().shots / "text-255-bytes.png");
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0], shiftJis);
}

// The save draws the text just read over what the window showed before: a smaller symbol
// must leave no edge of the larger one around it.
TEST_F(MainWindowTest, SavingAShorterTextLeavesNoEdgeOfTheLargerSymbol) {
    pasteText(kUrl200);
    pressEncode();
    ASSERT_EQ(waitForSymbol(expectSymbol(kUrl200, 0, 5, 0, 0), "shorter-before"), 0);
    driver({"set-text", "117", ""});
    pasteText("A");
    ASSERT_EQ(saveAs(windowsPath(folder_ / "a.bmp")), kSaved);
    const ExpectedSymbol symbol = expectSymbol("A", 0, 5, 0, 0);
    const Image shot = screenshot("shorter-after-save");
    EXPECT_EQ(symbolMismatches(shot, program_->place(), symbol), 0);
    const int side = 5 * (symbol.state->size + 4);
    EXPECT_EQ(symbolPixels(shot, program_->place()), side * side) << "pixels of the old symbol";
}

// The window's own icon, as Wine hands it to X for the title bar and the taskbar: a black
// symbol on white, not Wine's stand-in.
TEST_F(MainWindowTest, CarriesTheProgramIconForTheTitleBar) {
    const CommandResult found =
        runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Tilemark Ver1\\.01$"});
    ASSERT_EQ(found.status, 0) << "no X window of the main window";
    const std::string window = found.output.substr(0, found.output.find('\n'));
    const CommandResult property =
        runCommand({"xprop", "-id", window, "-notype", "32x", "_NET_WM_ICON"});
    // "_NET_WM_ICON = width, height, ARGB..." for each icon in turn.
    std::vector<unsigned long> values;
    const std::string& text = property.output;
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        values.push_back(std::stoul(text.substr(at), nullptr, 16));
    ASSERT_GE(values.size(), 2u) << text;
    ASSERT_EQ(values[0], 32u);
    ASSERT_EQ(values[1], 32u);
    ASSERT_GE(values.size(), 2u + 32 * 32);
    int black = 0, white = 0, other = 0;
    for (std::size_t i = 2; i < 2 + 32 * 32; ++i) {
        black += values[i] == 0xFF000000;
        white += values[i] == 0xFFFFFFFF;
        other += values[i] != 0xFF000000 && values[i] != 0xFFFFFFFF;
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(white, black) << "a symbol on a white ground";
    EXPECT_EQ(other, 0) << "pixels neither black nor white";
}

struct ExitCase {
    const char* name;
    bool button;  // false: a close request, as the close box sends
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, EndsTheProgramWithCodeZero) {
    if (GetParam().button) {
        clickControl(101);
    } else {
        driver({"close-main"});
    }
    EXPECT_EQ(program_->waitForExit(kPatience), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest,
                         ::testing::Values(ExitCase{"exit_button", true},
                                           ExitCase{"close_request", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tilemark::wine
