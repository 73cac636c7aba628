/*
 * Drives the running program through its main window and judges the picture it draws pixel by
 * pixel. Actions and readings go through driver(), which answers in rows of text fields; clicks
 * are aimed at screen positions taken from those rows. An expected symbol comes straight from the
 * encoder and is compared with a screenshot or with a copied picture. SetUp or setUpAtDpi has to
 * run first, since the other methods need the started program, and waitForSymbol also relies on
 * the stored dpi_. As the window reacts in its own time, results are polled for up to kPatience.
 */
#include "tests/windows/main_window_fixture.h"

#include "encoder/encoder.h"
#include "windows/render_request.h"

namespace tilemark::wine {

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
}  // namespace

// The settings pass through normaliseRequest first, so the cell size kept for the comparison is
// the normalised one and not the argument. A refusal by the encoder is recorded as a failure, yet
// the symbol is still returned.
ExpectedSymbol expectSymbol(const std::string& shiftJis, int ecLevel, int cellSize, int version,
                            int maskChoice) {
    ExpectedSymbol symbol;
    const RenderRequest request = normaliseRequest(ecLevel, cellSize, version, maskChoice);
    symbol.cellSize = request.cellSize;
    const int made =
        generateSymbol(*symbol.state, request.ecLevel, request.version, 1, request.mask,
                       shiftJis.data(), static_cast<int>(shiftJis.size()));
    EXPECT_EQ(made, 1) << "the encoder refused the expected symbol";
    return symbol;
}

// Returns the number of wrong pixels, 0 for a full match and -1 when there is no screenshot. Three
// coordinate systems meet here: x and y count from the client area, sx and sy from the screenshot,
// rx and ry from the symbol's corner.
int symbolMismatches(const Image& shot, const WindowPlace& place, const ExpectedSymbol& symbol,
                     int dpi) {
    if (shot.width == 0) return -1;
    const SymbolPlace at = placeSymbol(symbol.cellSize, dpi);
    const int k = at.modulePixels;
    const int n = symbol.state->size;
    // Two white modules on each side: 21 modules at 5 pixels make 5 * 25 = 125.
    const int side = k * (n + 4);
    int mismatches = 0;
    // One pixel further out on every side than the symbol, to take in the ring around it.
    for (int y = at.top - 1; y <= at.top + side; ++y) {
        for (int x = at.left - 1; x <= at.left + side; ++x) {
            // Parts cut off by the client area or the screenshot are skipped, so a symbol larger
            // than the window is judged by what shows.
            if (x >= place.clientWidth || y >= place.clientHeight) continue;
            const int sx = place.clientLeft + x;
            const int sy = place.clientTop + y;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
            const std::uint32_t pixel = shot.at(sx, sy);
            const int rx = x - at.left;
            const int ry = y - at.top;
            if (rx < 0 || ry < 0 || rx >= side || ry >= side) {
                // The ring must be neither pure white nor pure black; this catches a symbol drawn
                // too large or shifted by a pixel.
                mismatches += pixel == kWhite || pixel == kBlack;
                continue;
            }
            // With k = 5, rx 0 to 9 give -2 and -1, the white margin, and rx 10 gives module 0.
            const int mx = rx / k - 2;
            const int my = ry / k - 2;
            const bool dark =
                mx >= 0 && my >= 0 && mx < n && my < n && symbol.state->grid.at(mx, my);
            mismatches += pixel != (dark ? kBlack : kWhite);
        }
    }
    return mismatches;
}

// Counts pure black and white pixels from the symbol's corner to the end of the client area,
// whatever symbol they belong to.
int symbolPixels(const Image& shot, const WindowPlace& place, int dpi) {
    const SymbolPlace at = placeSymbol(1, dpi);
    int count = 0;
    for (int y = at.top; y < place.clientHeight; ++y) {
        for (int x = at.left; x < place.clientWidth; ++x) {
            const std::uint32_t pixel = shot.at(place.clientLeft + x, place.clientTop + y);
            count += pixel == kWhite || pixel == kBlack;
        }
    }
    return count;
}

