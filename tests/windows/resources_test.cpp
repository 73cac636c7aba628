// The program file's resources, read by the driver under Wine: dialog templates 1 and 2
// word for word, icon group 1 first of its kind, the version resource and the manifest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/windows/dialog_templates.h"
#include "tests/windows/wine_harness.h"

namespace tilemark::wine {
namespace {

// Compares what the driver prints about the built program file with the expected tables, the icon
// in the source tree and the version constants. No window is opened here: each test passes the
// driver a command and the program's path, checks its status, then reads the rows it returned.
// Fields are compared as text, so numbers are first put into the form the driver prints. Row and
// field counts are mostly asserted before indexing, because a short answer would otherwise be read
// past its end. The tests share no state of their own and can run in any order.
std::string hexWord(unsigned value) {
    char text[16];
    // "0x", eight digits and the terminating zero take 11 bytes, so a 32-bit value fits; 0 becomes
    // "0x00000000".
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// N is deduced from the table passed in, so adding or removing an item there also changes the
// number of rows demanded. The ASSERT macros return from this function only, which is why it must
// return void and why callers have nothing left to do after it.
template <std::size_t N>
void expectTemplate(const ExpectedDialog& dialog, const ExpectedItem (&items)[N]) {
    int status = 0;
    const auto rows =
        driver({"template", session().program.string(), std::to_string(dialog.id)}, &status);
    ASSERT_EQ(status, 0) << "template " << dialog.id << " not found";
    // One row for the dialog itself, then one for each control; an extra or missing control stops
    // the comparison here.
    ASSERT_EQ(rows.size(), N + 1);
    const Row& head = rows[0];
    ASSERT_EQ(head.size(), 12u);
    EXPECT_EQ(head[0], "dialog");
    EXPECT_EQ(head[1], hexWord(dialog.style));
    EXPECT_EQ(head[2], hexWord(0)) << "extended style";
    EXPECT_EQ(head[3], std::to_string(dialog.x));
    EXPECT_EQ(head[4], std::to_string(dialog.y));
    EXPECT_EQ(head[5], std::to_string(dialog.width));
    EXPECT_EQ(head[6], std::to_string(dialog.height));
    EXPECT_EQ(head[7], "") << "menu";
    EXPECT_EQ(head[8], "") << "window class";
    EXPECT_EQ(head[9], dialog.caption);
    EXPECT_EQ(head[10], std::to_string(kDialogFontPoints));
    EXPECT_EQ(head[11], kDialogFont);
    for (std::size_t i = 0; i < N; ++i) {
        const ExpectedItem& item = items[i];
        // Row 0 is the dialog, so item i is held against row i + 1: the same controls in another
        // order fail.
        const Row& row = rows[i + 1];
        SCOPED_TRACE("control " + std::to_string(item.id));
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[1], std::to_string(item.id)) << "template order";
        EXPECT_EQ(row[2], item.className);
        EXPECT_EQ(row[3], hexWord(item.style));
        EXPECT_EQ(row[4], hexWord(0)) << "extended style";
        EXPECT_EQ(row[5], std::to_string(item.x));
        EXPECT_EQ(row[6], std::to_string(item.y));
        EXPECT_EQ(row[7], std::to_string(item.width));
        EXPECT_EQ(row[8], std::to_string(item.height));
        EXPECT_EQ(row[9], item.text);
    }
}

TEST(Resources, MainWindowTemplateIsExact) {
    expectTemplate(kMainDialog, kMainItems);
}

TEST(Resources, HelpWindowTemplateIsExact) {
    expectTemplate(kHelpDialog, kHelpItems);
}

TEST(Resources, IconGroupHoldsTheCommittedIcon) {
    int status = 0;
    const auto rows = driver({"icon", session().program.string(), "1"}, &status);
    ASSERT_EQ(status, 0) << "icon group 1 not found";
    ASSERT_EQ(rows.size(), 1u) << "a single image";
    const Row& icon = rows[0];
    ASSERT_EQ(icon.size(), 6u);
    EXPECT_EQ(icon[1], "32");
    EXPECT_EQ(icon[2], "32");
    EXPECT_EQ(icon[3], "16") << "colours";
    EXPECT_EQ(icon[4], "4") << "bits per pixel";

    const std::string file = readFile(TILEMARK_SOURCE_DIR "/windows/resources/tilemark.ico");
    // An .ico file starts with a 6-byte header and one 16-byte entry per image. With a single
    // image its data therefore begins at byte 22, and the file must be longer than that.
    ASSERT_GT(file.size(), 22u);
    std::string image;
    for (std::size_t i = 22; i < file.size(); ++i) {
        char pair[3];
        // Without the cast, a byte such as 0xF0 could be a negative char, widen to fffffff0 and be
        // cut to "ff" in this three-byte buffer.
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(file[i]));
        image += pair;
    }
    EXPECT_EQ(icon[5], image);
}

// Windows keeps four numbers: the project's "1.01" is 1.1.0.0.
std::string versionNumbers(const std::string& version) {
    // The text must contain a dot. Each side goes through stoi, which drops leading zeros but
    // keeps trailing ones: "2.10" would give 2.10.0.0.
    const std::size_t dot = version.find('.');
    return std::to_string(std::stoi(version.substr(0, dot))) + "." +
           std::to_string(std::stoi(version.substr(dot + 1))) + ".0.0";
}

// The program's own version, which its caption shows ("Tilemark Ver1.01"); the library's
// version moves on apart from it.
constexpr char kWindowVersion[] = "1.01";

// The version resource as Explorer's properties read it (GetFileVersionInfoW).
TEST(Resources, VersionResourceCarriesTheProgramsVersion) {
    // The macro comes from the build, the constant from this file. The test stops if they differ,
    // since the expectations below are built from the constant.
    ASSERT_STREQ(TILEMARK_WINDOW_VERSION, kWindowVersion);
    EXPECT_EQ(std::string("Tilemark Ver") + kWindowVersion, kMainDialog.caption)
        << "the caption and the version resource name one version";
    int status = 0;
    const auto rows = driver({"version", session().program.string()}, &status);
    ASSERT_EQ(status, 0) << "no version resource";
    const Row* fixed = findRow(rows, "fixed");
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(fixed->size(), 5u);
    EXPECT_EQ((*fixed)[1], versionNumbers(kWindowVersion)) << "file version";
    EXPECT_EQ((*fixed)[2], versionNumbers(kWindowVersion)) << "product version";
    EXPECT_EQ((*fixed)[3], "0x00000001") << "VFT_APP";
    EXPECT_EQ((*fixed)[4], "0x00040004") << "VOS_NT_WINDOWS32";
    const Row* translation = findRow(rows, "translation");
    ASSERT_NE(translation, nullptr);
    // Comparing the whole row also fixes its length, so an additional field would fail too.
    EXPECT_EQ(*translation, (Row{"translation", "1041", "1200"})) << "Japanese, UTF-16";
    const std::pair<const char*, std::string> strings[] = {
        {"ProductName", "Tilemark"},
        {"ProductVersion", kWindowVersion},
        {"FileVersion", kWindowVersion},
        {"FileDescription", "QRコード作成ソフト Tilemark"},
        {"LegalCopyright", "Copyright (c) 2026 Tilemark developers"},
        {"CompanyName", "Tilemark developers"},
        {"OriginalFilename", "tilemark.exe"},
    };
    for (const auto& [key, value] : strings) {
        const Row* row = findRow(rows, "string", key);
        ASSERT_NE(row, nullptr) << key;
        ASSERT_EQ(row->size(), 3u) << key;
        EXPECT_EQ((*row)[2], value) << key;
    }
}

// The embedded manifest asks for Common Controls 6, per-monitor DPI awareness and Windows
// 10/11, and Windows accepts it as an activation context.
TEST(Resources, ManifestIsEmbeddedAndAccepted) {
    int status = 0;
    const auto rows = driver({"manifest", session().program.string()}, &status);
    ASSERT_EQ(status, 0) << "no manifest resource 1";
    std::string manifest;
    for (const Row& row : rows) {
        // A row holding only its tag stands for an empty line. The line breaks are put back here,
        // so each part searched for below has to lie within one line of the manifest.
        if (row[0] == "manifest") manifest += (row.size() > 1 ? row[1] : "") + "\n";
    }
    for (const std::string& part : std::vector<std::string>{
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", ">true/pm</dpiAware>",
             ">PerMonitorV2, PerMonitor</dpiAwareness>",
             "name=\"Tilemark\" version=\"" + versionNumbers(kWindowVersion) + "\""}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part << "\n" << manifest;
    }
    const Row* activation = findRow(rows, "activation");
    ASSERT_NE(activation, nullptr);
    EXPECT_EQ((*activation)[1], "1") << "CreateActCtxW refused the manifest";
}

// Explorer shows the first icon group of a program file: it must be group 1.
TEST(Resources, IconGroupOneIsTheFirst) {
    int status = 0;
    const auto rows = driver({"icongroups", session().program.string()}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(rows.empty());
    // Only the first row matters; further groups may follow it.
    EXPECT_EQ(rows[0], (Row{"group", "#1"}));
}

}  // namespace
}  // namespace tilemark::wine
