// Running the built tool from its tests.
#pragma once

#include <string>
#include <vector>

#include "tests/support/picture_fixture.h"

namespace tilemark::test {

// The built tool writing its picture to `path` (-o path, then `args`).
inline ProcessResult runToolWriting(const std::string& path, std::vector<std::string> args) {
    args.insert(args.begin(), {TILEMARK_TOOL, "-o", path});
    return runProcess(args);
}

}  // namespace tilemark::test
