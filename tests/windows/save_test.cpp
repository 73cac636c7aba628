// The save button under Wine: the real save dialog, the file it writes and its failures.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/windows/main_window_fixture.h"

namespace tilemark::wine {
namespace {

namespace fs = std::filesystem;

using SaveTest = MainWindowTest;

struct SaveCase {
    const char* name;
    const char* text;                                // UTF-8, pasted
    std::vector<std::pair<int, std::string>> boxes;  // typed before saving, never encoded
    const char* fileName;
    int cell, version;
    std::size_t expectedBytes;        // 0: not checked beyond the tool's file
    bool decodable = true;            // zbarimg needs more than one pixel per module
    const char* savedName = nullptr;  // the file the dialog makes of fileName; nullptr: the same
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveFileTest : public SaveTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveFileTest, WritesTheToolsBmpOfTheCurrentSettings) {
    const SaveCase& c = GetParam();
    pasteText(c.text);
    for (const auto& [box, typed] : c.boxes)
        typeInBox(box, typed);
    EXPECT_EQ(saveAs(windowsPath(folder_ / fs::path(c.fileName))), kSaved);
    const fs::path target = folder_ / fs::path(c.savedName != nullptr ? c.savedName : c.fileName);

    const std::string saved = readFile(target);
    ASSERT_FALSE(saved.empty()) << "no file at " << target;
    const std::string reference = toolBmp(c.text, c.cell, c.version);
    EXPECT_TRUE(saved == reference)
        << "saved " << saved.size() << " bytes, the tool " << reference.size();
    if (c.expectedBytes != 0) {
        EXPECT_EQ(saved.size(), c.expectedBytes);
    }
    if (c.decodable) {
        const auto decoded = decodeSymbols(target);
        ASSERT_EQ(decoded.size(), 1u) << "zbarimg found no symbol in the file";
        EXPECT_EQ(decoded[0], toShiftJis(c.text));
    }
    // Only the chosen name, .bmp added where it had no extension; no temporary file left.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename() != "wine.log") files.push_back(entry.path().filename());
    }
    EXPECT_EQ(files, std::vector<std::string>{target.filename().string()});
    // The window shows the symbol it saved, wherever its client area reaches.
    const ExpectedSymbol shown = expectSymbol(toShiftJis(c.text), 0, c.cell, c.version, 0);
    EXPECT_EQ(waitForSymbol(shown, std::string("save-") + c.name), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveFileTest,
    ::testing::Values(
        SaveCase{"version1_cell5", "A", {}, "a.bmp", 5, 0, 47054},
        SaveCase{"cell4", "A", {{110, "4"}}, "c4.bmp", 4, 0, 30054},
        SaveCase{"cell1", "A", {{110, "1"}}, "c1.bmp", 1, 0, 1954, false},
        SaveCase{"kanji_name", "漢字の試験", {}, "保存テスト.bmp", 5, 0, 0},
        // The dialog's own *.bmp filter must show the file.
        SaveCase{"no_extension", "Tilemark", {}, "noext", 5, 0, 0, true, "noext.bmp"},
        SaveCase{"other_extension", "Tilemark", {}, "picture.dat", 5, 0, 0},
        // 1010 pixels square: far larger than the client area, saved whole all the same.
        SaveCase{
            "version20_cell10", "Tilemark", {{104, "20"}, {110, "10"}}, "large.bmp", 10, 20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, OffersUntitledInTheStartDirectoryAndBitmapFilter) {
    pasteText("A");
    const auto rows = openSaveDialog();
    ASSERT_FALSE(rows.empty()) << "no save dialog";
    const Row* name = findRow(rows, "name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((*name)[1], "無題.bmp");
    std::vector<std::string> types;
    for (const Row& row : rows) {
        if (row.size() >= 4 && row[0] == "entry") types.push_back(row[3]);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"Bitmapﾌｧｲﾙ(*.bmp)", "AllFile(*.*)"}));
    const Row* type = findRow(rows, "type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ((*type)[1], "0") << "the first filter pair is chosen";
    screenshot("save-dialog");

    // Confirming the offer saves in the start-up directory.
    answerSaveDialog("無題.bmp");
    EXPECT_EQ(waitForMessage(kFileSave), kSaved);
    answerMessage(kFileSave);
    EXPECT_TRUE(fs::exists(folder_ / fs::path("無題.bmp")));

    // Also after saving elsewhere the offer is the start-up directory's.
    fs::create_directories(folder_ / "elsewhere");
    EXPECT_EQ(saveAs(windowsPath(folder_ / "elsewhere" / "b.bmp")), kSaved);
    fs::remove(folder_ / fs::path("無題.bmp"));
    ASSERT_FALSE(openSaveDialog().empty());
    answerSaveDialog("無題.bmp");
    EXPECT_EQ(waitForMessage(kFileSave), kSaved);
    answerMessage(kFileSave);
    EXPECT_TRUE(fs::exists(folder_ / fs::path("無題.bmp")));
}

TEST_F(SaveTest, CancelWritesAndShowsNothing) {
    pasteText("A");
    ASSERT_FALSE(openSaveDialog().empty());
    answerSaveDialog("");
    // Nothing is to come; give a message the time it takes a real one to appear.
    EXPECT_FALSE(waitFor([&] { return dialogOpen(kFileSave); }, std::chrono::seconds(3)));
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename(), "wine.log") << "written: " << entry.path();
    }
    EXPECT_EQ(symbolPixels(screenshot("save-cancelled"), program_->place()), 0)
        << "cancel drew a symbol";
}

TEST_F(SaveTest, EmptyTextIsRefusedBeforeTheDialog) {
    clickControl(102);
    EXPECT_EQ(waitForMessage("操作ミス"), "文字の入れて下さい");
    answerMessage("操作ミス");
    EXPECT_FALSE(dialogOpen(kSaveTitle));
}

constexpr char kYes = 6, kNo = 7;  // the buttons of the dialog's question

TEST_F(SaveTest, AsksBeforeReplacingAnExistingFile) {
    const fs::path target = folder_ / "old.bmp";
    std::ofstream(target) << "an older file";
    pasteText("A");
    ASSERT_FALSE(openSaveDialog().empty());
    // Typed without its extension: the question is about the file the name stands for.
    driver({"save-dialog", kSaveTitle, windowsPath(folder_ / "old")});
    std::vector<Row> question = waitForSaveDialogQuestion(kSaveTitle);
    ASSERT_FALSE(question.empty()) << "replaced without a question";
    screenshot("save-overwrite-question");
    clickButtonOf(question, kNo);
    EXPECT_TRUE(
        waitFor([&] { return waitForSaveDialogQuestion(kSaveTitle, "0").empty(); }, kPatience));
    EXPECT_TRUE(dialogOpen(kSaveTitle)) << "no: the dialog stays for another name";
    EXPECT_FALSE(dialogOpen(kFileSave));
    EXPECT_EQ(readFile(target), "an older file");

    driver({"save-dialog", kSaveTitle, windowsPath(target)});
    question = waitForSaveDialogQuestion(kSaveTitle);
    ASSERT_FALSE(question.empty());
    pressKeys("Return");  // yes is the question's default
    EXPECT_EQ(waitForMessage(kFileSave), kSaved);
    answerMessage(kFileSave);
    EXPECT_TRUE(readFile(target) == toolBmp("A", 5, 0));
}

// Wine's dialog dies on a path of MAX_PATH characters or more and takes the window with it;
// the program refuses such a name and keeps the dialog open.
struct LongNameCase {
    const char* name;
    bool absolute;          // false: typed as a name in the dialog's folder, the start directory
    int length;             // of the path the name makes, ".bmp" included
    const char* extension;  // typed; "" leaves the dialog to add .bmp
    bool refused;
};

void PrintTo(const LongNameCase& c, std::ostream* out) {
    *out << c.name;
}

class LongNameTest : public SaveTest, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(LongNameTest, IsRefusedFromMaxPathOnAndTheWindowLives) {
    const LongNameCase& c = GetParam();
    const std::string folder = windowsPath(folder_) + "\\";
    const std::size_t stem = static_cast<std::size_t>(c.length) - folder.size() - 4;
    const std::string file = std::string(stem, 'n') + c.extension;
    const std::string typed = c.absolute ? folder + file : file;
    pasteText("A");
    ASSERT_FALSE(openSaveDialog().empty());
    driver({"save-dialog", kSaveTitle, typed});
    if (!c.refused) {
        EXPECT_EQ(waitForMessage(kFileSave), kSaved);
        answerMessage(kFileSave);
        EXPECT_TRUE(readFile(folder_ / (std::string(stem, 'n') + ".bmp")) == toolBmp("A", 5, 0));
        return;
    }
    const std::vector<Row> message = waitForSaveDialogQuestion("操作ミス");
    ASSERT_FALSE(message.empty()) << "no message; the program runs: " << program_->running();
    const Row* text = nullptr;
    for (const Row& row : message) {
        if (row.size() >= 11 && row[0] == "control" && row[2] == "Static" && !row[10].empty())
            text = &row;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ((*text)[10], "ファイル名が長すぎます");
    screenshot(std::string("save-long-name-") + c.name);
    pressKeys("Return");
    EXPECT_TRUE(
        waitFor([&] { return waitForSaveDialogQuestion("操作ミス", "0").empty(); }, kPatience));
    ASSERT_TRUE(dialogOpen(kSaveTitle)) << "the dialog closed";
    answerSaveDialog("");
    EXPECT_TRUE(program_->running());
    EXPECT_EQ(controlText(117), "A") << "the window lost its text";
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename(), "wine.log") << "written: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongNameTest,
    ::testing::Values(LongNameCase{"path_259", true, 259, ".bmp", false},
                      LongNameCase{"path_260", true, 260, ".bmp", true},
                      LongNameCase{"path_300", true, 300, ".bmp", true},
                      LongNameCase{"in_the_folder_260", false, 260, ".bmp", true},
                      LongNameCase{"extension_added_to_260", true, 260, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    bool readOnlyTarget;  // false: the target's folder does not exist
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveFailureTest : public SaveTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailureTest, IsReportedAndLeavesTheOldFile) {
    const FailureCase& c = GetParam();
    fs::path target = folder_ / "missing" / "x.bmp";
    if (c.readOnlyTarget) {
        target = folder_ / "kept.bmp";
        std::ofstream(target) << "kept";
        ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    }
    pasteText("A");
    ASSERT_FALSE(openSaveDialog().empty());
    driver({"save-dialog", kSaveTitle, windowsPath(target)});
    if (c.readOnlyTarget) {
        // The file exists: the dialog asks first, and the user means to replace it.
        ASSERT_FALSE(waitForSaveDialogQuestion(kSaveTitle).empty()) << "no question";
        pressKeys("Return");
    }
    EXPECT_EQ(waitForMessage(kFileSave), kSaveFailed);
    answerMessage(kFileSave);
    if (c.readOnlyTarget) {
        EXPECT_EQ(readFile(target), "kept");
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename() != "wine.log") files.push_back(entry.path().filename());
        }
        EXPECT_EQ(files, std::vector<std::string>{"kept.bmp"}) << "a temporary file was left";
        chmod(target.c_str(), 0644);
    } else {
        EXPECT_FALSE(fs::exists(target.parent_path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveFailureTest,
                         ::testing::Values(FailureCase{"missing_folder", false},
                                           FailureCase{"read_only_file", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tilemark::wine
