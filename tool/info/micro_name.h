// How the tool names a Micro QR version in its messages: "M3".
#pragma once

#include <string>

namespace tilemark::tool {

inline std::string microName(int version) {
    std::string name = "M";
    name += std::to_string(version);
    return name;
}

}  // namespace tilemark::tool
