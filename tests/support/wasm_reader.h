// zxing-cpp 2.x through the npm package zxing-wasm (tests/reader/read.mjs under node): the one
// reader here that decodes rMQR and reports symbology identifiers and Structured Append fields.
// A test target that uses it defines TILEMARK_WASM_READER as the path of read.mjs.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tilemark::test {

// One symbol as the reader returned it; the byte fields are the decoded bytes themselves.
struct WasmSymbol {
    std::string format;               // "QRCode", "MicroQRCode", "RMQRCode"
    std::string bytes;                // the data bytes, without ECI designators
    std::string bytesEci;             // the transmitted form: "]Q1", "\\000026" and the rest
    std::string symbologyIdentifier;  // "]Q1" … "]Q6"
    std::string version;              // "1" … "40", "M1" … "M4", "R7x43" …
    std::string ecLevel;              // "L", "M", "Q", "H"
    int sequenceIndex = -1;           // Structured Append position, -1 outside a set
    int sequenceSize = -1;
    std::string sequenceId;  // the set's parity as the reader reports it
    bool hasEci = false;
    std::string text;  // UTF-8
};

inline std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Whether node and the installed package are there.
inline bool wasmReaderInstalled() {
    const std::filesystem::path script = TILEMARK_WASM_READER;
    return std::system("node --version >/dev/null 2>&1") == 0 &&
           std::filesystem::exists(script.parent_path() / "node_modules" / "zxing-wasm");
}

// Skips the test when the reader is missing, except under CI, where a missing reader fails.
#define TILEMARK_REQUIRE_WASM_READER()                                                      \
    do {                                                                                    \
        if (!::tilemark::test::wasmReaderInstalled()) {                                     \
            if (std::getenv("CI") != nullptr) {                                             \
                FAIL() << "zxing-wasm is not installed (scripts/install-deps installs it)"; \
            }                                                                               \
            GTEST_SKIP() << "zxing-wasm is not installed: run scripts/install-deps";        \
        }                                                                                   \
    } while (0)

// Every symbol the reader finds in each picture, in the pictures' order; a picture with none
// adds nothing. A reader that cannot run fails the calling test.
inline std::vector<WasmSymbol> readWithZxingWasm(const std::vector<std::string>& pictures) {
    std::string command = "node '" + std::string(TILEMARK_WASM_READER) + "'";
    for (const std::string& picture : pictures)
        command += " '" + picture + "'";
    std::vector<WasmSymbol> symbols;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return symbols;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << command << " failed:\n" << output;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        if (f.size() < 12 || f[1] == "NONE") continue;
        WasmSymbol s;
        s.format = f[1];
        s.bytes = fromHex(f[2]);
        s.bytesEci = fromHex(f[3]);
        s.symbologyIdentifier = f[4];
        s.version = f[5];
        s.ecLevel = f[6];
        s.sequenceIndex = std::stoi(f[7]);
        s.sequenceSize = std::stoi(f[8]);
        s.sequenceId = f[9];
        s.hasEci = f[10] == "1";
        s.text = fromHex(f[11]);
        symbols.push_back(s);
    }
    return symbols;
}

inline std::vector<WasmSymbol> readWithZxingWasm(const std::string& picture) {
    return readWithZxingWasm(std::vector<std::string>{picture});
}

}  // namespace tilemark::test
