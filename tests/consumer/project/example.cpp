// Prints the QR Code symbol of its UTF-8 argument, '#' for dark and '.' for light modules.
#include <cstdio>
#include <tilemark/tilemark.hpp>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    tilemark::Encoder encoder;
    tilemark::Request request;  // UTF-8 text, level M, the smallest version
    request.text = argv[1];
    request.level = tilemark::Level::H;
    const tilemark::Result result = encoder.encode(request);
    if (!result) {
        std::fprintf(stderr, "example: %s\n", result.error().text());
        return 1;
    }
    // The result owns its symbol: a later encode() leaves it as it is.
    const tilemark::GridView grid = result.symbol().grid();
    for (int y = 0; y < grid.size(); ++y) {
        for (int x = 0; x < grid.size(); ++x)
            std::putchar(grid.dark(x, y) ? '#' : '.');
        std::putchar('\n');
    }
}
