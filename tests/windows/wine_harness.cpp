/*
 * Runs outside tools and the program under test, and turns what they leave behind into rows,
 * pixels and bytes that tests can compare. Tools go through a shell: timed() quotes the arguments
 * and puts a time limit in front, and runShell() collects the output. Program instead spawns its
 * process directly, so that it holds a pid to poll, reap and kill. Children inherit this process's
 * environment, which session() fills on its first call; driver() and Program call it themselves,
 * while click() and pressKeys() rely on it having run.
 */
#include "tests/windows/wine_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace tilemark::wine {

namespace fs = std::filesystem;

namespace {

// Inside single quotes the shell expands nothing, so a quote character in the argument is the one
// special case: it closes the string, adds an escaped quote and opens the string again. it's
// becomes 'it'\''s'.
std::string quote(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// An empty value counts as not set.
std::string requiredEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string("environment variable ") + name + " is not set");
    }
    return value;
}

// Runs a shell command line; stdout captured, stderr to ours.
CommandResult runShell(const std::string& line) {
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    char buffer[65536];
    std::size_t got;
    // Reads to the end before pclose, since a child blocked on a full pipe would not finish.
    // Appending by count keeps zero bytes, which binary output such as clipboard images contains.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // timeout exits with 124 when the limit passed, and 137 is 128 + 9, the sign of a SIGKILL.
    // Both become -1, so a command whose own exit code is one of these also reads as timed out.
    return {code == 124 || code == 137 ? -1 : code, output};
}

// Builds, for example, timeout -k 5 60 'wine' 'x.exe': a TERM signal after 60 seconds and, if the
// command is still there 5 seconds later, a KILL.
std::string timed(const std::vector<std::string>& arguments, int timeoutSeconds) {
    std::string line = "timeout -k 5 " + std::to_string(timeoutSeconds);
    for (const std::string& argument : arguments)
        line += " " + quote(argument);
    return line;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& arguments, int timeoutSeconds) {
    return runShell(timed(arguments, timeoutSeconds));
}

const Session& session() {
    // A static local is initialised once, on the first call. If the lambda throws, it stays
    // uninitialised and the next call tries again.
    static const Session loaded = [] {
        const fs::path directory = requiredEnvironment("TILEMARK_WINE_SESSION");
        std::ifstream env(directory / "env");
        if (!env) throw std::runtime_error("no Wine session at " + directory.string());
        std::string line;
        while (std::getline(env, line)) {
            // Splits at the first equals sign, so a value may contain more of them: A=b=c sets A
            // to b=c. Lines without one are skipped, and variables that already exist are
            // overwritten.
            const auto equals = line.find('=');
            if (equals != std::string::npos) {
                setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
            }
        }
        Session s;
        s.program = TILEMARK_EXE_PATH;
        s.driver = TILEMARK_DRIVER_PATH;
        s.shots = TILEMARK_SHOTS_PATH;
        s.work = directory / "work";
        fs::create_directories(s.shots);
        fs::create_directories(s.work);
        return s;
    }();
    return loaded;
}

