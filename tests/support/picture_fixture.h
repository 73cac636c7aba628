// Helpers for tests of pictures: encode a text, know which pixel must be dark, read PNG files,
// run programs (the tool, the decoders) and work in a scratch folder.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "encoder/encoder.h"

namespace tilemark::test {

// A finished symbol on the heap, or nullptr when the encoder refused the request.
inline std::unique_ptr<EncoderState> encodeSymbol(const std::string& sjisText, int ecLevel,
                                                  int version = 0, int mask = -1,
                                                  int allowLarger = 1,
                                                  const StreamOptions& stream = kShiftJisStream) {
    auto state = std::make_unique<EncoderState>();
    if (!generateSymbol(*state, ecLevel, version, allowLarger, mask, sjisText.data(),
                        static_cast<int>(sjisText.size()), stream)) {
        return nullptr;
    }
    return state;
}

// Whether pixel (px, py) of the picture with `cell` pixels per module and `margin` light
// modules must be dark.
inline bool darkPixel(const EncoderState& s, int cell, int margin, long long px, long long py) {
    const long long x = px / cell - margin;
    const long long y = py / cell - margin;
    return x >= 0 && y >= 0 && x < s.size && y < s.size &&
           s.grid.at(static_cast<int>(x), static_cast<int>(y)) != 0;
}

// The grid as text, one row per line, row 0 first, '#' dark, '.' light.
inline std::string gridPicture(const EncoderState& s) {
    std::string text;
    for (int y = 0; y < s.size; ++y) {
        for (int x = 0; x < s.size; ++x)
            text += s.grid.at(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

// An 8-bit greyscale picture.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // row-major, top row first
    unsigned char at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads any PNG file as 8-bit grey, a translucent one composed on white as a page shows it;
// width 0 when it cannot be read.
inline GreyPicture readPngAsGrey(const std::string& path) {
    GreyPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, pixels.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels = std::move(pixels);
    return picture;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs argv[0] (searched in PATH) with `input` on standard input. Standard output goes to
// `stdoutPath` when given (then `out` stays empty), else it is captured.
inline ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = "",
                                const std::string& stdoutPath = "") {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string stem = (dir / ("tilemark-run-" + std::to_string(getpid()))).string();
    const std::string inPath = stem + ".in", outPath = stem + ".out", errPath = stem + ".err";
    writeFile(inPath, input);
    const std::string outTarget = stdoutPath.empty() ? outPath : stdoutPath;
    ProcessResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    if (stdoutPath.empty()) result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::filesystem::remove(inPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

// The bytes zbar reads from a picture file, unchanged (binary mode); empty when it finds none.
inline std::string zbarDecode(const std::string& path) {
    ProcessResult r = runProcess({"zbarimg", "-q", "--raw", "-Sbinary", path});
    if (r.exitCode != 0) return "";
    return r.out;
}

// The text zbar reads from a picture file, converted to UTF-8 by zbar itself as it would show
// it to a user; empty when it finds none.
inline std::string zbarDecodeText(const std::string& path) {
    ProcessResult r = runProcess({"zbarimg", "-q", "--raw", path});
    if (r.exitCode != 0) return "";
    if (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();  // zbarimg ends the line
    return r.out;
}

// A fresh folder for one test, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tilemark-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};

}  // namespace tilemark::test
