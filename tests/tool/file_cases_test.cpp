// The tool's files as a user's shell, links and disks present them, run as root and as an
// ordinary user where that makes a difference. Each case checks the exit status, one
// printable line on stderr, the target's content, mode, owner, group, extended attribute and
// link count, the links kept, and that no other file is left in the folder.
//
// The ordinary user is a throwaway pair of numeric ids that no account holds, so nothing in
// the system's user database is touched; the tool is copied where that user may run it.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 61234;
constexpr gid_t kUserGroup = 61234;
constexpr gid_t kSecondGroup = 61235;   // the user is a member
constexpr gid_t kForeignGroup = 61236;  // the user is not
// Must be turned into a real id before use: lchown takes -1 as "leave unchanged". Zero could not
// serve as the marker, since a case names root as an owner outright.
constexpr int kRunner = -1;             // owner or group: whoever runs the case

const char* const kAttribute = "user.tilemark.note";

enum class As { kRoot, kUser, kBoth };
// Both log modes write to log.txt in the work folder and do not create it, so the setup of such a
// case must. One opens it with O_APPEND, the other only moves the position to the end. kClosed
// starts the tool without descriptor 1.
enum class Out { kCaptured, kAppendToLog, kAtEndOfLog, kClosed };
// Told apart by inode number: a file written in place keeps its inode, while a renamed one brings
// the inode of the temporary file.
enum class Way { kAny, kRenamed, kInPlace };  // how a replaced file must have been written

struct Runner {
    bool root;
    uid_t uid() const { return root ? 0 : kUser; }
    gid_t gid() const { return root ? 0 : kUserGroup; }
};

// A scratch folder with the work folder the cases write in, and the tool copied beside it.
class Workspace {
  public:
    explicit Workspace(const Runner& runner) : runner_(runner) {
        // The ordinary user has to pass through this folder to reach both the tool and the work
        // folder. It stays the property of whoever runs the tests, so only the work folder is
        // handed over below.
        fs::permissions(scratch_.path(), fs::perms(0755));
        work_ = scratch_.file("work");
        fs::create_directory(work_);
        fs::create_directory(scratch_.file("bin"));
        fs::copy_file(TILEMARK_TOOL, tool());
        chmod(tool().c_str(), 0755);
        if (runner.root) return;
        EXPECT_EQ(chown(work_.c_str(), kUser, kUserGroup), 0);
        // Libraries of the build tree, which may lie in a folder the user cannot enter.
        const test::ProcessResult ldd = test::runProcess({"ldd", TILEMARK_TOOL});
        std::istringstream lines(ldd.out);
        for (std::string line; std::getline(lines, line);) {
            // For a line such as "libx.so => <build dir>/libx.so (0x7f00)" the path starts 3
            // characters after the arrow and ends before " (". Libraries found elsewhere do not
            // match and are left where they are. runTool points LD_LIBRARY_PATH at the copies.
            const std::size_t arrow = line.find("=> " TILEMARK_BUILD_DIR);
            if (arrow == std::string::npos) continue;
            const std::string path = line.substr(arrow + 3, line.find(" (") - arrow - 3);
            fs::copy_file(path, scratch_.file("bin/" + fs::path(path).filename().string()));
        }
    }
    std::string tool() const { return scratch_.file("bin/tilemark"); }
    std::string bin() const { return scratch_.file("bin"); }
    std::string work(const std::string& name = "") const {
        return name.empty() ? work_ : work_ + "/" + name;
    }
    // Lies beside the work folder, so the captured output and error files never show up in the
    // list of entries a case expects.
    std::string scratch(const std::string& name) const { return scratch_.file(name); }

