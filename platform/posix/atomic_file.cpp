#include "platform/posix/atomic_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/posix/interrupt_cleanup.h"

namespace tilemark {

namespace {

// As many links in a row as Linux follows itself.
constexpr int kMaxLinks = 40;
// A temporary file is written in pieces of this size, checking for a stop request between.
constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

enum class Stage { kResolve, kOpenTarget, kCreate, kWrite, kFinish, kReplace };

// The bit of a stage in a set of stages.
constexpr unsigned at(Stage stage) {
    return 1u << static_cast<unsigned>(stage);
}
constexpr unsigned kAnyStage = ~0u;

struct Cause {
    int code;
    unsigned stages;  // the at() bits of the stages the row is for
    const char* reason;
    const char* hint;
};

// One reason and hint for each cause a user can act on. Where a cause reads differently by
// stage, its rows for particular stages come first; the first row that fits is taken.
constexpr Cause kCauses[] = {
    // errno, stages, reason, hint
    {ENOSPC, kAnyStage, "no space left on the device", "free some space there, or write elsewhere"},
    {EDQUOT, kAnyStage, "the disk quota is used up", "free some of your space, or write elsewhere"},
    {EFBIG, kAnyStage, "the file would be larger than allowed", "choose a smaller picture"},
    {EROFS, kAnyStage, "the file system is read-only", "write to another file system"},
    {EACCES, at(Stage::kOpenTarget), "permission denied: the file may not be written",
     "make it writable (chmod u+w), or write elsewhere"},
    {EACCES, at(Stage::kCreate) | at(Stage::kReplace),
     "permission denied: the folder does not allow the change",
     "write into a folder you may change"},
    {EACCES, kAnyStage, "permission denied", "write to a file you may change, or elsewhere"},
    // The folder was opened before anything is created in it.
    {ENOENT, at(Stage::kCreate),
     "its folder takes no new files (a file system such as /proc), so it cannot be replaced",
     "write elsewhere"},
    {ENOENT, kAnyStage, "the folder does not exist",
     "create it first, or write to an existing folder"},
    {ENOTDIR, kAnyStage, "a part of the path is not a folder",
     "give a path through existing folders"},
    {EISDIR, kAnyStage, "it is a folder", "give a file name, for example inside that folder"},
    {ELOOP, kAnyStage, "too many levels of symbolic links",
     "the links form a loop; point one at a file"},
    {ENAMETOOLONG, kAnyStage, "the name is too long for the file system", "give a shorter name"},
    {EBADF, at(Stage::kWrite), "that descriptor is not open for writing", "write to a named file"},
    {EBADF, kAnyStage, "that descriptor is not open", "open it, or write to a named file"},
    {EPIPE, kAnyStage, "the reading end of the pipe was closed", "keep the reader running"},
    {ENXIO, kAnyStage, "nothing can be written there (no reader, or a socket)",
     "start the reader, or write to a file"},
    {ENOTTY, kAnyStage, "it is a terminal",
     "binary pictures are not sent to a terminal; write to a file"},
    {EINTR, kAnyStage, "interrupted", "nothing was written; run it again"},
    {ETXTBSY, kAnyStage, "the file is a running program", "write elsewhere"},
    {EIO, kAnyStage, "input/output error", "check the disk, or write elsewhere"},
};

FileWriteError failure(int code, Stage stage) {
    // An operation not permitted reads as a permission denied.
    const int cause = code == EPERM ? EACCES : code;
    for (const Cause& row : kCauses) {
        if (row.code == cause && (row.stages & at(stage)) != 0) return {row.reason, row.hint, code};
    }
    return {std::strerror(code), "write elsewhere", code};
}

bool fail(FileWriteError& error, int code, Stage stage) {
    error = failure(code, stage);
    return false;
}

// A refusal of the target itself: its immutable or append-only attribute said as such, which
// no chmod and no folder permission lifts.
bool failOnTarget(FileWriteError& error, int code, Stage stage, const std::string& path) {
    if (code == EPERM || code == EACCES) {
        int flags = 0;
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        const bool known = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (fd >= 0) close(fd);
        if (known && (flags & FS_IMMUTABLE_FL) != 0) {
            error = {"the file is immutable (chattr +i)",
                     "lift it with chattr -i (as root), or write elsewhere", code};
            return false;
        }
        if (known && (flags & FS_APPEND_FL) != 0) {
            error = {"the file is append-only (chattr +a)",
                     "lift it with chattr -a (as root), or write elsewhere", code};
            return false;
        }
    }
    return fail(error, code, stage);
}

// Whether a write gives up when a stop is requested (see interruptSignal).
enum class Stop { kOnRequest, kNever };

// The bytes at the descriptor's position.
bool writeAll(int fd, const char* data, std::size_t size, Stop stop, int& code) {
    while (size > 0) {
        if (stop == Stop::kOnRequest && interruptSignal() != 0) {
            code = EINTR;
            return false;
        }
        const std::size_t piece = size < kPieceBytes ? size : kPieceBytes;
        const ssize_t n = write(fd, data, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            code = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor N when `path` names one of this process's own (/dev/fd/N, /proc/self/fd/N,
// /proc/PID/fd/N, /proc/thread-self/fd/N), else -1.
int ownDescriptor(const std::string& path) {
    const std::string name = nameOf(path);
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != name.npos) {
        return -1;
    }
    char resolved[PATH_MAX];
    if (realpath(folderOf(path).c_str(), resolved) == nullptr) return -1;
    const std::string folder = resolved;
    const std::string process = "/proc/" + std::to_string(getpid());
    if (folder != process + "/fd" &&
        !(folder.rfind(process + "/task/", 0) == 0 && folder.size() > 3 &&
          folder.compare(folder.size() - 3, 3, "/fd") == 0)) {
        return -1;
    }
    return std::atoi(name.c_str());
}

enum class TargetKind { kNew, kRegular, kDescriptor, kOther };

struct Target {
    TargetKind kind = TargetKind::kNew;
    std::string path;  // the final target, links followed
    int fd = -1;       // kDescriptor
    struct stat st {};
};

bool resolve(const std::string& path, Target& target, FileWriteError& error) {
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        const int fd = ownDescriptor(current);
        if (fd >= 0) {
            if (fstat(fd, &target.st) != 0) return fail(error, EBADF, Stage::kResolve);
            target.kind = TargetKind::kDescriptor;
            target.fd = fd;
            target.path = current;
            return true;
        }
        if (lstat(current.c_str(), &target.st) != 0) {
            if (errno != ENOENT) return fail(error, errno, Stage::kResolve);
            target.kind = TargetKind::kNew;
            target.path = current;
            return true;
        }
        if (S_ISDIR(target.st.st_mode)) return fail(error, EISDIR, Stage::kResolve);
        if (!S_ISLNK(target.st.st_mode)) {
            target.kind = S_ISREG(target.st.st_mode) ? TargetKind::kRegular : TargetKind::kOther;
            target.path = current;
            return true;
        }
        std::vector<char> text(static_cast<std::size_t>(target.st.st_size) + 2);
        for (;;) {
            const ssize_t n = readlink(current.c_str(), text.data(), text.size());
            if (n < 0) return fail(error, errno, Stage::kResolve);
            if (static_cast<std::size_t>(n) < text.size()) {
                text.resize(static_cast<std::size_t>(n));
                break;
            }
            text.resize(text.size() * 2);  // the link grew meanwhile
        }
        std::string next(text.begin(), text.end());
        if (next.empty()) return fail(error, ENOENT, Stage::kResolve);
        // A relative link is read from the link's own folder.
        if (next[0] != '/' && current.find('/') != std::string::npos) {
            next = folderOf(current) + "/" + next;
        }
        current = std::move(next);
    }
    return fail(error, ELOOP, Stage::kResolve);
}

bool writeToDescriptor(int fd, const void* data, std::size_t size, const FileWriteOptions& options,
                       FileWriteError& error) {
    if (options.refuseTerminal && isatty(fd)) return fail(error, ENOTTY, Stage::kOpenTarget);
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int code = 0;
    std::optional<InPlaceWrite> held;
    if (regular) held.emplace();
    if (!writeAll(fd, static_cast<const char*>(data), size, Stop::kNever, code)) {
        return fail(error, code, Stage::kWrite);
    }
    return true;
}

bool writeOther(const Target& target, const void* data, std::size_t size,
                const FileWriteOptions& options, FileWriteError& error) {
    const int fd = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(error, errno, Stage::kOpenTarget);
    const bool ok = writeToDescriptor(fd, data, size, options, error);
    if (close(fd) != 0 && ok) return fail(error, errno, Stage::kFinish);
    return ok;
}

// Overwrites a regular file from the start, then cuts it to the new length.
bool writeInPlace(const Target& target, const void* data, std::size_t size, FileWriteError& error) {
    const int fd = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(error, errno, Stage::kOpenTarget);
    // Room first, so that a full disk is found before the old content is touched; the size
    // stays until the new content is there.
    if (size > static_cast<std::size_t>(target.st.st_size) &&
        fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int code = errno;
        close(fd);
        return fail(error, code, Stage::kWrite);
    }
    int code = 0;
    bool ok;
    {
        const InPlaceWrite held;
        ok = writeAll(fd, static_cast<const char*>(data), size, Stop::kNever, code) &&
             (ftruncate(fd, static_cast<off_t>(size)) == 0 || (code = errno, false)) &&
             (fsync(fd) == 0 || (code = errno, false));
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        fail(error, code, Stage::kWrite);
        error.reason += " (the file was written in place and may be damaged)";
    }
    return ok;
}

// A short name of fixed length, so that any name the file system takes can be replaced.
void temporaryName(char (&name)[13]) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz234567";
    unsigned char random[8];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u ^
                                  reinterpret_cast<unsigned long>(&random);
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    std::memcpy(name, ".tmk", 4);
    for (std::size_t i = 0; i < sizeof random; ++i)
        name[4 + i] = kLetters[random[i] & 31];
    name[12] = '\0';
}

enum class Identity { kKept, kNotKeepable, kFailed };

// Gives the temporary file the owner, group and extended attributes of the target.
Identity copyIdentity(int tempFd, const Target& target, int& code) {
    struct stat temp {};
    if (fstat(tempFd, &temp) != 0) {
        code = errno;
        return Identity::kFailed;
    }
    if ((temp.st_uid != target.st.st_uid || temp.st_gid != target.st.st_gid) &&
        fchown(tempFd, target.st.st_uid, target.st.st_gid) != 0) {
        if (errno == EPERM || errno == EINVAL) return Identity::kNotKeepable;
        code = errno;
        return Identity::kFailed;
    }
    // The mode after the owner: chown clears the set-user-ID bits.
    if (fchmod(tempFd, target.st.st_mode & 07777) != 0) {
        code = errno;
        return Identity::kFailed;
    }
    ssize_t listed = listxattr(target.path.c_str(), nullptr, 0);
    if (listed < 0) return errno == ENOTSUP ? Identity::kKept : Identity::kNotKeepable;
    std::vector<char> names(static_cast<std::size_t>(listed) + 1);
    listed = listxattr(target.path.c_str(), names.data(), names.size());
    if (listed < 0) return Identity::kNotKeepable;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = getxattr(target.path.c_str(), name, nullptr, 0);
        if (length < 0) return Identity::kNotKeepable;
        std::vector<char> value(static_cast<std::size_t>(length) + 1);
        const ssize_t got = getxattr(target.path.c_str(), name, value.data(), value.size());
        if (got < 0 ||
            fsetxattr(tempFd, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
            return Identity::kNotKeepable;
        }
    }
    return Identity::kKept;
}

class FolderHandle {
  public:
    explicit FolderHandle(const std::string& path) {
        // Read access lets the rename be flushed; a folder without it can still be changed.
        fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0 && errno == EACCES) fd_ = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~FolderHandle() {
        if (fd_ >= 0) close(fd_);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// The temporary file and its registration, removed unless renamed.
class TemporaryFile {
  public:
    TemporaryFile(int folderFd, mode_t mode, int& code) : folderFd_(folderFd) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporaryName(name_);
            // Registered before it exists, so that no interrupt can miss it.
            const TemporaryFileCreation creation;
            slot_ = registerTemporaryFile(folderFd, name_);
            if (slot_ < 0) {
                code = EINTR;  // the process is ending
                return;
            }
            fd_ = openat(folderFd, name_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd_ >= 0) {
                created_ = true;
                return;
            }
            code = errno;
            forgetTemporaryFile(slot_);
            slot_ = -1;
            if (code != EEXIST) return;
        }
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !renamed_) unlinkat(folderFd_, name_, 0);
        forgetTemporaryFile(slot_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // -1 when it could not be created.
    int fd() const { return fd_; }

    bool close(int& code) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) == 0) return true;
        code = errno;
        return false;
    }

