// Replacing a file so that readers see the old content or the complete new one, never a part.
// POSIX only; the Windows program does its own replacement.
#pragma once

#include <cstddef>
#include <string>

namespace tilemark {

// Writes `size` bytes to a new temporary file in the folder of `path`, flushes it to disk and
// renames it over `path`. An existing target keeps its permission bits; a new one gets
// 0666 less the umask. A symbolic link is followed, so the file it names is replaced. A target
// that exists but is no regular file (a device, a pipe) is written in place, since it cannot
// be replaced. A file the caller may not write is refused, though its folder would allow the
// rename. Returns true on success. On failure returns false, sets `error` to the reason
// (without the path), removes the temporary file and leaves the target as it was.
// kFlushEach flushes each file to disk before it replaces the target; kCallerFlushes leaves
// that to the caller, who writes many files and flushes them together (syncfs) before it
// reports success. Either way a reader never sees a part of a file.
enum class Durability { kFlushEach, kCallerFlushes };

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string& error, Durability durability = Durability::kFlushEach);

}  // namespace tilemark
