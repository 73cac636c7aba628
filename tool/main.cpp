// The tilemark command: text in, one QR Code picture out, one line on stderr for any failure.
#include <string>
#include <vector>

#include "tool/run_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tilemark::cli::runTool(args);
}
