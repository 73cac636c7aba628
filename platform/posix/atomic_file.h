// Writing a picture to a file so that what was there is never lost: readers see the old
// content or the complete new one, and the file stays what it was (links, owner, group, mode,
// extended attributes). POSIX only; the Windows program does its own replacement.
//
// The ways a path is written:
// - Symbolic links are followed to the final target, also when that does not exist yet (it is
//   created there and the link kept); more than 40 links in a row are a loop.
// - A new file: the bytes go to a nameless file in the folder (O_TMPFILE), which is then linked
//   under the name; like cp it is not flushed to disk, since nothing earlier is at stake. Where
//   the file system has no nameless files, it is written as a replaced file is.
// - A regular file that a rename can replace keeping its owner, group, mode and extended
//   attributes: the bytes go to a temporary file in the same folder (".tmk" and 8 letters),
//   which is flushed to disk and renamed over the target.
// - A regular file whose identity a rename cannot keep (several hard links, an owner or group
//   the writer may not give, attributes it may not set): written in place, from the finished
//   picture in memory, with the interrupt signals held off until it is whole.
// - One of the process's own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N): written
//   through that descriptor at its position, like standard output.
// - Any other file that is not regular (a pipe, a terminal, a device): opened and written.
// A file the caller may not write is refused, though its folder would allow the rename.
#pragma once

#include <cstddef>
#include <string>

namespace tilemark {

// Whether each replaced file is flushed to disk before the rename (kFlushEach), or the caller,
// who writes many files, flushes them together (syncfs) before it reports success
// (kCallerFlushes). Either way a reader never sees a part of a file.
enum class Durability { kFlushEach, kCallerFlushes };

// The folder of a caller's last new file, kept open from one write to the next: a batch writes
// thousands of files to one folder, and each look-up of its path locks every folder on the way.
// One a thread; it closes the folder when it goes.
class OpenFolder {
  public:
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    // A descriptor of `folder` (O_PATH), or -1 with errno set.
    int open(const std::string& folder);

  private:
    std::string path_;
    int fd_ = -1;
};

struct FileWriteOptions {
    // Binary pictures: a terminal is refused instead of written.
    bool refuseTerminal = false;
    Durability durability = Durability::kFlushEach;
    // Where new files are made, kept open between writes; null opens their folder each time.
    OpenFolder* folder = nullptr;
};

struct FileWriteError {
    std::string reason;  // what went wrong, without the path: "no space left on the device"
    std::string hint;    // what would help: "free some space there, or write elsewhere"
    int code = 0;        // the errno behind it, 0 when there is none
};

// Writes `size` bytes to `path` in one of the ways above. Returns true on success. On failure
// returns false with `error` filled, no temporary file left and the target as it was (in
// place, a failure after the first byte is said in the reason). Safe to call from several
// threads at once for different targets; installInterruptHandlers makes an interrupt remove
// the temporary file.
bool writeFile(const std::string& path, const void* data, std::size_t size, FileWriteError& error,
               const FileWriteOptions& options = {});

// The same, with only the reason of a failure.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string& error);

}  // namespace tilemark
