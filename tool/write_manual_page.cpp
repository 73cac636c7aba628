// Build step: the manual page with its option list made from the option table.
// Usage: tilemark_write_manual_page IN OUT; the line ".\" OPTION LIST" of IN becomes the list.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tool/options/option_table.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tilemark_write_manual_page IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream page;
    int markers = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == ".\\\" OPTION LIST") {
            page << tilemark::tool::manualOptionList();
            ++markers;
        } else {
            page << line << '\n';
        }
    }
    if (markers != 1) {
        std::cerr << argv[1] << ": needs the line .\\\" OPTION LIST exactly once\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
