// The tool with its symbol damaged between encoding and --verify, to show that verification
// stops a wrong symbol. Usage: tilemark_tampered none|swap|scratch [tilemark arguments]
//   none     leaves the symbol alone
//   swap     puts the symbol of another text in its place (a valid symbol, other bytes)
//   scratch  inverts a corner far beyond what error correction repairs
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tilemark/tilemark.hpp"
#include "tool/run_tool.h"

namespace {

std::string tampering;

void tamper(const tilemark::Symbol& symbol, tilemark::tool::SymbolGrid& copy) {
    if (tampering == "swap") {
        auto other = std::make_unique<tilemark::Encoder>();
        const tilemark::Result swapped = other->encode({
            .text = "TAMPERED",
            .level = symbol.level(),
            .version = symbol.version(),
            .versionRule = tilemark::VersionRule::strict,
            .mask = symbol.mask(),
        });
        if (!swapped) std::abort();
        tilemark::tool::copySymbol(swapped.symbol(), copy);
    } else if (tampering == "scratch") {
        for (int x = 9; x < copy.size; ++x) {
            for (int y = 9; y < copy.size; ++y)
                copy.at(x, y) ^= 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: tilemark_tampered none|swap|scratch [tilemark arguments]\n", stderr);
        return 64;
    }
    tampering = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    tilemark::tool::ToolSeams seams;
    seams.beforeVerify = tamper;
    return tilemark::tool::runTool(args, seams);
}
