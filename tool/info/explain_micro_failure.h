// Why a Micro QR request failed, said with what would make it succeed.
#pragma once

#include <string>

#include "tilemark/tilemark.hpp"
#include "tool/options/options.h"

namespace tilemark::tool {

// One line for the refusal `error` of a Micro QR request for `sjis` under `options`.
std::string explainMicroFailure(const Error& error, const Options& options,
                                const std::string& sjis);

}  // namespace tilemark::tool