    // A file for the case, owned by the runner unless said otherwise.
    void file(const std::string& name, const std::string& content, mode_t mode = 0644,
              int uid = kRunner, int gid = kRunner) const {
        test::writeFile(work(name), content);
        own(name, uid, gid);
        // The mode is set explicitly because the umask of the test process would otherwise have a
        // say in it. It comes last, so a read-only mode such as 0444 cannot hinder the writing.
        chmod(work(name).c_str(), mode);
    }
    void link(const std::string& name, const std::string& target) const {
        fs::create_symlink(target, work(name));
        own(name, kRunner, kRunner);
    }
    void own(const std::string& name, int uid, int gid) const {
        // Acts on a symbolic link itself rather than on its target, which matters for dangling and
        // looping links, where there is no target to change.
        lchown(work(name).c_str(), uid == kRunner ? runner_.uid() : static_cast<uid_t>(uid),
               gid == kRunner ? runner_.gid() : static_cast<gid_t>(gid));
    }
    // The cases ignore a failure here; checkCase asks attributesWork() before it compares
    // attributes.
    bool tag(const std::string& name) const {
        return setxattr(work(name).c_str(), kAttribute, "kept", 4, 0) == 0;
    }

  private:
    Runner runner_;
    test::ScratchFolder scratch_;
    std::string work_;
};

struct Run {
    // Kept raw so that checkCase can tell a normal exit from death by a signal.
    int status = -1;  // the raw wait status
    std::string out;
    std::string err;
};

// Runs the copied tool in the work folder as the runner, with umask 022.
Run runTool(const Workspace& w, const Runner& runner, std::vector<std::string> args, Out out) {
    const std::string outPath = out == Out::kCaptured ? w.scratch("out") : w.work("log.txt");
    const std::string errPath = w.scratch("err");
    const pid_t pid = fork();
    if (pid == 0) {
        umask(022);
        const int in = open("/dev/null", O_RDONLY);
        // The output files are opened before the change of user below, since the ordinary user may
        // not create files in the scratch folder. The tool simply inherits the descriptors.
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int flags = O_WRONLY;
        if (out == Out::kCaptured) flags |= O_CREAT | O_TRUNC;
        if (out == Out::kAppendToLog) flags |= O_APPEND;
        // -2 means that no output is wanted, which keeps it distinct from the -1 of a failed open;
        // only the latter stops the child.
        const int o = out == Out::kClosed ? -2 : open(outPath.c_str(), flags, 0644);
        if (in < 0 || err < 0 || o == -1) _exit(127);
        if (out == Out::kAtEndOfLog) lseek(o, 0, SEEK_END);
        dup2(in, 0);
        dup2(err, 2);
        if (o >= 0) {
            dup2(o, 1);
        } else {
            close(1);
        }
        if (!runner.root) {
            const gid_t groups[] = {kSecondGroup};
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. setgroups also replaces the supplementary groups inherited from root,
            // leaving the user in kUserGroup and kSecondGroup only.
            if (setgroups(1, groups) != 0 || setgid(kUserGroup) != 0 || setuid(kUser) != 0) {
                _exit(126);
            }
        }
        // Relative names in the arguments, such as "new.txt", are resolved from here.
        if (chdir(w.work().c_str()) != 0) _exit(125);
        setenv("LD_LIBRARY_PATH", w.bin().c_str(), 1);
        args.insert(args.begin(), w.tool());
        std::vector<char*> argv;
        // argv points into the strings of args, so the tool's path is inserted before this loop; a
        // later insertion could move the strings and leave the pointers dangling.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. The codes 125 to 127 differ from the 0, 2 and 3 that the
        // cases expect, so a child that could not be set up shows as a wrong exit status. _exit
        // keeps the child from running the test program's exit handlers.
        _exit(127);
    }
    Run r;
    waitpid(pid, &r.status, 0);
    if (out == Out::kCaptured) r.out = test::readFile(w.scratch("out"));
    r.err = test::readFile(errPath);
    return r;
}

// What a path in the work folder must be after the run.
struct Expect {
    std::string path = "";
    std::string content = "";  // "@" stands for the tool's grid of "HI"; "-" for "must not exist"
    // The default is what a new file gets under the umask set by runTool: 0666 without 022 is
    // 0644.
    mode_t mode = 0644;
    int uid = kRunner;
    int gid = kRunner;
    nlink_t links = 1;
    bool attribute = false;   // the extended attribute set by the case is still there
    // When this is set, the other fields still describe the file at the end of the links, because
    // checkCase uses stat, which follows them.
    std::string linkTo = "";  // the path itself is a symbolic link to this
    Way way = Way::kAny;
};

