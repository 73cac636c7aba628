// Batch mode of the built tool, run as a user runs it: file names, failures among good
// records, the summary and exit status, the progress bar, interrupts and --verify.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "tests/support/decoders.h"
#include "tests/support/picture_fixture.h"
#include "tool/verify/decode_symbol.h"

namespace tilemark {
namespace {

namespace fs = std::filesystem;

// Puts the tool's path in front of the arguments, so callers pass options alone. The list is taken
// by value, which leaves the caller's own list unchanged by the insertion. The input text reaches
// the tool as standard input, which the tests with "--batch -" rely on.
test::ProcessResult tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), TILEMARK_TOOL);
    return test::runProcess(args, input);
}

// The bytes zbar reads from a PNG file the tool wrote.
std::string zbarReads(const std::string& path) {
    // The result is the raw bytes of the symbol, not UTF-8 text: Japanese that the tool encoded as
    // Shift_JIS comes back as Shift_JIS and has to be compared in that form.
    const test::GreyPicture grey = test::readPngAsGrey(path);
    test::Picture picture{grey.width, grey.height, grey.pixels};
    return test::readWithZbar(picture).bytes;
}

// Three runs take records from a plain list, from TSV and from standard input. Between them they
// pin how records and lines are counted, where a name comes from, and that options reach records
// after the first.
TEST(Batch, NamesFilesByThePattern) {
    test::ScratchFolder folder;
    const std::string records = folder.file("records.txt");
    test::writeFile(records, "first\n\nsecond\r\nthird");
    test::ProcessResult r =
        tool({"--batch", records, "-o", folder.file("r{n:03}-l{line}.png"), "-j", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "wrote 3 of 3 files\n");
    // The whole folder is compared, so an extra or leftover file fails the test too. records.txt
    // is the input itself.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"r001-l1.png", "r002-l3.png",
                                                          "r003-l4.png", "records.txt"}));
    // Reading exactly "second" shows that the CR before the newline is not part of the text.
    EXPECT_EQ(zbarReads(folder.file("r002-l3.png")), "second");

    // Names from TSV; the type comes from -t when the pattern has no extension.
    test::writeFile(records, "A-1\tone\nB-2\ttwo\tand a TAB\n");
    // A pattern of {name} alone is accepted because the two names differ. The second text has a
    // TAB of its own, yet the name ends at the first TAB, so its file is B-2.
    r = tool(
        {"--batch", records, "--batch-format", "tsv", "-t", "svg", "-o", folder.file("{name}")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(test::readFile(folder.file("B-2")).find("<svg"), std::string::npos);

    // From standard input, every option applied to each record.
    r = tool({"--batch", "-", "-t", "grid", "-l", "H", "-o", folder.file("{n}.txt")},
             "HELLO\n日本語\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The expected symbol is built from the Shift_JIS bytes of the UTF-8 input 日本語 at level H.
    // Comparing the second record's picture shows that -t and -l apply beyond the first record.
    EXPECT_EQ(test::readFile(folder.file("2.txt")),
              test::gridPicture(*test::encodeSymbol("\x93\xFA\x96\x7B\x8C\xEA", kLevelH)));
}

// The shards of a list write together exactly the files of one run over all of it, with the
// record numbers, lines and names of that run, and each reports its own records' failures.
TEST(Batch, ShardsTogetherMakeOneRun) {
    test::ScratchFolder folder;
    const std::string records = folder.file("records.tsv");
    std::string list;
    // Record 8 becomes "<TAB>text 8", with an empty name. It fails without shifting the numbers
    // and lines of the records after it.
    for (int i = 1; i <= 23; ++i) {  // record 8 has no name
        if (i != 8) {
            list += 'n';
            list += std::to_string(i);
        }
        list += "\ttext ";
        list += std::to_string(i);
        list += '\n';
    }
    // The 24th record ends at the end of the file, without a newline.
    list += "last\tHELLO";
    test::writeFile(records, list);
    // The two-digit padding makes the order of the names the order of the records up to 99, so the
    // last name after sorting below is that of record 24.
    const std::string pattern = "{n:02}-{line}-{name}.png";
    fs::create_directories(folder.file("all"));
    const test::ProcessResult one =
        tool({"--batch", records, "--batch-format", "tsv", "-o", folder.file("all/" + pattern)});
    EXPECT_EQ(one.exitCode, 1) << one.err;
    EXPECT_NE(one.err.find("wrote 23 of 24 files; 1 failed: record 8"), std::string::npos)
        << one.err;
    // Record 8 belongs to shard 2/2, so the shards are not the first and second halves of the
    // list. Dealing the records out in turn fits the counts: 1, 3 to 23 are 12 records, and 2, 4
    // to 24 are 12 with record 8 failing.
    const struct {
        const char* shard;
        const char* summary;
    } shards[] = {
        {"1/2", "wrote 12 of 12 files"},
        {"2/2", "wrote 11 of 12 files; 1 failed: record 8"},
    };
    std::vector<std::string> union_;
    for (const auto& shard : shards) {
        SCOPED_TRACE(shard.shard);
        // The digit before the slash names the folder, so "1/2" writes to shard1. With a folder
        // for each shard, one cannot hide the other's files by overwriting them.
        const std::string sub = folder.file(std::string("shard") + shard.shard[0]);
        fs::create_directories(sub);
        const test::ProcessResult r =
            tool({"--batch", records, "--batch-format", "tsv", "--shard", shard.shard, "--no-sync",
                  "-j", "3", "-o", sub + "/" + pattern});
        EXPECT_NE(r.err.find(shard.summary), std::string::npos) << r.err;
        for (const auto& e : fs::directory_iterator(sub)) {
            const std::string name = e.path().filename().string();
            union_.push_back(name);
            // The bytes have to equal those of the single run, although the shard runs with 3 jobs
            // and --no-sync.
            EXPECT_EQ(test::readFile(e.path().string()), test::readFile(folder.file("all/" + name)))
                << name;
        }
    }
    // Directory order is unspecified, so both lists are sorted before they are compared. A vector
    // keeps duplicates: a record written by both shards would appear twice in union_ and break the
    // equality.
    std::sort(union_.begin(), union_.end());
    std::vector<std::string> whole;
    for (const auto& e : fs::directory_iterator(folder.file("all")))
        whole.push_back(e.path().filename().string());
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(union_, whole);
    EXPECT_EQ(whole.size(), 23u);
    EXPECT_EQ(whole.back(), "24-24-last.png");
}

// A pattern that could write two records to one file is refused before anything is written.
TEST(Batch, RefusesCollidingNamesBeforeWriting) {
    test::ScratchFolder folder;
    const std::string records = folder.file("records.tsv");
    // The name "c/" is sanitised to "c_", which is the fourth record's name already. The collision
    // exists only after sanitising, so comparing the names as given would not find it.
    test::writeFile(records, "a\tone\nb\ttwo\nc/\tthree\nc_\tfour\n");
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string err;
    } cases[] = {
        {{"--batch", records, "--batch-format", "tsv", "-o", folder.file("{name}.png")},
         "",
         "tilemark: records 3 and 4 would both be written to '" + folder.file("c_.png") +
             "'; nothing was written: give every record its own name, or put {n} in the -o "
             "pattern\n"},
        {{"sh", "-c", "printf 'a\\tone\\n' | \"$0\" --batch - --batch-format tsv -o \"$1\"",
          TILEMARK_TOOL, folder.file("{name}.png")},
         "",
         "tilemark: the file names of the -o pattern depend on {name}, so they are checked "
         "before anything is written, which needs --batch to be a file; give a file, or put "
         "{n} in the pattern\n"},
        {{"--batch", records, "-o", folder.file("all.png")},
         "",
         "tilemark: the -o pattern would give every record the same file name; put {n}, "
         "{line} or {name} in it (for example -o 'label-{n:05}.png')\n"},
        {{"--batch", records, "-o", folder.file("{n}{line}.png")},
         "",
         "tilemark: the -o pattern has no {n} or {line} kept apart from the other fields by "
         "fixed text, so two records could get the same name; put a character that is no "
         "digit between them (for example -o '{name}-{n}.png')\n"},
        {{"--batch", records, "-o", "-"},
         "",
         "tilemark: --batch needs -o PATTERN, the name of each record's file (for example -o "
         "'label-{n:05}.png')\n"},
        {{"--batch", folder.path(), "-o", folder.file("{n}.png")},
         "",
         "tilemark: the batch file '" + folder.path() +
             "' is a folder; give a file of records, one a line, or - for standard input\n"},
        {{"--batch", folder.file("missing"), "-o", folder.file("{n}.png")},
         "",
         "tilemark: cannot open the batch file '" + folder.file("missing") +
             "': No such file or directory\n"},
    };
    // Every case has at least four arguments, so args[3] can be read. The "sh" case is run
    // directly because tool() would put the tool in front of it; the shell receives the tool as $0
    // and the pattern as $1, and its pipe gives the batch a standard input that is no file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[3]);
        const test::ProcessResult r =
            c.args[0] == "sh" ? test::runProcess(c.args) : tool(c.args, c.input);
        // Status 2 means the batch was refused as a whole, unlike status 1, which the other tests
        // expect when single records fail.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.err);
        // Records 1 and 2 collide with nothing, but they must not have been written either.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"records.tsv"});
    }
}

