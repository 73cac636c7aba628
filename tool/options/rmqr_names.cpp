/*
 * Converts between rMQR version numbers and size names, taking the dimensions from
 * tilemark_rmqr_dimensions alone. Loops over the sizes count up from version 1 and stop when that
 * call returns 0, so no table or count is kept here.
 */
#include "tool/options/rmqr_names.h"

#include "tilemark/tilemark.h"

namespace tilemark::tool {

namespace {

// Decimal digits from `at`, at most three; -1 when there are none.
int digitsAt(std::string_view s, std::size_t& at) {
    // The cap of three digits keeps the value at 999 or less. A fourth digit stays unread and
    // fails the caller's next check: "R0013x77" reads 1, then meets '3' instead of x.
    int value = 0;
    std::size_t n = 0;
    while (at < s.size() && n < 3 && s[at] >= '0' && s[at] <= '9') {
        value = value * 10 + (s[at] - '0');
        ++at;
        ++n;
    }
    return n == 0 ? -1 : value;
}

}  // namespace

std::string rmqrName(int version) {
    int height = 0, width = 0;
    tilemark_rmqr_dimensions(version, &height, &width);
    std::string name = "R";
    name += std::to_string(height);
    name += 'x';
    name += std::to_string(width);
    return name;
}

int rmqrRows(int version) {
    int height = 0, width = 0;
    tilemark_rmqr_dimensions(version, &height, &width);
    return height;
}

int rmqrVersionNamed(std::string_view name) {
    if (name.empty() || (name[0] != 'R' && name[0] != 'r')) return -1;
    std::size_t at = 1;
    const int rows = digitsAt(name, at);
    if (rows < 0 || at >= name.size() || (name[at] != 'x' && name[at] != 'X')) return -1;
    ++at;
    const int columns = digitsAt(name, at);
    if (columns < 0 || at != name.size()) return -1;
    int height = 0, width = 0;
    for (int v = 1; tilemark_rmqr_dimensions(v, &height, &width); ++v) {
        if (height == rows && width == columns) return v;
    }
    return 0;
}

std::string rmqrSizeList() {
    std::string list;
    int height = 0, width = 0;
    for (int v = 1; tilemark_rmqr_dimensions(v, &height, &width); ++v) {
        // Looking one version ahead tells whether v is the last, which takes " or " before it. The
        // call overwrites height and width, but rmqrName fetches its own.
        if (v > 1) list += tilemark_rmqr_dimensions(v + 1, &height, &width) ? ", " : " or ";
        list += rmqrName(v);
    }
    return list;
}

}  // namespace tilemark::tool