    bool renameTo(const std::string& name, int& code) {
        if (renameat(folderFd_, name_, folderFd_, name.c_str()) != 0) {
            code = errno;
            return false;
        }
        renamed_ = true;
        return true;
    }

  private:
    int folderFd_;
    int fd_ = -1;
    int slot_ = -1;
    bool created_ = false;
    bool renamed_ = false;
    char name_[13] = {};
};

enum class NewFile { kWritten, kNotNew };

// The common case made cheap: a name that does not exist yet gets a nameless file in its folder
// (O_TMPFILE), written whole and then given the name, which fails if anything holds the name
// already. The folder is locked once instead of three times, which is what lets many writers
// share one folder, and an interrupted process leaves nothing behind. Like cp, it is not flushed
// to disk: no earlier content depends on it. Anything else (a link, an existing file, a file
// system without nameless files, any error) is left to the general way, which also says what
// went wrong.
// Whether linkat can name a descriptor itself (AT_EMPTY_PATH), which needs the capability to
// search any folder; else it names the descriptor's entry in /proc, which costs a look-up.
thread_local bool linkByDescriptor = true;

bool writeNewFile(const std::string& path, const char* data, std::size_t size, OpenFolder* kept) {
#ifdef O_TMPFILE
    const std::string name = nameOf(path);
    if (name.empty() || name == "." || name == "..") return false;
    OpenFolder own;
    const int folderFd = (kept != nullptr ? *kept : own).open(folderOf(path));
    if (folderFd < 0) return false;
    const int fd = openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    int code = 0;
    bool written = writeAll(fd, data, size, Stop::kOnRequest, code);
    if (written) {
        bool linked = false;
        if (linkByDescriptor) {
            linked = linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0;
            if (!linked && (errno == EPERM || errno == ENOENT || errno == EINVAL))
                linkByDescriptor = false;
        }
        if (!linked && !linkByDescriptor) {
            char self[32];
            std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
            linked = linkat(AT_FDCWD, self, folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        }
        written = linked;
    }
    close(fd);
    return written;
#else
    (void)path, (void)data, (void)size, (void)kept;
    return false;
#endif
}

// A name that exists needs the general way. One writer of one file looks first; a batch skips
// the look, which would lock the folder once more for each file, until it meets a taken name (a
// batch run again over its files), after which it looks while names are taken: a nameless file
// made in vain costs more than the look. False when the general way is to write it.
bool writeIfNew(const std::string& path, const char* data, std::size_t size,
                const FileWriteOptions& options) {
    static thread_local bool lastNameTaken = false;
    if (ownDescriptor(path) >= 0) return false;
    bool isNew = true;
    if (options.durability == Durability::kFlushEach || lastNameTaken) {
        struct stat existing {};
        isNew = lstat(path.c_str(), &existing) != 0 && errno == ENOENT;
    }
    if (isNew && writeNewFile(path, data, size, options.folder)) {
        lastNameTaken = false;
        return true;
    }
    lastNameTaken = true;
    return false;
}

// A new or regular target replaced whole: a temporary file in its folder, given the target's
// identity, written, and renamed over it; in place when the identity cannot be kept.
bool replaceByRename(const Target& target, const char* data, std::size_t size,
                     const FileWriteOptions& options, FileWriteError& error) {
    const std::string name = nameOf(target.path);
    if (name.size() > NAME_MAX) return fail(error, ENAMETOOLONG, Stage::kResolve);
    const FolderHandle folder(folderOf(target.path));
    if (folder.fd() < 0) return fail(error, errno, Stage::kResolve);
    int code = 0;
    // A new file gets 0666 less the umask (and the folder's default ACL) from the system.
    TemporaryFile temp(folder.fd(), target.kind == TargetKind::kNew ? 0666 : 0600, code);
    if (temp.fd() < 0) return fail(error, code, Stage::kCreate);
    if (target.kind == TargetKind::kRegular) {
        switch (copyIdentity(temp.fd(), target, code)) {
            case Identity::kKept:
                break;
            case Identity::kNotKeepable:
                temp.close(code);
                return writeInPlace(target, data, size, error);
            case Identity::kFailed:
                return fail(error, code, Stage::kFinish);
        }
    }
    if (!writeAll(temp.fd(), data, size, Stop::kOnRequest, code) ||
        (target.kind == TargetKind::kRegular && fchmod(temp.fd(), target.st.st_mode & 07777) != 0 &&
         (code = errno, true))) {
        return fail(error, code, Stage::kWrite);
    }
    const bool flush = options.durability == Durability::kFlushEach;
    if (flush && fsync(temp.fd()) != 0) return fail(error, errno, Stage::kFinish);
    if (!temp.close(code)) return fail(error, code, Stage::kFinish);
    if (!temp.renameTo(name, code)) return failOnTarget(error, code, Stage::kReplace, target.path);
    if (flush) fsync(folder.fd());  // the rename itself on disk; a folder open without read cannot
    return true;
}

}  // namespace

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) close(fd_);
}

int OpenFolder::open(const std::string& folder) {
    if (fd_ >= 0 && path_ == folder) return fd_;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    path_ = folder;
    fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd_;
}

bool writeFile(const std::string& path, const void* data, std::size_t size, FileWriteError& error,
               const FileWriteOptions& options) {
    if (path.empty()) {
        error = {"the file name is empty", "give a file name", ENOENT};
        return false;
    }
    if (writeIfNew(path, static_cast<const char*>(data), size, options)) return true;
    Target target;
    if (!resolve(path, target, error)) return false;
    switch (target.kind) {
        case TargetKind::kDescriptor:
            return writeToDescriptor(target.fd, data, size, options, error);
        case TargetKind::kOther:
            return writeOther(target, data, size, options, error);
        case TargetKind::kRegular:
            // Renaming would get past a write protection that the user set on purpose.
            if (access(target.path.c_str(), W_OK) != 0) {
                return failOnTarget(error, errno, Stage::kOpenTarget, target.path);
            }
            if (target.st.st_nlink > 1) return writeInPlace(target, data, size, error);
            break;
        case TargetKind::kNew:
            break;
    }
    return replaceByRename(target, static_cast<const char*>(data), size, options, error);
}

}  // namespace tilemark