int pictureMismatches(const Image& picture, const ExpectedSymbol& symbol) {
    const int k = symbol.cellSize;
    const int n = symbol.state->size;
    const int side = k * (n + 4);
    // A copied picture has no surroundings, so its size must fit exactly; -1 keeps a wrong size
    // apart from a count of wrong pixels.
    if (picture.width != side || picture.height != side) return -1;
    int mismatches = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x / k - 2;
            const int my = y / k - 2;
            const bool dark =
                mx >= 0 && my >= 0 && mx < n && my < n && symbol.state->grid.at(mx, my) != 0;
            mismatches += picture.at(x, y) != (dark ? kBlack : kWhite);
        }
    }
    return mismatches;
}

std::string toolBmp(const std::string& utf8, int cell, int version) {
    const std::filesystem::path file = session().work / "tool-reference.bmp";
    // The window's bytes: Shift_JIS as typed, never an ECI header.
    std::vector<std::string> command{TILEMARK_CLI_PATH,    "--encoding", "sjis",
                                     "--margin",           "2",          "-s",
                                     std::to_string(cell), "-o",         file.string()};
    // Version 0 passes no -v, leaving the choice to the tool.
    if (version > 0) {
        command.push_back("-v");
        command.push_back(std::to_string(version));
    }
    // Ends the options, so that a text starting with a dash is still taken as text.
    command.push_back("--");
    command.push_back(utf8);
    EXPECT_EQ(runCommand(command).status, 0) << "the command-line tool failed";
    return readFile(file);
}

void MainWindowTest::SetUp() {
    folder_ = testFolder();
    program_ = std::make_unique<Program>(folder_);
    ASSERT_TRUE(program_->waitForWindow()) << "the main window did not appear";
}

// The resolution has to be in the registry before SetUp starts the program.
void MainWindowTest::setUpAtDpi(int dpi) {
    dpi_ = dpi;
    session();  // its environment first: the prefix to change
    ASSERT_EQ(runCommand({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                          "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"},
                         120)
                  .status,
              0);
    // The qualified call keeps a derived SetUp that calls setUpAtDpi from calling itself without
    // end.
    MainWindowTest::SetUp();
}

// Keyed by control id; if an id came twice, the later row would win.
std::map<int, Control> MainWindowTest::controls() {
    std::map<int, Control> found;
    for (const Row& row : driver({"main"})) {
        if (row.size() < 11 || row[0] != "control") continue;
        Control c;
        c.className = row[2];
        c.style = static_cast<unsigned>(std::stoul(row[3], nullptr, 16));
        c.x = std::stoi(row[4]);
        c.y = std::stoi(row[5]);
        c.width = std::stoi(row[6]);
        c.height = std::stoi(row[7]);
        c.screenX = std::stoi(row[8]);
        c.screenY = std::stoi(row[9]);
        c.text = row[10];
        found[std::stoi(row[1])] = c;
    }
    return found;
}

