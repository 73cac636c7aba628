/*
 * Replaces a file's content by filling a temporary file beside it and renaming that over the
 * target, so a failure before the rename leaves the old file alone. The target is settled first: a
 * link is resolved, a folder refused, a device or pipe written directly, and a regular file passes
 * its mode on. Each later step runs only while `ok` holds, so `error` keeps the first failure.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tilemark {

namespace {

std::string reason(const char* what) {
    // Reads errno, so it must run before another library call can change it.
    return std::string(what) + ": " + std::strerror(errno);
}

bool writeAll(int fd, const void* data, std::size_t size, std::string& error) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked: if it takes 4 of 10, p moves on 4 and 6 remain
        // for the next pass.
        const ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = reason("write failed");
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Devices and pipes cannot be renamed over; they get the bytes directly.
bool writeInPlace(const std::string& path, const void* data, std::size_t size, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reason("cannot open");
        return false;
    }
    bool ok = writeAll(fd, data, size, error);
    if (close(fd) != 0 && ok) {
        error = reason("close failed");
        ok = false;
    }
    return ok;
}

mode_t newFileMode() {
    // umask can only be read by setting it, so the old value is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string& error) {
    if (path.empty()) {
        error = "the file name is empty";
        return false;
    }
    std::string target = path;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Replace the file the link names, not the link.
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr) target = resolved;
    }
    mode_t mode = newFileMode();
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "it is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) return writeInPlace(target, data, size, error);
        // Renaming would get past a write protection that the user set on purpose.
        if (access(target.c_str(), W_OK) != 0) {
            error = reason("the file is not writable");
            return false;
        }
        // Drops the file type bits but keeps set-user-ID, set-group-ID and sticky.
        mode = st.st_mode & 07777;
    }

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // It shares the target's folder because rename cannot cross file systems: "out/a.png" gives
    // "out/.a.png.XXXXXX".
    std::string temp = folder + "." + base + ".XXXXXX";
    // Overwrites the X's in `temp` with the name chosen, which rename and unlink use below.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason("cannot create a file in its folder");
        return false;
    }
    bool ok = writeAll(fd, data, size, error);
    if (ok && fchmod(fd, mode) != 0) {
        error = reason("cannot set its permissions");
        ok = false;
    }
    // Must precede the rename, or a crash could leave the target's name on data that never reached
    // the disk.
    if (ok && fsync(fd) != 0) {
        error = reason("flush to disk failed");
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = reason("close failed");
        ok = false;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        error = reason("cannot replace it");
        ok = false;
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace tilemark
