// The whole tilemark command as one call: arguments in, exit status out, the picture on
// standard output or in its file, one line on stderr for any failure.
#pragma once

#include <string>
#include <vector>

#include "tool/symbol_grid.h"

namespace tilemark::tool {

// Exit statuses.
constexpr int kWritten = 0;
constexpr int kCannotEncode = 1;  // also: --verify read back something else
constexpr int kUsageError = 2;
constexpr int kCannotWrite = 3;

// A place where a test may reach into a run. The tool's own main passes none.
struct ToolSeams {
    // Called on the tool's copy of the finished symbol just before --verify reads it back.
    void (*beforeVerify)(const Symbol& symbol, SymbolGrid& copy) = nullptr;
};

// Runs the tool on the arguments after the program name.
int runTool(const std::vector<std::string>& args, const ToolSeams& seams = {});

}  // namespace tilemark::tool