// An empty string stands both for an empty control and for no answer from the driver.
std::string MainWindowTest::controlText(int id) {
    const auto rows = driver({"text", std::to_string(id)});
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

void MainWindowTest::clickControl(int id) {
    const auto all = controls();
    const auto it = all.find(id);
    // Ends just this method: the calling test runs on with the failure recorded.
    ASSERT_NE(it, all.end()) << "no control " << id;
    // Left part of a box is its text part; for buttons and fields any inner point will do.
    const int x = it->second.className == "ComboBox" ? it->second.screenX + 8
                                                     : it->second.screenX + it->second.width / 2;
    click(x, it->second.screenY + it->second.height / 2);
}

void MainWindowTest::pasteText(const std::string& utf8) {
    setClipboardText(utf8);
    clickControl(117);
    pressKeys("ctrl+v");
    // Compares the whole field, so older text left beside the pasted one fails too.
    EXPECT_TRUE(waitFor([&] { return controlText(117) == utf8; }, kPatience))
        << "pasted text did not arrive: " << controlText(117);
}

void MainWindowTest::typeInBox(int id, const std::string& ascii) {
    clickControl(id);
    // End, then shift+Home, selects the old content so that typing replaces it.
    pressKeys("End");
    pressKeys("shift+Home");
    typeAscii(ascii);
    EXPECT_TRUE(waitFor([&] { return controlText(id) == ascii; }, kPatience))
        << "box " << id << " shows " << controlText(id);
}

// Joins the non-empty static texts with a bar, "A" and "B" giving "A|B". The message stays open
// for the caller to answer; an empty result also covers one that never appeared.
std::string MainWindowTest::waitForMessage(const std::string& caption) {
    int status = 0;
    const auto rows = driver({"wait-dialog", caption, kPatienceMs}, &status);
    if (status != 0) return "";
    std::string text;
    for (const Row& row : rows) {
        if (row.size() >= 11 && row[0] == "control" && row[2] == "Static" && !row[10].empty()) {
            text += text.empty() ? row[10] : "|" + row[10];
        }
    }
    return text;
}

void MainWindowTest::answerMessage(const std::string& caption) {
    driver({"press", caption, "1"});
    EXPECT_TRUE(waitFor([&] { return !dialogOpen(caption); }, kPatience));
}

bool MainWindowTest::dialogOpen(const std::string& title) {
    for (const Row& row : driver({"dialogs"})) {
        if (row.size() >= 2 && row[0] == "dialog" && row[1] == title) return true;
    }
    return false;
}

int MainWindowTest::focusedControl() {
    const auto rows = driver({"focus"});
    const Row* row = findRow(rows, "focus");
    return row == nullptr || row->size() < 2 ? -1 : std::stoi((*row)[1]);
}

// Returns no rows when the question does not appear in time, without failing, so a caller can also
// check that none comes. The rows suit clickButtonOf.
std::vector<Row> MainWindowTest::waitForSaveDialogQuestion(const std::string& title,
                                                           const char* timeoutMs) {
    int status = 0;
    auto rows = driver({"wait-dialog", title, timeoutMs, kSaveTitle}, &status);
    return status == 0 ? rows : std::vector<Row>{};
}

// Clicks where the rows say the button was, so the dialog must not have moved since they were
// read.
void MainWindowTest::clickButtonOf(const std::vector<Row>& rows, int id) {
    for (const Row& row : rows) {
        if (row.size() >= 11 && row[0] == "control" && row[1] == std::to_string(id)) {
            click(std::stoi(row[8]) + std::stoi(row[6]) / 2,
                  std::stoi(row[9]) + std::stoi(row[7]) / 2);
            return;
        }
    }
    ADD_FAILURE() << "no button " << id;
}

std::vector<Row> MainWindowTest::openSaveDialog() {
    clickControl(102);
    int status = 0;
    driver({"wait-dialog", kSaveTitle, kPatienceMs}, &status);
    if (status != 0) return {};
    return driver({"save-dialog", kSaveTitle});
}

// Waits for the dialog to go, so a name that leaves it open fails here.
void MainWindowTest::answerSaveDialog(const std::string& name) {
    driver({"save-dialog", kSaveTitle, name});
    EXPECT_TRUE(waitFor([&] { return !dialogOpen(kSaveTitle); }, kPatience));
}

// The save dialog must be gone before its message is awaited; the message is read before it is
// answered, as answering closes it.
std::string MainWindowTest::saveAs(const std::string& name) {
    if (openSaveDialog().empty()) return "no save dialog";
    answerSaveDialog(name);
    const std::string message = waitForMessage(kFileSave);
    answerMessage(kFileSave);
    return message;
}

// Pass the earlier clipboard bytes as before, so that a stale picture is not taken for the new
// one. If the copy yields identical bytes, the wait runs out and the picture stays unread.
Image MainWindowTest::copyAndRead(const std::string& before) {
    clickControl(120);
    Image picture;
    std::string bytes;
    waitFor(
        [&] {
            bytes = clipboardContent("image/bmp");
            return !bytes.empty() && bytes != before && readBmp(bytes, picture);
        },
        kPatience);
    return picture;
}

int MainWindowTest::waitForSymbol(const ExpectedSymbol& symbol, const std::string& shotName) {
    int mismatches = -1;
    waitFor(
        [&] {
            // Screenshot and window place are taken anew on each try, as the window may still be
            // drawing or moving; the last count is returned.
            mismatches = symbolMismatches(screenshot(shotName), program_->place(), symbol, dpi_);
            return mismatches == 0;
        },
        kPatience);
    return mismatches;
}

}  // namespace tilemark::wine