struct FileCase {
    const char* name;
    As as;
    // Runs in the test process, before the tool starts and without the change of user, so it can
    // create files owned by anyone.
    std::function<void(const Workspace&)> setup;
    std::vector<std::string> args;  // "@" at the start of an argument is the work folder
    Out out;
    int exitCode;         // or the signal number as -N
    const char* message;  // a part of the one line on stderr; nullptr: stderr stays empty
    std::vector<Expect> expect;
    // Compared exactly, so a forgotten temporary file fails the case. Only the top level is
    // listed: what lies in a subfolder has to be checked through expect.
    std::vector<std::string> entries;  // the work folder afterwards, sorted
};

std::string grid() {
    // The reference picture comes from the tool's own standard output, so the cases compare ways
    // of writing, not the drawing itself. It is made once, at the first call, and reused.
    static const std::string text = test::runProcess({TILEMARK_TOOL, "-t", "grid", "HI"}).out;
    return text;
}

bool printableLine(const std::string& s) {
    if (s.empty() || s.back() != '\n') return false;
    // The loop leaves out the final newline, so any earlier one counts as a control character and
    // a message of two lines is rejected. Bytes from 0x80 up pass, which lets UTF-8 text through;
    // without the cast they could be negative and fail the first comparison.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return false;
    }
    // The bidirectional and invisible characters appear escaped, never as themselves.
    for (const char* hidden : {"\xE2\x80\xAE", "\xE2\x80\x8B", "\xEF\xBB\xBF", "\xE2\x80\xA8"}) {
        if (s.find(hidden) != std::string::npos) return false;
    }
    return true;
}

// With ".txt" this makes 251 + 4 = 255 bytes, the longest name common Linux file systems take;
// with "x.txt" it makes 256, one too many.
const std::string kName255(251, 'n');

