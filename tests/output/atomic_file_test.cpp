/*
 * Runs writeFileAtomically against real files, links, folders and devices, through a wrapper that
 * takes the bytes as a string. The tests on regular files each work in their own scratch folder
 * and check the result, then what the disk holds. Where the folder's whole listing is compared, a
 * leftover temporary file fails the test. The permission test forks, because root rights once
 * given up cannot be regained.
 */
#include "atomic_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/picture_fixture.h"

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
    // By now out.bmp exists, so this write replaces a file, and with far more bytes than it held.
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
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicFile, ReplacesTheFileALinkNames) {
    test::ScratchFolder folder;
    test::writeFile(folder.file("real.svg"), "old");
    // The link's target is relative, so it resolves against the scratch folder, not the working
    // directory.
    std::filesystem::create_symlink("real.svg", folder.file("link.svg"));
    std::string error;
    ASSERT_TRUE(write(folder.file("link.svg"), "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.svg")));
    EXPECT_EQ(test::readFile(folder.file("real.svg")), "new");
}

// A failure reports a reason, leaves the target as it was and no temporary file behind.
TEST(AtomicFile, FailuresLeaveTheTargetUntouched) {
    test::ScratchFolder folder;
    test::writeFile(folder.file("keep.bmp"), "keep");
    std::filesystem::create_directory(folder.file("dir"));
    test::writeFile(folder.file("dir/inside"), "x");
    // In order: a parent that does not exist, a parent that is a regular file, a non-empty
    // directory as target, and an empty path.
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
    // With the folder open to everyone, only the file's own mode 0444 can be the reason for a
    // refusal.
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    const pid_t pid = fork();
    // The group is dropped first, since setgid would fail once the user is no longer root. _exit
    // keeps the child from running the parent's test teardown or deleting the scratch folder. Exit
    // code 0 means refused for the expected reason, 1 any other outcome, 2 that the rights could
    // not be dropped.
    if (pid == 0) {
        // Root may write anything; the check is made as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string error;
        const bool written = write(path, "new", error);
        _exit(!written && error.find("not writable") != std::string::npos ? 0 : 1);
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
    EXPECT_NE(error.find("No space"), std::string::npos) << error;
    // Still a character device, so no regular file was renamed over it.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace tilemark
