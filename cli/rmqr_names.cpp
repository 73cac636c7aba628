#include "rmqr_names.h"

#include "rmqr_tables.h"

namespace tilemark::cli {

namespace {

// Decimal digits from `at`, at most three; -1 when there are none.
int digitsAt(std::string_view s, std::size_t& at) {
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
    const RmqrVersionRecord& r = rmqrVersionTable[version - 1];
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "R" + a string.
    std::string name = "R";
    name += std::to_string(r.height);
    name += 'x';
    name += std::to_string(r.width);
    return name;
}

int rmqrRows(int version) {
    return rmqrVersionTable[version - 1].height;
}

int rmqrVersionNamed(std::string_view name) {
    if (name.empty() || (name[0] != 'R' && name[0] != 'r')) return -1;
    std::size_t at = 1;
    const int rows = digitsAt(name, at);
    if (rows < 0 || at >= name.size() || (name[at] != 'x' && name[at] != 'X')) return -1;
    ++at;
    const int columns = digitsAt(name, at);
    if (columns < 0 || at != name.size()) return -1;
    return rmqrVersionOf(rows, columns);
}

std::string rmqrSizeList() {
    std::string list;
    for (int v = 1; v <= kRmqrVersions; ++v) {
        if (v > 1) list += v == kRmqrVersions ? " or " : ", ";
        list += rmqrName(v);
    }
    return list;
}

}  // namespace tilemark::cli
