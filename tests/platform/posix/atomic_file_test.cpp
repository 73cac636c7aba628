#include "platform/posix/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/posix/interrupt_cleanup.h"
#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

bool write(const std::string& path, const std::string& bytes, std::string& error) {
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporaryFile) {
    test::ScratchFolder folder;
    const std::string path = folder.file("out.bmp");
    std::string error;
    ASSERT_TRUE(write(path, "first", error)) << error;
    EXPECT_EQ(test::readFile(path), "first");
    ASSERT_TRUE(write(path, std::string(100000, 'x'), error)) << error;
    EXPECT_EQ(test::readFile(path), std::string(100000, 'x'));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.bmp"});
}

TEST(AtomicFile, KeepsPermissionsOfAnExistingFile) {
    test::ScratchFolder folder;
    const std::string path = folder.file("out.png");
    test::writeFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(write(path, "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicFile, ReplacesTheFileALinkNames) {
    test::ScratchFolder folder;
    test::writeFile(folder.file("real.svg"), "old");
    std::filesystem::create_symlink("real.svg", folder.file("link.svg"));
    std::string error;
    ASSERT_TRUE(write(folder.file("link.svg"), "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.svg")));
    EXPECT_EQ(test::readFile(folder.file("real.svg")), "new");
}

// A batch writes without looking first: a name that turns out to be taken (a file, a link to a
// file not there yet) still goes the general way, keeping the link and the file's mode, and a
// new file gets the mode the umask allows.
TEST(AtomicFile, BatchWritesTellNewNamesFromTakenOnes) {
    test::ScratchFolder folder;
    test::writeFile(folder.file("old.png"), "old");
    ASSERT_EQ(chmod(folder.file("old.png").c_str(), 0604), 0);
    std::filesystem::create_symlink("target.png", folder.file("link.png"));
    const mode_t previous = umask(027);
    const FileWriteOptions batch{.durability = Durability::kCallerFlushes};
    for (const char* name : {"new.png", "old.png", "link.png"}) {
        FileWriteError error;
        EXPECT_TRUE(writeFile(folder.file(name), "new", 3, error, batch)) << name << error.reason;
    }
    umask(previous);
    struct stat st {};
    ASSERT_EQ(stat(folder.file("new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(folder.file("old.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.png")));
    for (const char* name : {"new.png", "old.png", "target.png"})
        EXPECT_EQ(test::readFile(folder.file(name)), "new") << name;
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"link.png", "new.png", "old.png", "target.png"}));
}

// A failure reports a reason, leaves the target as it was and no temporary file behind.
TEST(AtomicFile, FailuresLeaveTheTargetUntouched) {
    test::ScratchFolder folder;
    test::writeFile(folder.file("keep.bmp"), "keep");
    std::filesystem::create_directory(folder.file("dir"));
    test::writeFile(folder.file("dir/inside"), "x");
    for (const std::string& target :
         {folder.file("missing/out.bmp"), folder.file("keep.bmp/out.bmp"), folder.file("dir"),
          std::string("")}) {
        SCOPED_TRACE(target);
        std::string error;
        EXPECT_FALSE(write(target, "new", error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(test::readFile(folder.file("keep.bmp")), "keep");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"dir", "keep.bmp"}));
    EXPECT_EQ(test::readFile(folder.file("dir/inside")), "x");
}

// A user who may not write the file does not replace it, though the folder would allow it.
TEST(AtomicFile, RefusesAFileTheUserMayNotWrite) {
    test::ScratchFolder folder;
    const std::string path = folder.file("locked.bmp");
    test::writeFile(path, "locked");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // Root may write anything; the check is made as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string error;
        const bool written = write(path, "new", error);
        _exit(!written && error.find("may not be written") != std::string::npos ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(test::readFile(path), "locked");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"locked.bmp"});
}

