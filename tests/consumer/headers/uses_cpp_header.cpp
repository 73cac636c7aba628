// Everything of tilemark.hpp that a caller writes, for the header's test under C++17 and later.
#include <tilemark/tilemark.hpp>

int tilemarkCppHeaderUses(const char* text) {
    tilemark::Encoder encoder;
    tilemark::Request request;
    request.text = text;
    request.level = tilemark::Level::Q;
    const tilemark::Result result = encoder.encode(request);
    if (!result) return result.error().argumentName[0] == '\0' ? -1 : -2;
    const tilemark::GridView grid = result.symbol().grid();
    int dark = 0;
    for (int y = 0; y < grid.size(); ++y) {
        for (int x = 0; x < grid.size(); ++x)
            dark += grid.dark(x, y) ? 1 : 0;
    }
    int scores[4];
    return encoder.microMaskScores(scores) ? -3 : dark;
}