// Must be called while a test is running, as current_test_info() is null otherwise.
fs::path testFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) {
        // Names of parameterised tests contain slashes, as in Files/SaveFileTest; replacing them
        // keeps the folder a single level below work.
        if (c == '/') c = '_';
    }
    const fs::path folder = session().work / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string windowsPath(const fs::path& path) {
    // lexically_normal() works on the text alone, so the path need not exist yet, as with a file
    // about to be saved. /tmp/a/../b becomes Z:\tmp\b.
    std::string text = "Z:" + fs::absolute(path).lexically_normal().string();
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

std::vector<Row> driver(const std::vector<std::string>& arguments, int* status) {
    std::vector<std::string> command{"wine", session().driver.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The 90 seconds exceed the 60 seconds the driver is told to wait, so its own wait ends first
    // and it can still report.
    const CommandResult result = runCommand(command, 90);
    if (status != nullptr) *status = result.status;
    std::vector<Row> rows;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        // The Windows side may end lines with CR LF; a CR left in place would become part of the
        // last field and break comparisons.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Row row;
        std::size_t start = 0;
        // Keeps empty fields, so positions stay fixed: two tabs in a row give an empty field
        // between them, and an empty line gives a row with one empty field. At the last field tab
        // is npos, and substr cuts the oversized length to the rest of the line.
        for (;;) {
            const auto tab = line.find('\t', start);
            row.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

// An empty key matches any row of that kind. With a key, a row without a second field is passed
// over. The result points into rows and is null when nothing matches.
const Row* findRow(const std::vector<Row>& rows, const std::string& kind, const std::string& key) {
    for (const Row& row : rows) {
        if (row.empty() || row[0] != kind) continue;
        if (!key.empty() && (row.size() < 2 || row[1] != key)) continue;
        return &row;
    }
    return nullptr;
}

// The session is loaded first because the child receives environ as it stands at the spawn.
Program::Program(const fs::path& directory) {
    const Session& s = session();
    const std::string log = (directory / "wine.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order added. It changes directory before opening
    // the log, so directory must be absolute for the log path to hold. Descriptor 2 is duplicated
    // from 1 after the open, so both streams share one file position and do not overwrite each
    // other.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string program = s.program.string();
    char wineName[] = "wine";
    char* argv[] = {wineName, const_cast<char*>(program.c_str()), nullptr};
    // posix_spawnp returns an error number rather than setting errno. A pid_ of -1 marks a program
    // that never started, which running() and waitForWindow() test for.
    if (posix_spawnp(&pid_, "wine", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

// Asks the window to close, allows 20 seconds for that, then kills. The kill comes only after
// running() has found the process not yet reaped, since a reaped pid could belong to another
// process. The final waitpid collects the killed child so that no zombie remains.
Program::~Program() {
    if (!running()) return;
    driver({"close-main"});
    if (waitForExit(std::chrono::seconds(20)) == -1 && running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Program::waitForWindow() {
    if (pid_ == -1) return false;
    // A program still starting can miss the first wait when the machine is loaded.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto rows = driver({"wait-main", "60000"});
        // The row needs nine fields: its kind and the eight numbers of WindowPlace, in the order
        // the struct declares them.
        if (const Row* row = findRow(rows, "window"); row != nullptr && row->size() >= 9) {
            place_ = WindowPlace{std::stoi((*row)[1]), std::stoi((*row)[2]), std::stoi((*row)[3]),
                                 std::stoi((*row)[4]), std::stoi((*row)[5]), std::stoi((*row)[6]),
                                 std::stoi((*row)[7]), std::stoi((*row)[8])};
            return true;
        }
        // A program that has already ended cannot show a window any more, so the second wait of up
        // to a minute is spared.
        if (!running()) return false;
    }
    return false;
}

// Polls without blocking and reaps the child when it has ended. The system hands out the exit
// status just once, so it is stored in exitCode_, and later calls answer from there.
bool Program::running() {
    if (pid_ == -1 || exitCode_ != -1) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Death by a signal is reported the way shells do it: signal 9 gives 137.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int Program::waitForExit(std::chrono::milliseconds timeout) {
    // The result of waitFor is not needed: the next line asks running() again, which also stores
    // the exitCode_ that is returned.
    waitFor([&] { return !running(); }, timeout);
    return running() ? -1 : exitCode_;
}

void click(int x, int y) {
    // A real move first: a window that appeared and vanished under a resting pointer can
    // leave Wine without the pointer's place until the next motion.
    runCommand({"xdotool", "mousemove", std::to_string(x + 1), std::to_string(y + 1)});
    runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void pressKeys(const std::string& keys) {
    runCommand({"xdotool", "key", keys});
}

void typeAscii(const std::string& text) {
    runCommand({"xdotool", "type", "--delay", "30", text});
}

void setClipboardText(const std::string& utf8) {
    const fs::path file = session().work / "clipboard.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // xclip opens the file.
    std::ofstream(file, std::ios::binary) << utf8;
    // xclip stays behind to serve the selection; its output must not hold our pipe open.
    runShell(timed({"xclip", "-selection", "clipboard", "-i", file.string()}, 10) +
             " >/dev/null 2>&1");
}

std::string clipboardContent(const std::string& target) {
    return runCommand({"xclip", "-selection", "clipboard", "-t", target, "-o"}, 20).output;
}

std::uint32_t Image::at(int x, int y) const {
    // Pixels lie row by row, three bytes each: at width 10, x 2 and y 1 give index 36. x and y
    // must lie inside the image; they are not checked.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<std::uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2];
}

Image screenshot(const std::string& name) {
    const Session& s = session();
    const fs::path png = s.shots / (name + ".png");
    const fs::path ppm = s.work / "screenshot.ppm";
    runCommand({"import", "-window", "root", png.string()});
    runCommand({"convert", png.string(), "-depth", "8", "ppm:" + ppm.string()});
    Image image;
    const std::string bytes = readFile(ppm);
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to have a whitespace value.
    in.get();
    // Any mismatch in the header or the pixel count gives an empty Image of width and height 0,
    // which callers can recognise.
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return Image{};
    image.rgb.assign(bytes.begin() + in.tellg(), bytes.end());
    if (image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return Image{};
    return image;
}

std::vector<std::string> decodeSymbols(const fs::path& picture) {
    const CommandResult result =
        runCommand({"zbarimg", "-q", "--raw", "-Sbinary", picture.string()}, 60);
    std::vector<std::string> symbols;
    // A failed run or empty output gives an empty vector, so a caller sees from the size that
    // nothing was decoded.
    if (result.status != 0 || result.output.empty()) return symbols;
    std::string data = result.output;
    // Removes at most one trailing newline; others stay, as they may belong to the data.
    if (data.back() == '\n') data.pop_back();
    symbols.push_back(data);
    return symbols;
}

bool readBmp(const std::string& bytes, Image& image) {
    // BMP fields are little-endian. Each byte passes through uint8_t first, because a signed char
    // of 0x80 or more would otherwise be widened with its sign and spoil the higher bits.
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at])) |
               static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
    };
    auto s32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(u16(at) | u16(at + 2) << 16);
    };
    // 54 bytes are the 14-byte file header and the 40-byte info header. Checking the length first
    // lets the fixed offsets below be read. image stays untouched whenever the function returns
    // false.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const std::size_t offset = static_cast<std::size_t>(s32(10));
    const int width = s32(18);
    const int rawHeight = s32(22);
    const int bits = static_cast<int>(u16(28));
    if (width <= 0 || rawHeight == 0 || (bits != 24 && bits != 32)) return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    // Rows are padded to a multiple of four bytes: at 24 bits, width 5 takes 15 bytes and is
    // stored in 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
    // The loops below read up to this end without further checks.
    if (bytes.size() < offset + rowBytes * height) return false;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
        const int row = rawHeight < 0 ? y : height - 1 - y;  // bottom-up unless negative
        const std::size_t start = offset + rowBytes * row;
        for (int x = 0; x < width; ++x) {
            const std::size_t p = start + static_cast<std::size_t>(x) * (bits / 8);
            const std::size_t q = (static_cast<std::size_t>(y) * width + x) * 3;
            // The file stores blue, green, red, while Image holds red first. At 32 bits the fourth
            // byte is ignored.
            image.rgb[q] = static_cast<std::uint8_t>(bytes[p + 2]);
            image.rgb[q + 1] = static_cast<std::uint8_t>(bytes[p + 1]);
            image.rgb[q + 2] = static_cast<std::uint8_t>(bytes[p]);
        }
    }
    return true;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string toShiftJis(const std::string& utf8) {
    const fs::path file = session().work / "iconv.txt";
    // The text goes through a file because runCommand() offers no standard input.
    std::ofstream(file, std::ios::binary) << utf8;
    return runCommand({"iconv", "-f", "UTF-8", "-t", "CP932", file.string()}).output;
}

}  // namespace tilemark::wine
