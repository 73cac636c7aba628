// What the end-to-end tests need to drive the Windows program under Wine like a user: the
// run's Wine session (prefix and Xvfb display), the program as a child process, the driver
// program, X mouse and keyboard input, the X clipboard and screenshots.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tilemark::wine {

// Output of a finished command; status is the exit code, or -1 when it timed out or died.
struct CommandResult {
    int status;
    std::string output;
};

// Runs `arguments` (quoted for the shell here) in the session's environment, cut off after
// timeoutSeconds. Standard error goes to the test log.
CommandResult runCommand(const std::vector<std::string>& arguments, int timeoutSeconds = 60);

// The session of this test run: reads TILEMARK_WINE_SESSION/env once and puts its variables
// into this process's environment. Paths of the programs are fixed when the tests are built.
struct Session {
    std::filesystem::path program;  // tilemark.exe
    std::filesystem::path driver;   // tilemark_driver.exe
    std::filesystem::path shots;    // where screenshots are kept for people to look at
    std::filesystem::path work;     // scratch folders, one per test
};
const Session& session();

// A folder of its own for the current test, emptied first.
std::filesystem::path testFolder();

// "Z:\\..." — how the Windows side names a Linux path.
std::string windowsPath(const std::filesystem::path& path);

// One line of driver output, split at tabs.
using Row = std::vector<std::string>;

// Runs the driver with `arguments`; the rows of its output. status receives its exit code.
std::vector<Row> driver(const std::vector<std::string>& arguments, int* status = nullptr);

// The first row whose first field is `kind` and, when given, whose second field is `key`.
const Row* findRow(const std::vector<Row>& rows, const std::string& kind,
                   const std::string& key = "");
// The rows must outlive the pointer: not a temporary.
const Row* findRow(std::vector<Row>&& rows, const std::string& kind,
                   const std::string& key = "") = delete;

// How long a test waits for what must happen. Generous: on a loaded machine Wine's dialogs
// can take tens of seconds; only a failing test pays it.
inline constexpr std::chrono::seconds kPatience{60};
inline constexpr char kPatienceMs[] = "60000";  // the same, for the driver's waits

// Polls `condition` every 50 ms until it holds or `timeout` passes; true when it held.
template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The client area of the main window on the screen, and its size, in pixels.
struct WindowPlace {
    int left, top, width, height;  // the window's frame
    int clientLeft, clientTop, clientWidth, clientHeight;
};

// tilemark.exe as a user starts it, in its own current directory.
class Program {
  public:
    explicit Program(const std::filesystem::path& directory);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits until the main window is shown (false if it never is) and records its place.
    bool waitForWindow();
    const WindowPlace& place() const { return place_; }

    // Waits for the process to end; its exit code, or -1 when it did not end in time.
    int waitForExit(std::chrono::milliseconds timeout);
    bool running();

  private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    WindowPlace place_{};
};

// X input, in screen pixels.
void click(int x, int y);
void pressKeys(const std::string& keys);  // xdotool key names, e.g. "ctrl+v"
void typeAscii(const std::string& text);
// Puts UTF-8 text on the X clipboard, from where ctrl+v pastes it into Wine.
void setClipboardText(const std::string& utf8);
// The X clipboard's content for one target type, e.g. "image/bmp".
std::string clipboardContent(const std::string& target);

// A screenshot of the whole screen, 8-bit RGB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t at(int x, int y) const;  // 0xRRGGBB
};
// Takes a screenshot, keeps it as shots/NAME.png and returns its pixels.
Image screenshot(const std::string& name);
// The decoded bytes of every symbol zbarimg finds in a picture file, one string per symbol.
std::vector<std::string> decodeSymbols(const std::filesystem::path& picture);
// Reads a 24- or 32-bit uncompressed BMP (as the clipboard or a saved file has it).
bool readBmp(const std::string& bytes, Image& image);

std::string readFile(const std::filesystem::path& path);
// Shift_JIS bytes of UTF-8 text, through iconv's CP932 table.
std::string toShiftJis(const std::string& utf8);

}  // namespace tilemark::wine
