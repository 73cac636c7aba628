// decodeSymbol through the --verify plugin, loaded on first use from beside the tool (a build
// tree) or from the library folder of the tool's installation.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>
#include <new>
#include <string>

#include "tool/verify/decode_symbol.h"
#include "tool/verify/verify_plugin.h"

namespace tilemark::tool {

namespace {

// After load() exactly one of the two is set: decode on success, problem otherwise.
struct Plugin {
    TilemarkDecodeSymbolFn decode = nullptr;
    std::string problem;  // why it is not there, when decode is null
};

// Keeps the trailing slash so that file names can be appended directly; an empty result leaves
// them relative.
std::string toolFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

// Tries the two places in order, and the first file that exists decides. If that one cannot be
// loaded or lacks the entry point, the search ends with its problem instead of moving on. The
// module is never closed, because decode points into it.
Plugin load() {
    Plugin plugin;
    const std::string folder = toolFolder();
    const std::string places[] = {
        folder + TILEMARK_VERIFY_PLUGIN_FILE,
        folder + TILEMARK_PLUGIN_FROM_BIN "/" TILEMARK_VERIFY_PLUGIN_FILE,
    };
    std::string tried;
    for (const std::string& place : places) {
        if (access(place.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + place;
            continue;
        }
        // RTLD_NOW resolves the plugin's symbols here, so a missing one becomes a message now
        // instead of a crash in the middle of decoding.
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = dlerror();
            plugin.problem = "its plugin " + place + " cannot be loaded (" +
                             (why != nullptr ? why : "unknown reason") + ")";
            return plugin;
        }
        plugin.decode =
            reinterpret_cast<TilemarkDecodeSymbolFn>(dlsym(module, TILEMARK_VERIFY_PLUGIN_ENTRY));
        if (plugin.decode == nullptr)
            plugin.problem = "its plugin " + place + " is of another tilemark version";
        return plugin;
    }
    plugin.problem =
        "its plugin " TILEMARK_VERIFY_PLUGIN_FILE " is not installed (looked for " + tried + ")";
    return plugin;
}

// Loads at most once even with several threads calling, and remembers a failure as well as a
// success.
const Plugin& plugin() {
    static std::once_flag once;
    static Plugin loaded;
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

}  // namespace

bool decoderAvailable() {
    return plugin().decode != nullptr;
}

std::string decoderProblem() {
    return plugin().problem;
}

std::optional<std::string> decodeSymbol(const std::uint8_t* pixels, int width, int height,
                                        bool micro) {
    const TilemarkDecodeSymbolFn decode = plugin().decode;
    if (decode == nullptr) return std::nullopt;
    std::string bytes(8192, '\0');
    const int which = micro ? 1 : 0;
    long size = decode(pixels, width, height, which, bytes.data(), static_cast<long>(bytes.size()));
    // The plugin returns the full size even when it copied less. For 9000 bytes the first call
    // fills 8192, the buffer grows to 9000 and a second call fetches everything. Negative results
    // skip this.
    if (size > static_cast<long>(bytes.size())) {
        bytes.resize(static_cast<std::size_t>(size));
        size = decode(pixels, width, height, which, bytes.data(), size);
    }
    // Must come before the general negative test, which would turn a decoder failure into "no
    // symbol found".
    if (size == -2) throw std::bad_alloc();
    if (size < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(size));
    return bytes;
}

}  // namespace tilemark::tool