std::vector<FileCase> fileCases() {
    const std::string HI = "HI";
    return {
        {"a new file gets 0666 less the umask",
         As::kBoth,
         [](const Workspace&) {},
         {"-t", "grid", "-o", "new.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "new.txt", .content = "@"}},
         {"new.txt"}},
        {"a replaced file keeps owner, group, mode and attributes",
         As::kRoot,
         [](const Workspace& w) {
             // Neither the owner nor the group is root's, so a new file renamed into place passes
             // only if the tool has given it both ids, the mode and the attribute of the old one.
             w.file("old.txt", "old", 0640, kUser, kForeignGroup);
             w.tag("old.txt");
         },
         {"-t", "grid", "-o", "old.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "old.txt",
           .content = "@",
           .mode = 0640,
           .uid = kUser,
           .gid = kForeignGroup,
           .attribute = true,
           .way = Way::kRenamed}},
         {"old.txt"}},
        {"the user's own file in another of the user's groups is renamed over",
         As::kUser,
         [](const Workspace& w) {
             // An owner may give a file to any group he belongs to, so the replacement can get
             // kSecondGroup without root's rights and renaming remains possible.
             w.file("old.txt", "old", 0660, kRunner, kSecondGroup);
             w.tag("old.txt");
         },
         {"-t", "grid", "-o", "old.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "old.txt",
           .content = "@",
           .mode = 0660,
           .gid = kSecondGroup,
           .attribute = true,
           .way = Way::kRenamed}},
         {"old.txt"}},
        {"a file of another owner that the user may write is written in place",
         As::kUser,
         [](const Workspace& w) {
             // The user may write this file only through its group and could not give a new file
             // to root, so renaming would lose the owner. The 5000 old bytes would show as a tail
             // behind a shorter picture if the file were not cut to its new length.
             w.file("shared.txt", std::string(5000, 'o'), 0664, 0, kUserGroup);
             w.tag("shared.txt");
         },
         {"-t", "grid", "-o", "shared.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "shared.txt",
           .content = "@",
           .mode = 0664,
           .uid = 0,
           .gid = kUserGroup,
           .attribute = true,
           .way = Way::kInPlace}},
         {"shared.txt"}},
        {"a group the user is not in is kept by writing in place",
         As::kUser,
         [](const Workspace& w) { w.file("old.txt", "old", 0666, kRunner, kForeignGroup); },
         {"-t", "grid", "-o", "old.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "old.txt",
           .content = "@",
           .mode = 0666,
           .gid = kForeignGroup,
           .way = Way::kInPlace}},
         {"old.txt"}},
        {"every name of a file with several hard links shows the new picture",
         As::kBoth,
         [](const Workspace& w) {
             // Renaming over a.txt would leave b.txt with the old content and split the pair; the
             // expected link count of 2 and the unchanged inode rule that out.
             w.file("a.txt", "old", 0600);
             fs::create_hard_link(w.work("a.txt"), w.work("b.txt"));
         },
         {"-t", "grid", "-o", "a.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "a.txt", .content = "@", .mode = 0600, .links = 2, .way = Way::kInPlace},
          {.path = "b.txt", .content = "@", .mode = 0600, .links = 2, .way = Way::kInPlace}},
         {"a.txt", "b.txt"}},
        {"a link to a file: the file is replaced, the link kept",
         As::kBoth,
         [](const Workspace& w) {
             // The link and its target are both listed in expect: the first entry proves that the
             // link survived, the second that the file behind it was replaced by renaming.
             w.file("real.txt", "old", 0640);
             w.link("link.txt", "real.txt");
         },
         {"-t", "grid", "-o", "link.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "link.txt", .content = "@", .mode = 0640, .linkTo = "real.txt"},
          {.path = "real.txt", .content = "@", .mode = 0640, .way = Way::kRenamed}},
         {"link.txt", "real.txt"}},
        {"a dangling link: its target is created, the link kept",
         As::kBoth,
         [](const Workspace& w) { w.link("out.txt", "missing.txt"); },
         {"-t", "grid", "-o", "@/out.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "out.txt", .content = "@", .linkTo = "missing.txt"},
          {.path = "missing.txt", .content = "@"}},
         {"missing.txt", "out.txt"}},
        {"a chain of links into a subfolder, ending in nothing",
         As::kBoth,
         [](const Workspace& w) {
             fs::create_directory(w.work("sub"));
             // The picture ends up inside this folder, so the runner must be allowed to create
             // files in it.
             w.own("sub", kRunner, kRunner);
             w.link("first.txt", "second.txt");
             w.link("second.txt", "sub/third.txt");
             // A relative target counts from the folder that holds the link, so the picture
             // belongs in sub/final.txt and not in final.txt of the work folder.
             fs::create_symlink("final.txt", w.work("sub/third.txt"));
             w.own("sub/third.txt", kRunner, kRunner);
         },
         {"-t", "grid", "-o", "first.txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = "first.txt", .content = "@", .linkTo = "second.txt"},
          {.path = "sub/third.txt", .content = "@", .linkTo = "final.txt"},
          {.path = "sub/final.txt", .content = "@"}},
         {"first.txt", "second.txt", "sub"}},
        {"a link loop is an error and both links stay",
         As::kBoth,
         [](const Workspace& w) {
             // Each link names the other, so there is no file to compare; the content "-" ends the
             // check once both links are found intact.
             w.link("a.png", "b.png");
             w.link("b.png", "a.png");
         },
         {"-o", "a.png", HI},
         Out::kCaptured,
         3,
         "cannot write 'a.png': too many levels of symbolic links",
         {{.path = "a.png", .content = "-", .linkTo = "b.png"},
          {.path = "b.png", .content = "-", .linkTo = "a.png"}},
         {"a.png", "b.png"}},
        {"a link to /dev/stdout writes to the file standard output appends to",
         As::kBoth,
         [](const Workspace& w) {
             // The earlier text must survive in front of the picture, which shows that the tool
             // neither truncates nor replaces the file behind standard output.
             w.file("log.txt", "before\n");
             w.link("o", "/dev/stdout");
         },
         {"-t", "grid", "-o", "o", HI},
         Out::kAppendToLog,
         0,
         nullptr,
         {{.path = "log.txt", .content = "before\n@"}},
         {"log.txt", "o"}},
        {"-o /dev/stdout writes at standard output's position",
         As::kBoth,
         [](const Workspace& w) { w.file("log.txt", "before\n"); },
         {"-t", "grid", "-o", "/dev/stdout", HI},
         Out::kAtEndOfLog,
         0,
         nullptr,
         {{.path = "log.txt", .content = "before\n@"}},
         {"log.txt"}},
        {"-o /dev/fd/1 is standard output too",
         As::kBoth,
         [](const Workspace& w) { w.file("log.txt", "before\n"); },
         {"-t", "grid", "-o", "/dev/fd/1", HI},
         Out::kAppendToLog,
         0,
         nullptr,
         {{.path = "log.txt", .content = "before\n@"}},
         {"log.txt"}},
        {"-o /dev/stdout with standard output closed is an error that changes nothing",
         As::kUser,
         [](const Workspace&) {},
         {"-t", "grid", "-o", "/dev/stdout", HI},
         Out::kClosed,
         3,
         "cannot write '/dev/stdout': that descriptor is not open",
         {},
         {}},
        {"a write-protected file is refused",
         As::kUser,
         [](const Workspace& w) { w.file("locked.txt", "old", 0444); },
         {"-t", "grid", "-o", "locked.txt", HI},
         Out::kCaptured,
         3,
         "permission denied: the file may not be written; make it writable",
         {{.path = "locked.txt", .content = "old", .mode = 0444}},
         {"locked.txt"}},
        {"a folder that does not allow the change",
         As::kUser,
         [](const Workspace& w) {
             w.file("open.txt", "old", 0666);
             // Comes after the file is made. The file itself is writable by anyone, so the refusal
             // can only stem from the folder. The case is not run as root, whom these permission
             // bits do not stop.
             chmod(w.work().c_str(), 0555);
         },
         {"-t", "grid", "-o", "open.txt", HI},
         Out::kCaptured,
         3,
         "the folder does not allow the change; write into a folder you may change",
         {{.path = "open.txt", .content = "old", .mode = 0666}},
         {"open.txt"}},
        {"a name of 255 bytes can be written",
         As::kBoth,
         [](const Workspace&) {},
         {"-t", "grid", "-o", kName255 + ".txt", HI},
         Out::kCaptured,
         0,
         nullptr,
         {{.path = kName255 + ".txt", .content = "@"}},
         {kName255 + ".txt"}},
        {"a name of 256 bytes is too long",
         As::kBoth,
         [](const Workspace&) {},
         {"-t", "grid", "-o", kName255 + "x.txt", HI},
         Out::kCaptured,
         3,
         "the name is too long for the file system; give a shorter name",
         {},
         {}},
        {"controls and bidirectional characters of a path are shown escaped",
         As::kBoth,
         [](const Workspace&) {},
         {"-t", "grid", "-o", "a\nb\x1b[31m\xE2\x80\xAE/x.txt", HI},
         Out::kCaptured,
         3,
         "cannot write 'a\\nb\\x1b[31mU+202E/x.txt': the folder does not exist",
         {},
         {}},
        {"-t that contradicts the -o extension names both",
         As::kBoth,
         [](const Workspace&) {},
         {"-t", "svg", "-o", "a.png", HI},
         Out::kCaptured,
         2,
         "-t svg contradicts the extension of the file name 'a.png' (png)",
         {},
         {}},
    };
}