// A device cannot be renamed over; it is written in place and its errors are reported.
TEST(AtomicFile, WritesDevicesInPlaceAndReportsTheirErrors) {
    std::string error;
    EXPECT_TRUE(write("/dev/null", "bytes", error)) << error;
    EXPECT_FALSE(write("/dev/full", "bytes", error));
    EXPECT_EQ(error, "no space left on the device");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// "f7"; appended, as "f" + string trips a false -Wrestrict of GCC 12 at -O3.
std::string numbered(int i) {
    std::string name = "f";
    name += std::to_string(i);
    return name;
}

// Writers in several threads at once, as batch mode runs them: each file whole, nothing else.
TEST(AtomicFile, ConcurrentWritersEachWriteTheirWholeFile) {
    test::ScratchFolder folder;
    std::vector<std::thread> writers;
    std::vector<std::string> errors(16);
    for (int i = 0; i < 16; ++i) {
        writers.emplace_back([&, i] {
            const std::string bytes(100000 + i, static_cast<char>('a' + i));
            FileWriteError e;
            if (!writeFile(folder.file(numbered(i)), bytes.data(), bytes.size(), e))
                errors[i] = e.reason;
        });
    }
    for (std::thread& t : writers)
        t.join();
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(errors[i], "");
        EXPECT_EQ(test::readFile(folder.file(numbered(i))),
                  std::string(100000 + i, static_cast<char>('a' + i)));
        expected.push_back(numbered(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);
}

// Stop and report: the first SIGINT is only recorded and a write gives up, removing its own
// temporary file; a second one removes the registered files and ends the process.
TEST(InterruptCleanup, StopAndReportThenRemoveAndReraise) {
    test::ScratchFolder folder;
    const pid_t pid = fork();
    if (pid == 0) {
        installInterruptHandlers(InterruptMode::kStopAndReport);
        raise(SIGINT);
        if (interruptSignal() != SIGINT) _exit(10);
        const std::string bytes(1 << 20, 'x');
        FileWriteError e;
        if (writeFile(folder.file("stopped.bmp"), bytes.data(), bytes.size(), e)) _exit(11);
        if (e.code != EINTR || e.reason != "interrupted") _exit(12);
        // A file being filled when the second signal comes.
        test::writeFile(folder.file(".tmkfilling"), "part");
        const int dir = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
        if (registerTemporaryFile(dir, ".tmkfilling") < 0) _exit(13);
        raise(SIGINT);
        _exit(14);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// An interrupt during an in-place write ends the process only once the write is done.
TEST(InterruptCleanup, WaitsForAnInPlaceWrite) {
    test::ScratchFolder folder;
    const pid_t pid = fork();
    if (pid == 0) {
        installInterruptHandlers();
        {
            const InPlaceWrite writing;
            raise(SIGTERM);
            test::writeFile(folder.file("finished"), "whole");
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(test::readFile(folder.file("finished")), "whole");
}

// The registry is fixed: a full one or a long name is refused, and a slot is free again once
// forgotten.
TEST(InterruptCleanup, RegistryHasFixedSlotsAndWaitsForOne) {
    std::vector<int> slots;
    for (int i = 0; i < kTemporaryFileSlots; ++i) {
        slots.push_back(registerTemporaryFile(-1, ".tmkaaaaaaaa"));
        EXPECT_GE(slots.back(), 0);
    }
    // One writer more waits for a slot instead of going on unregistered.
    std::atomic<int> waited{-2};
    std::thread writer([&] { waited = registerTemporaryFile(-1, ".tmkbbbbbbbb"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(waited.load(), -2) << "registered with every slot taken";
    forgetTemporaryFile(slots[5]);
    writer.join();
    EXPECT_EQ(waited.load(), slots[5]);
    for (int slot : slots)
        forgetTemporaryFile(slot);
    EXPECT_EQ(registerTemporaryFile(-1, std::string(kTemporaryNameBytes, 'n').c_str()), -1);
}

}  // namespace
}  // namespace tilemark
