// Why a Micro QR request failed, said with what would make it succeed.
#pragma once

#include <string>

#include "tilemark/tilemark.hpp"
#include "tool/options/options.h"

namespace tilemark::tool {

// One line for a Micro QR request for `sjis` under `options` refused as too long for its
// version (Reason::versionTooSmall) or for M4 (Reason::textTooLong).
std::string explainMicroFailure(const Error& error, const Options& options,
                                const std::string& sjis);

}  // namespace tilemark::tool