// Whether the scratch file system keeps user attributes (tmpfs before Linux 6.6 does not).
bool attributesWork() {
    // Probed once on a scratch folder of the kind the cases use; later calls return the stored
    // answer.
    static const bool works = [] {
        test::ScratchFolder folder;
        test::writeFile(folder.file("probe"), "");
        return setxattr(folder.file("probe").c_str(), kAttribute, "kept", 4, 0) == 0;
    }();
    return works;
}

// Runs one case in a fresh Workspace: setup, a note of the inodes, the tool, then the checks of
// status, stderr, files and folder entries. A failed ASSERT leaves only this function, so the
// remaining cases still run.
void checkCase(const FileCase& c, const Runner& runner) {
    SCOPED_TRACE(std::string(c.name) + (runner.root ? " (as root)" : " (as a user)"));
    const Workspace w(runner);
    c.setup(w);
    std::map<std::string, ino_t> before;
    for (const Expect& e : c.expect) {
        struct stat st {};
        // Follows links, so for a link the inode of its target is noted. Paths that do not exist
        // yet get no entry, and the check of the way relies on that.
        if (stat(w.work(e.path).c_str(), &st) == 0) before[e.path] = st.st_ino;
    }
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
        // "@/out.txt" becomes the absolute path of out.txt in the work folder; an "@" further
        // along in an argument is left alone.
        if (!a.empty() && a[0] == '@') a = w.work() + a.substr(1);
    }
    const Run r = runTool(w, runner, args, c.out);
    // Gives back the write permission that one setup takes away, ahead of the ASSERT below, which
    // may return early.
    chmod(w.work().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status << ": " << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), c.exitCode) << r.err;
    if (c.message == nullptr) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_TRUE(printableLine(r.err)) << r.err;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // the prefix rather than finding it somewhere in the line.
        EXPECT_EQ(r.err.rfind("tilemark: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    for (const Expect& e : c.expect) {
        SCOPED_TRACE(e.path);
        const std::string path = w.work(e.path);
        struct stat st {};
        if (!e.linkTo.empty()) {
            ASSERT_TRUE(fs::is_symlink(path));
            EXPECT_EQ(fs::read_symlink(path).string(), e.linkTo);
        }
        if (e.content == "-") continue;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        std::string content = e.content;
        const std::size_t at = content.find('@');
        // "before\n@" becomes the old line followed by the whole picture, while a text without
        // "@", such as "old", is compared as it stands.
        if (at != std::string::npos) content.replace(at, 1, grid());
        EXPECT_EQ(test::readFile(path), content);
        // The mask drops the file type but keeps the set-id and sticky bits, so a stray one of
        // those would be noticed.
        EXPECT_EQ(st.st_mode & 07777, e.mode);
        EXPECT_EQ(st.st_uid, e.uid == kRunner ? runner.uid() : static_cast<uid_t>(e.uid));
        EXPECT_EQ(st.st_gid, e.gid == kRunner ? runner.gid() : static_cast<gid_t>(e.gid));
        EXPECT_EQ(st.st_nlink, e.links);
        if (attributesWork()) {
            char value[16] = {};
            const ssize_t n = getxattr(path.c_str(), kAttribute, value, sizeof value);
            // A missing attribute makes getxattr return -1 and counts as empty, so the cases that
            // set none also check that none has appeared.
            EXPECT_EQ(n >= 0 ? std::string(value, static_cast<std::size_t>(n)) : "",
                      e.attribute ? "kept" : "");
        }
        if (e.way != Way::kAny) {
            // Without an earlier file there is nothing to compare, and the lookup below would
            // insert an inode of 0 that looks like a renamed file.
            ASSERT_TRUE(before.count(e.path));
            // The old file still exists while its replacement is being written beside it, so the
            // two cannot share an inode number. Equal numbers therefore mean writing in place.
            EXPECT_EQ(before[e.path] == st.st_ino, e.way == Way::kInPlace)
                << "the way the file was written";
        }
    }
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(w.work()))
        entries.push_back(entry.path().filename().string());
    // A directory is read in no particular order, so the names are sorted as the table lists them.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, c.entries);
}

