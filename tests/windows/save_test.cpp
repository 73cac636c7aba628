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
    std::size_t expectedBytes;  // 0: not checked beyond the tool's file
    bool decodable = true;      // zbarimg needs more than one pixel per module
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
    const fs::path target = folder_ / fs::path(c.fileName);
    EXPECT_EQ(saveAs(windowsPath(target)), kSaved);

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
    // Only the chosen name: no extension added, no temporary file left behind.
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
        SaveCase{"no_extension", "Tilemark", {}, "noext", 5, 0, 0},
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

TEST_F(SaveTest, ReplacesAnExistingFile) {
    const fs::path target = folder_ / "old.bmp";
    std::ofstream(target) << "an older file";
    pasteText("A");
    EXPECT_EQ(saveAs(windowsPath(target)), kSaved);
    EXPECT_TRUE(readFile(target) == toolBmp("A", 5, 0));
}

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
    EXPECT_EQ(saveAs(windowsPath(target)), kSaveFailed);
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
