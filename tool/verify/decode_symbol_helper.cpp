// decodeSymbol through the --verify helper program beside the static tool: the picture goes to
// the helper over a socket, the symbol's bytes come back over it.
#include <limits.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "tool/verify/decode_symbol.h"
#include "tool/verify/verify_helper.h"

namespace tilemark::tool {

namespace {

// Follows the link to the running executable and swaps its last path component for the helper's
// name, so /opt/t/tilemark gives /opt/t/tilemark-verify-helper. readlink adds no terminating null,
// hence the explicit length.
std::string helperPath() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return TILEMARK_VERIFY_HELPER_FILE;
    const std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1) + TILEMARK_VERIFY_HELPER_FILE;
}

const std::string& helper() {
    static const std::string path = helperPath();
    return path;
}

// A stream socket may take only part of the data, so this loops until the rest has gone; an
// interrupted call is retried.
bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL: a helper that died early is a failed read, not a killed tool.
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool decoderAvailable() {
    return access(helper().c_str(), X_OK) == 0;
}

std::string decoderProblem() {
    if (decoderAvailable()) return "";
    return "its helper program " + helper() +
           " is not installed (it comes with the portable download)";
}

std::optional<std::string> decodeSymbol(const std::uint8_t* pixels, int width, int height,
                                        bool micro) {
    // One two-way socket pair serves both directions: ends[0] stays with the tool, ends[1] becomes
    // the helper's standard input and output. The close-on-exec flag drops the original
    // descriptors in the helper, while the dup2 copies survive.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 0);
        dup2(ends[1], 1);
        execl(helper().c_str(), TILEMARK_VERIFY_HELPER_FILE, static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the buffers and exit handlers inherited from
        // the tool, and 127 is none of the helper's statuses, so the parent returns nothing.
        _exit(127);
    }
    // The tool must give up its copy of the helper's end, or the read loop below would never see
    // end of file. This also runs when fork failed.
    close(ends[1]);
    std::optional<std::string> bytes;
    if (child > 0) {
        const std::string header =
            std::to_string(width) + " " + std::to_string(height) + " " + (micro ? "1" : "0") + "\n";
        const bool sent =
            sendAll(ends[0], header.data(), header.size()) &&
            sendAll(ends[0], reinterpret_cast<const char*>(pixels),
                    static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // Closes only the sending direction, so a helper given too few pixels sees end of input
        // while its answer can still arrive.
        shutdown(ends[0], SHUT_WR);
        std::string got;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Lack of memory in the helper is raised here as the exception an in-process decoder would
        // throw, not reported as an unreadable picture.
        if (WIFEXITED(status) && WEXITSTATUS(status) == kHelperOutOfMemory) {
            close(ends[0]);
            throw std::bad_alloc();
        }
        // Bytes count only if the whole picture was sent and the helper exited with success;
        // output from a failed run is dropped.
        if (sent && WIFEXITED(status) && WEXITSTATUS(status) == kHelperFound)
            bytes = std::move(got);
    }
    close(ends[0]);
    return bytes;
}

}  // namespace tilemark::tool