TEST(ToolFiles, EveryCaseAsRootAndAsAUser) {
    if (!attributesWork()) std::cout << "note: no user attributes here; they are not checked\n";
    const bool root = geteuid() == 0;
    for (const FileCase& c : fileCases()) {
        // A case marked kBoth passes both conditions and runs twice, each time in its own
        // workspace. Without root neither run takes place, because files could not be given to
        // other owners.
        if (c.as != As::kUser && root) checkCase(c, Runner{true});
        if (c.as != As::kRoot && root) checkCase(c, Runner{false});
    }
    if (!root) GTEST_SKIP() << "needs root to run as both; CI runs as root";
}

// A FIFO is written through, not replaced; a reader gets the whole picture.
TEST(ToolFiles, WritesThroughAFifo) {
    test::ScratchFolder folder;
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO waits until the other end is opened too, so the reader needs a thread of its
    // own. The received text is looked at only after join, when that thread has finished with it.
    std::thread reader([&] { received = test::readFile(fifo); });
    const test::ProcessResult r = test::runProcess({TILEMARK_TOOL, "-t", "grid", "-o", fifo, "HI"});
    reader.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(received, grid());
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"pipe"});
}

// Under a pseudo-terminal, /dev/stdout and /dev/tty refuse a binary picture like "-o -".
TEST(ToolFiles, NoBinaryPictureOnATerminalByAnyName) {
    for (const char* target : {"/dev/stdout", "/dev/tty", "/dev/fd/1"}) {
        SCOPED_TRACE(target);
        const std::string command = std::string(TILEMARK_TOOL) + " -t png -o " + target + " HI";
        // script runs the command on a pseudo-terminal, and its -e option passes on the command's
        // exit status. Standard output and stderr share that terminal, which is why the message is
        // looked for in r.out.
        const test::ProcessResult r = test::runProcess({"script", "-qec", command, "/dev/null"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find("it is a terminal; binary pictures are not sent to a terminal"),
                  std::string::npos)
            << r.out;
    }
}

// An interrupt in the middle of a large write removes the temporary file and ends the tool
// with the signal; the old picture stays whole.
TEST(ToolFiles, InterruptsRemoveTheTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        test::ScratchFolder folder;
        const std::string target = folder.file("big.bmp");
        test::writeFile(target, "the old picture");
        bool caught = false;
        // The write may finish before the signal arrives on a fast machine; then again.
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            // Started by hand rather than through runProcess, since the test needs the process id
            // to send the signal.
            const pid_t pid = fork();
            if (pid == 0) {
                const int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
                execl(TILEMARK_TOOL, TILEMARK_TOOL, "-v", "40", "-s", "40", "--margin", "16", "-o",
                      target.c_str(), "x", static_cast<char*>(nullptr));
                _exit(127);
            }
            bool seen = false;
            bool exited = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!seen && !exited && std::chrono::steady_clock::now() < deadline) {
                // The signal is held back until an entry beginning with ".tmk" appears; sent
                // earlier, it would not test the removal of a temporary file.
                for (const std::string& name : folder.entries())
                    seen = seen || name.rfind(".tmk", 0) == 0;
                if (!seen) {
                    // Success here also reaps the child, so its id must not be signalled
                    // afterwards; the exited flag guards the kill below.
                    exited = waitpid(pid, nullptr, WNOHANG) == pid;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
            if (!seen) {
                if (!exited) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
                // A finished run has replaced the picture, so the old content is put back before
                // the next attempt.
                test::writeFile(target, "the old picture");
                continue;  // it finished (or failed) before the poll saw the file
            }
            kill(pid, signal);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                test::writeFile(target, "the old picture");
                continue;  // done just before the signal
            }
            // Set before the status is judged, so a run that ends in the wrong way fails the test
            // instead of being tried again.
            caught = true;
            // The tool has to die from the signal itself; catching it, cleaning up and exiting
            // with an ordinary code would not pass.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        }
        EXPECT_TRUE(caught) << "the write always finished first";
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"big.bmp"});
        EXPECT_EQ(test::readFile(target), "the old picture");
    }
}

}  // namespace
}  // namespace tilemark
