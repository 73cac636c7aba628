// Prints the QR Code symbol of its argument, '#' for dark and '.' for light modules.
#include <cstdio>
#include <memory>
#include <tilemark/tilemark.hpp>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    auto encoder = std::make_unique<tilemark::Encoder>();  // 128 KiB: not on the stack
    const tilemark::Result result = encoder->encode({.text = argv[1], .level = tilemark::Level::H});
    if (!result) {
        std::fprintf(stderr, "example: %s\n", result.error().text());
        return 1;
    }
    const tilemark::Symbol& symbol = result.symbol();
    for (int y = 0; y < symbol.size(); ++y) {
        for (int x = 0; x < symbol.size(); ++x)
            std::putchar(symbol.dark(x, y) ? '#' : '.');
        std::putchar('\n');
    }
}