// Names that try to leave the folder are kept inside it; an empty one fails alone.
TEST(Batch, TsvNamesStayInTheFolder) {
    test::ScratchFolder folder;
    // The output goes one level down, so that "../x", if followed, would create a file in the
    // outer folder, where the entries() check below would see it.
    fs::create_directory(folder.file("out"));
    const std::string records = folder.file("records.tsv");
    test::writeFile(records,
                    "../x\tup\n/etc/x\tabsolute\n\tnameless\n..\tdots\nok\tfine\nno tab\n");
    // One job makes the messages come in record order, so the whole error text can be compared at
    // once. The two records without a usable name do not make the check of the names refuse the
    // batch.
    const test::ProcessResult r = tool({"--batch", records, "-j", "1", "--batch-format", "tsv",
                                        "-o", folder.file("out/{name}.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "tilemark: record 3 (line 3): the record's name is empty; give every record a "
              "name before the TAB\n"
              "tilemark: record 6 (line 6): the line has no TAB between a name and the text; "
              "give name<TAB>text\n"
              "wrote 4 of 6 files; 2 failed: records 3, 6\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"out", "records.tsv"}));
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(folder.file("out")))
        written.push_back(e.path().filename().string());
    std::sort(written.begin(), written.end());
    // The name ".." becomes "_.", and the extension after it gives "_..png". The names of records
    // 3 and 6 are absent because those records failed.
    EXPECT_EQ(written, (std::vector<std::string>{"_..png", "_._x.png", "_etc_x.png", "ok.png"}));
    EXPECT_EQ(zbarReads(folder.file("out/_._x.png")), "up");
}

// Bad records are reported with their number, line and reason; the others are written; the
// summary names the failed ones and the exit status is 1.
TEST(Batch, ReportsBadRecordsAndWritesTheOthers) {
    test::ScratchFolder folder;
    const std::string records = folder.file("records.txt");
    test::writeFile(records, "good one\n\xFF\xFE\n\nthis ☃ has no Shift_JIS form\n" +
                                 std::string(3100, '7') + "\n" + std::string(30000, 'x') +
                                 "\nfine\nblocked\nlast\n");
    fs::create_directory(folder.file("7.png"));  // record 7 cannot be written over a folder
    const test::ProcessResult r = tool({"--batch", records, "-l", "H", "--encoding", "sjis", "-o",
                                        folder.file("{n}.png"), "-j", "3"});
    EXPECT_EQ(r.exitCode, 1);
    std::vector<std::string> lines;
    // Each pass takes the text up to the next newline, so text after the last newline would not be
    // counted as a line.
    for (std::size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.err.substr(at, end - at));
    ASSERT_EQ(lines.size(), 6u) << r.err;
    EXPECT_EQ(lines.back(), "wrote 3 of 8 files; 5 failed: records 2, 3, 4, 5, 7");
    // With 3 jobs the failures may be reported in any order. The summary is taken off first, being
    // last by rule, and the rest are sorted; single-digit record numbers then put them in the
    // order of the starts below.
    lines.pop_back();
    std::sort(lines.begin(), lines.end());
    const std::string starts[] = {
        "tilemark: record 2 (line 2): the text is not valid UTF-8 at character 1 (byte 1)",
        "tilemark: record 3 (line 4): the character \"☃\" U+2603",
        "tilemark: record 4 (line 5): the text (3100 bytes in Shift_JIS) is too long for "
        "version 40 at level H; it fits at level Q",
        "tilemark: record 5 (line 6): the line is longer than any record may be",
        "tilemark: record 7 (line 8): cannot write '" + folder.file("7.png") + "': it is a folder",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, starts[i].size()), starts[i]) << lines[i];
    EXPECT_EQ(zbarReads(folder.file("1.png")), "good one");
    EXPECT_EQ(zbarReads(folder.file("6.png")), "fine");
    EXPECT_EQ(zbarReads(folder.file("8.png")), "last");
    // A failed record leaves no file under its name, not even an empty one.
    EXPECT_FALSE(fs::exists(folder.file("2.png")));
}

// --verify reads back every record: a symbol damaged before the check fails its record alone.
TEST(Batch, VerifiesEveryRecord) {
    if (!tool::decoderAvailable()) GTEST_SKIP() << "built without zxing-cpp";
    test::ScratchFolder folder;
    const std::string records = folder.file("records.txt");
    test::writeFile(records, "one\ntwo\nthree\n");
    test::ProcessResult r = tool({"--batch", records, "--verify", "-o", folder.file("{n}.png")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "wrote 3 of 3 files\n");
    // This is a different program from the one tool() runs, so it is started directly, with "swap"
    // ahead of the usual options.
    r = test::runProcess({TILEMARK_TAMPERED, "swap", "--batch", records, "--verify", "-j", "1",
                          "-o", folder.file("bad{n}.png")});
    EXPECT_EQ(r.exitCode, 1);
    // The records are 3, 3 and 5 bytes long while the decoder reads 8 from each symbol, so no
    // message can come from a record that read back correctly.
    for (const char* record : {"record 1 (line 1)", "record 2 (line 2)", "record 3 (line 3)"}) {
        EXPECT_NE(r.err.find(std::string("tilemark: ") + record +
                             ": --verify failed: the decoder "
                             "read 8 bytes"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_TRUE(r.err.ends_with("wrote 0 of 3 files; 3 failed: records 1, 2, 3\n")) << r.err;
    // The three files are those of the first run. No bad1.png to bad3.png exists, so a record that
    // fails the check leaves nothing behind.
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"1.png", "2.png", "3.png", "records.txt"}));
}

// --info describes each record's symbol.
TEST(Batch, InfoPerRecord) {
    test::ScratchFolder folder;
    const test::ProcessResult r =
        tool({"--batch", "-", "--info", "-o", folder.file("{n}.svg")}, "12345\nABC\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The description goes to standard error under a heading with the record, its line and its
    // file. "numeric" further down can only be expected because the first record is all digits.
    EXPECT_NE(r.err.find("record 1 (line 1), " + folder.file("1.svg") + ":\n"), std::string::npos);
    EXPECT_NE(r.err.find("record 2 (line 2), " + folder.file("2.svg") + ":\n"), std::string::npos);
    EXPECT_NE(r.err.find("numeric"), std::string::npos) << r.err;
}

// Gives the name that the pattern "{n:05}.png" gives. Up to 99999 the width is fixed, so comparing
// names as strings compares their numbers. The buffer has room for any int with the extension.
std::string numbered(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%05d.png", n);
    return name;
}

// Every picture of a 1000-record batch, made on all processors, reads back as its record.
TEST(Batch, ThousandRecordsDecodeWithZbar) {
    test::ScratchFolder folder;
    std::string input;
    std::vector<std::string> texts;
    // The kind is chosen by i % 4, so record 1 is "ITEM 7919", record 2 "品番15838", record 3
    // "023757" and record 4 the address ending in 31676. The mix covers plain bytes, capitals,
    // kanji and digits with a leading zero that must survive.
    const char* kinds[] = {"https://example.jp/item/", "ITEM ", "品番", "0"};
    for (int i = 1; i <= 1000; ++i) {
        texts.push_back(kinds[i % 4] + std::to_string(i * 7919));
        input += texts.back() + "\n";
    }
    const std::string records = folder.file("records.txt");
    test::writeFile(records, input);
    const test::ProcessResult r =
        tool({"--batch", records, "-s", "2", "-l", "M", "-o", folder.file("{n:05}.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "wrote 1000 of 1000 files\n");
    for (int i = 1; i <= 1000; ++i) {
        std::string sjis = texts[i - 1];
        // Records with i % 4 == 2 start with 品番, which takes 6 bytes in UTF-8 and 4 in Shift_JIS.
        // The first 6 bytes are therefore replaced by the 4 that the symbol holds; the digits
        // after them are the same in both encodings.
        if (i % 4 == 2) sjis.replace(0, 6, "\x95\x69\x94\xD4");  // 品番
        ASSERT_EQ(zbarReads(folder.file(numbered(i))), sjis) << "record " << i;
    }
}

// A child process with its stderr on a pseudo-terminal; returns what the terminal showed.
std::string runOnTerminal(const std::vector<std::string>& args, int& exitCode) {
    int master = -1;
    // A new pseudo-terminal has a size of 0 by 0 unless one is given, so a program that asks for
    // the width gets 100 columns here.
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 24;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        // forkpty puts all three standard streams of the child on the terminal. Input and output
        // are moved to /dev/null, which leaves standard error as the one stream whose text is
        // captured.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        test::execOrExit(args);
    }
    std::string shown;
    char buffer[4096];
    // The terminal is drained before the child is waited for. The other way round, a child that
    // filled the terminal's buffer would block in its write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(n));  // ends with EIO when it exits
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit status can be.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return shown;
}

// The progress bar is drawn on a terminal and never on a pipe or file.
TEST(Batch, ProgressBarOnATerminalOnly) {
    test::ScratchFolder folder;
    std::string input;
    for (int i = 0; i < 300; ++i)
        input += "progress " + std::to_string(i) + "\n";
    const std::string records = folder.file("records.txt");
    test::writeFile(records, input);
    int exitCode = -1;
    const std::string shown = runOnTerminal(
        {TILEMARK_TOOL, "--batch", records, "-j", "2", "-o", folder.file("{n}.png")}, exitCode);
    EXPECT_EQ(exitCode, 0) << shown;
    // A drawing with the total from the file, and the line cleared for the summary.
    const std::regex drawing(
        R"(\r\[[#.]{40}\]  \d+/300  \d+%  \d+ files/s(  \d+:\d\d left)?\x1b\[K)");
    EXPECT_TRUE(std::regex_search(shown, drawing)) << shown;
    // The carriage return and ESC [K go back to the start of the line and erase the bar. The
    // "\r\n" at the end is the terminal's doing: it turns the tool's newline into both characters.
    EXPECT_TRUE(shown.ends_with("\r\x1b[Kwrote 300 of 300 files\r\n")) << shown;

    // The same records are written again over the files of the first run, which must succeed, and
    // an exact match of the error text leaves no room for any part of a bar.
    const test::ProcessResult piped = tool({"--batch", records, "-o", folder.file("{n}.png")});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "wrote 300 of 300 files\n");
}

// Ctrl-C stops the batch after the records in hand: every file left is whole, no temporary
// file is left, and the summary says after which record it stopped.
TEST(Batch, InterruptLeavesOnlyWholeFiles) {
    test::ScratchFolder folder;
    fs::create_directory(folder.file("out"));
    // The list has to be long enough that the batch is still running once 200 files are seen. The
    // number also stands in the sscanf format below, so the two must change together.
    constexpr int kRecords = 100000;
    std::string input;
    for (int i = 1; i <= kRecords; ++i)
        input += "https://example.jp/" + std::to_string(i) + "\n";
    const std::string records = folder.file("records.txt");
    test::writeFile(records, input);
    // Standard error goes to a file, since the parent is busy polling and reads no pipe. The file
    // lies outside "out", so it is not counted among the pictures.
    const std::string errPath = folder.file("err.txt");
    const std::vector<std::string> args = {TILEMARK_TOOL, "--batch", records,
                                           "-j",          "4",       "-s",
                                           "3",           "-o",      folder.file("out/{n:05}.png")};
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        test::execOrExit(args);
    }
    ASSERT_GT(pid, 0);
    // Interrupted once it has written some files, as a user would.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The wait ends at 200 directory entries or after 60 seconds, so a tool that writes nothing
    // cannot hang the test.
    while (std::chrono::steady_clock::now() < deadline &&
           std::distance(fs::directory_iterator(folder.file("out")), fs::directory_iterator{}) <
               200)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The child has not been waited for yet, so its process id cannot have passed to another
    // process, even if it has already ended.
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's number 2, the shell's convention. WIFEXITED above shows that the
    // tool returned it itself rather than being killed by the signal.
    EXPECT_EQ(WEXITSTATUS(status), 130);

    // The summary is the last line; a file being written when the stop came gave up, and its
    // record is reported as interrupted.
    const std::string err = test::readFile(errPath);
    // The search starts before the final newline and finds the one that ends the previous line. If
    // the summary is the only line, rfind gives npos, and adding 1 makes the start 0.
    const std::string summary = err.substr(err.rfind('\n', err.size() - 2) + 1);
    long long last = 0, written = 0, taken = 0;
    ASSERT_EQ(std::sscanf(summary.c_str(),
                          "stopped by Ctrl-C after record %lld of 100000: wrote %lld of %lld files",
                          &last, &written, &taken),
              3)
        << err;
    EXPECT_LT(last, kRecords);
    // The records taken are exactly 1 to last, with no gap, so the count equals the number of the
    // last one.
    EXPECT_EQ(taken, last);
    EXPECT_GE(written, last - 4);  // at most one interrupted write a job
    // Checks each line before the summary: the loop stops when the newline it finds is the last
    // character of the text, which is the summary's own.
    for (std::size_t at = 0, end; (end = err.find('\n', at)) + 1 < err.size(); at = end + 1)
        EXPECT_NE(err.substr(at, end - at).find(": interrupted; nothing was written"),
                  std::string::npos)
            << err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.file("out")))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // A temporary file left in the folder would make this count too high.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(written));
    for (const std::string& name : names) {
        ASSERT_LE(name, numbered(static_cast<int>(last))) << name << " is past the stop";
        const test::GreyPicture picture = test::readPngAsGrey(folder.file("out/" + name));
        ASSERT_GT(picture.width, 0) << name << " is not a whole picture";
    }
    // The record numbered last may be one whose write was interrupted, so the highest number that
    // has a file is read from the first five characters of its name. That file, the latest written
    // by number, is the one decoded.
    last = std::stoll(names.back().substr(0, 5));
    EXPECT_EQ(zbarReads(folder.file("out/" + numbered(static_cast<int>(last)))),
              "https://example.jp/" + std::to_string(last));
}

}  // namespace
}  // namespace tilemark

namespace tilemark {
namespace {

// A replacing batch on 15 jobs ended by a signal that removes the temporary files (SIGHUP,
// SIGPIPE, a second Ctrl-C) leaves none, however the signal meets the jobs creating theirs.
// The moments are drawn from a fixed seed.
TEST(Batch, EndingSignalsLeaveNoTemporaryFiles) {
    constexpr unsigned kSeed = 20261220;
    constexpr int kRecords = 3000;
    constexpr int kRunsEach = 6;
    test::ScratchFolder folder;
    std::string input;
    for (int i = 1; i <= kRecords; ++i) {
        input += 'R';
        input += std::to_string(i);
        input += '\n';
    }
    const std::string records = folder.file("records.txt");
    test::writeFile(records, input);
    const std::string out = folder.file("out");
    fs::create_directory(out);
    // Each output name exists beforehand with known content, so every write is a replacement and
    // an untouched file can be told from a new one.
    const std::string old = "old";
    for (int i = 1; i <= kRecords; ++i)
        test::writeFile(out + "/" + std::to_string(i) + ".bmp", old);
    std::srand(kSeed);
    const struct {
        const char* what;
        std::vector<int> signals;
    } cases[] = {{"SIGHUP", {SIGHUP}}, {"SIGPIPE", {SIGPIPE}}, {"two Ctrl-C", {SIGINT, SIGINT}}};
    for (const auto& c : cases) {
        for (int run = 0; run < kRunsEach; ++run) {
            // The delay lies between 20 and 169 ms, so over the 18 runs the signals meet the batch
            // at different stages of its work.
            const int delayMs = 20 + std::rand() % 150;
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(kSeed) + ", after " +
                         std::to_string(delayMs) + " ms");
            const pid_t pid = fork();
            if (pid == 0) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDERR_FILENO);
                // The list ends with a null cast to char*, because execl takes variable arguments
                // and a bare null constant may be passed with another type.
                execl(TILEMARK_TOOL, TILEMARK_TOOL, "--batch", records.c_str(), "-j", "15", "-t",
                      "bmp", "-o", (out + "/{n}.bmp").c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            ASSERT_GT(pid, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            for (int signal : c.signals) {
                // The pause keeps two SIGINTs apart: a signal sent again while the first is still
                // pending is merged with it, and the tool would see one Ctrl-C.
                kill(pid, signal);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            int status = 0;
            // The folder is examined only after the process has ended, when nothing can change in
            // it any more. The status is not compared, so a batch that finished before the signal
            // passes as well.
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            for (const auto& e : fs::directory_iterator(out)) {
                const std::string name = e.path().filename().string();
                ASSERT_EQ(name.find(".tmk"), std::string::npos) << "left behind: " << name;
                const std::string bytes = test::readFile(e.path().string());
                // The files are not reset between runs, so later runs start from a mix of old
                // contents and pictures. Either is accepted: the three bytes "old", or more than
                // two bytes beginning with the BMP mark "BM".
                ASSERT_TRUE(bytes == old || (bytes.size() > 2 && bytes.compare(0, 2, "BM") == 0))
                    << name << " is neither as it was nor whole";
            }
        }
    }
}

}  // namespace
}  // namespace tilemark
