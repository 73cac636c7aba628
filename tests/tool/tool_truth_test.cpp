// The built tool tells the truth: what --verify passes a reader reads, what it fails a reader
// cannot read; no text is misread without a note or a refusal; nothing escapes as a crash.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/decoders.h"
#include "tests/support/picture_fixture.h"
#include "tool/verify/decode_symbol.h"

namespace tilemark {
namespace {

test::ProcessResult tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), TILEMARK_TOOL);
    return test::runProcess(args, input);
}

// What zxing-cpp reads from a written picture file, through renderers the tool does not use:
// libpng for PNG, rsvg-convert for SVG (one pixel a unit). Empty when it reads nothing.
std::string zxingReadsFile(const std::string& path, const std::string& type, bool micro) {
    std::string png = path;
    if (type == "svg") {
        png = path + ".png";
        if (test::runProcess({"rsvg-convert", path, "-o", png}).exitCode != 0) return "";
    }
    const test::GreyPicture grey = test::readPngAsGrey(png);
    const test::Picture picture{grey.width, grey.height, grey.pixels};
    const test::Reading r =
        micro ? test::readMicroWithZxing(picture) : test::readWithZxing(picture);
    return r.found ? r.bytes : "";
}

// --verify passes exactly the pictures that zxing-cpp reads from the file written without it,
// and says why it fails the others.
TEST(ToolTruth, VerifyPassesWhatAReaderReadsOfTheWrittenFile) {
    if (!tool::decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    const struct {
        std::vector<std::string> args;  // -t TYPE first
        const char* why;                // the reason given when it fails; "" when it reads
    } cases[] = {
        {{"-t", "png"}, ""},
        {{"-t", "png", "-s", "12"}, ""},
        {{"-t", "png", "--fg", "808080"}, ""},
        {{"-t", "png", "--fg", "808080", "-s", "12"}, "does not tell these colours"},
        {{"-t", "png", "--fg", "00000080", "-s", "12"}, "does not tell these colours"},
        {{"-t", "png", "--invert-colours"}, "the symbol is inverted"},
        {{"-t", "png", "--fg", "ffffff", "--bg", "000000", "--invert-colours"},
         "the symbol is inverted"},
        {{"-t", "png", "-s", "1"}, ""},
        {{"-t", "png", "--micro"}, ""},
        {{"-t", "svg", "--fg", "808080", "-s", "12"}, "does not tell these colours"},
        {{"-t", "svg", "--invert-colours"}, "the symbol is inverted"},
        {{"-t", "svg", "-s", "4"}, ""},
    };
    const std::string text = "HELLO 123";
    for (const auto& c : cases) {
        test::ScratchFolder folder;
        const std::string path = folder.file("p." + c.args[1]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", path, text});
        std::string trace;
        for (const std::string& a : args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        ASSERT_EQ(tool(args).exitCode, 0);
        const bool micro = std::find(args.begin(), args.end(), "--micro") != args.end();
        const bool reads = zxingReadsFile(path, c.args[1], micro) == text;
        EXPECT_EQ(reads, *c.why == '\0') << "zxing-cpp and the case disagree";

        std::filesystem::remove(path);
        args.insert(args.begin(), "--verify");
        const test::ProcessResult r = tool(args);
        EXPECT_EQ(r.exitCode, reads ? 0 : 1) << r.err;
        EXPECT_EQ(std::filesystem::exists(path), reads);
        if (!reads) {
            EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("fault of tilemark"), std::string::npos) << r.err;
        }
    }
}

// Each case: the tool's exit status, and a piece of what it says on stderr ("" for nothing
// at all), for the ways a text could come out wrong without a word.
struct ToldCase {
    std::vector<std::string> args;
    int exitCode;
    std::string said;
};

void expectTold(const ToldCase& c, const std::string& input = "") {
    std::string trace;
    for (const std::string& a : c.args)
        trace += a + " ";
    SCOPED_TRACE(trace);
    const test::ProcessResult r = tool(c.args, input);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.said.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

TEST(ToolTruth, ATextReadersWouldGuessIsRefusedOrNoted) {
    const ToldCase cases[] = {
        // Micro QR cannot say that a byte segment is Shift_JIS: auto refuses, sjis notes.
        {{"--micro", "-t", "grid", "abcﾃ"},
         1,
         "Micro QR has no ECI, and this text needs one: \"ﾃ\" U+FF83 0xC3 goes into a byte "
         "segment"},
        {{"--micro", "--encoding", "sjis", "--info", "-t", "grid", "abcﾃ"},
         0,
         "note: \"ﾃ\" U+FF83 0xC3 is in a byte segment, and Micro QR has no ECI"},
        {{"--micro", "-t", "grid", "アイウ漢字"}, 0, ""},
        // Without --eci an explicit character set leaves the guess to the reader.
        {{"--encoding", "sjis", "--info", "-t", "grid", "abcﾃ"},
         0,
         "note: \"ﾃ\" U+FF83 0xC3 is in a byte segment, and the symbol has no ECI"},
        {{"--encoding", "latin1", "--info", "-t", "grid", "¥100"},
         0,
         "note: \"¥\" U+00A5 0xA5 is in a byte segment, and the symbol has no ECI"},
        {{"--encoding", "sjis", "--eci", "--info", "-t", "grid", "abcﾃ"},
         0,
         "encoding: Shift_JIS, ECI 20"},
        // A pair whose lead byte is one of the user-defined or extension rows is one character.
        {{"--encoding", "sjis", "--info", "-t", "grid", "纊"},
         0,
         "note: \"纊\" U+7E8A 0xFA5C is in a byte segment, and the symbol has no ECI"},
        {{"--encoding", "sjis", "--info", "-t", "grid", "a\uE000"},
         0,
         "note: \"\uE000\" U+E000 0xF040 is in a byte segment, and the symbol has no ECI"},
        // Code page 932 writes U+2014 with the code of U+2015.
        {{"--encoding", "sjis", "--info", "-t", "grid", "a—b"},
         0,
         "note: 0x815C is written for \"—\" U+2014, which code page 932 lacks; readers show "
         "\"―\" U+2015"},
    };
    for (const ToldCase& c : cases)
        expectTold(c);
}

// The "note:" lines of --info, gathered under the symbol of a set whose lines they follow (one
// list when there is no set).
std::vector<std::vector<std::string>> notesBySymbol(const std::string& said) {
    std::vector<std::vector<std::string>> symbols;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("sequence: ", 0) == 0 || symbols.empty()) symbols.emplace_back();
        if (line.rfind("note: ", 0) == 0) symbols.back().push_back(line);
    }
    return symbols;
}

std::string byteSegmentNote(const std::string& character) {
    return "note: " + character +
           " is in a byte segment, and the symbol has no ECI, so readers guess its character "
           "set and may show another character; --eci names it";
}

std::vector<std::string> withoutByteSegmentNotes(std::vector<std::string> notes) {
    std::erase_if(notes, [](const std::string& note) {
        return note.find("is in a byte segment") != std::string::npos;
    });
    return notes;
}

// A set's --info gives the notes of a single symbol's: the one on a byte segment under each
// symbol that has one, and those on the text's characters once, after the last symbol.
TEST(ToolTruth, SplitInfoNotesWhatASingleSymbolsInfoNotes) {
    const std::string tilde =
        "note: 0x8160 is \"～\" U+FF5E in code page 932 but \"〜\" U+301C to readers that "
        "follow JIS";
    const std::string yen =
        "note: 0x5C is \"\\\" U+005C in code page 932 but \"¥\" U+00A5 to readers that follow "
        "JIS";
    const std::string dash =
        "note: 0x815C is written for \"—\" U+2014, which code page 932 lacks; readers show "
        "\"―\" U+2015";
    const struct {
        std::vector<std::string> options;
        std::string text;
        std::vector<std::vector<std::string>> notes;  // of each symbol of the set
    } cases[] = {
        {{"--encoding", "sjis"},
         "ｱｲｳ—～¥100",
         {{byteSegmentNote("\"ｱ\" U+FF71 0xB1")},
          {byteSegmentNote("\"～\" U+FF5E 0x8160")},
          {tilde, yen, dash}}},
        // ECI 20 names the set; the characters' own notes stay.
        {{"--encoding", "sjis", "--eci"}, "ｱｲｳ—～¥100", {{}, {}, {}, {tilde, yen, dash}}},
        {{"--encoding", "latin1"},
         "Grüße aus Köln",
         {{byteSegmentNote("\"ü\" U+00FC 0xFC")}, {}, {byteSegmentNote("\"ö\" U+00F6 0xF6")}}},
        // Auto writes ECI 20 in every symbol once one needs it.
        {{}, "ｱｲｳｴｵｶｷｸｹｺ", {{}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--info", "-t", "grid", "--", c.text});
        SCOPED_TRACE(c.text);
        const test::ProcessResult single = tool(args);
        args.insert(args.begin(), {"--split", "auto", "-v", "1", "-l", "H"});
        const test::ProcessResult set = tool(args);
        ASSERT_EQ(set.exitCode, 0) << set.err;
        ASSERT_EQ(single.exitCode, 0) << single.err;
        EXPECT_EQ(notesBySymbol(set.err), c.notes) << set.err;
        // The text's notes are a single symbol's, byte segments aside.
        EXPECT_EQ(withoutByteSegmentNotes(c.notes.back()),
                  withoutByteSegmentNotes(notesBySymbol(single.err).front()))
            << single.err;
    }
}

// Several pictures go to standard output only where they can follow each other.
TEST(ToolTruth, SplitSendsToStandardOutputOnlyWhatCanFollowItself) {
    const std::string text(600, 'x');
    const ToldCase cases[] = {
        {{"--split", "2", "-t", "svg", text},
         2,
         "--split cannot send several svg pictures to standard output"},
        {{"--split", "2", "-t", "eps", text},
         2,
         "--split cannot send several eps pictures to standard output"},
        {{"--split", "2", "-t", "png", text},
         2,
         "--split cannot send several png pictures to standard output"},
        {{"--split", "2", "-t", "grid", text}, 0, ""},
    };
    for (const ToldCase& c : cases)
        expectTold(c);
}

// --optimize is the shortest stream with auto's ECI 20 counted where it is written.
TEST(ToolTruth, OptimizeCountsTheEciHeaderInItsSearch) {
    const ToldCase cases[] = {
        {{"--optimize", "-v", "1", "--strict-version", "-t", "grid", "123456a漢字漢字漢b"}, 0, ""},
        {{"--optimize", "-v", "1", "--strict-version", "--info", "-t", "grid",
          "123456a漢字漢字漢b"},
         0,
         "data bits: 151 of 152"},
        {{"--optimize", "--info", "-t", "grid", "abcﾃ"},
         0,
         "encoding: Shift_JIS, ECI 20 (auto: readers show every character as typed; ECI 20, "
         "since a byte segment holds Shift_JIS bytes)"},
    };
    for (const ToldCase& c : cases)
        expectTold(c);
}

// TSV names become the file names the user typed, or are refused as not text; a UTF-16 file is
// refused before anything is written.
TEST(ToolTruth, BatchNamesAreTheNamesOrRefused) {
    const struct {
        std::string records;
        std::vector<std::string> options;
        int exitCode;
        std::vector<std::string> files;  // the pictures written
        std::string said;                // on stderr
    } cases[] = {
        {"\x95\x5C\tA\n\x94\x5C\x97\xCD\tB\n", {"--sjis"}, 0, {"能力.png", "表.png"}, ""},
        {"caf\xE9\tA\n\xC0\xAF\tB\nok\tC\n",
         {},
         1,
         {"ok.png"},
         "record 1 (line 1): the record's name is not text"},
        {"a\xE2\x80\xAEgnp\tA\nb\xC2\x9B\tB\n", {}, 0, {"a_gnp.png", "b_.png"}, ""},
        {std::string("\xFF\xFEn\0a\0m\0e\0\t\0A\0\n\0", 16),
         {},
         2,
         {},
         "the records are UTF-16 (they start with its byte-order mark), which tilemark does not "
         "read; save them as UTF-8 text"},
    };
    for (const auto& c : cases) {
        test::ScratchFolder folder;
        const std::string records = folder.file("records.tsv");
        test::writeFile(records, c.records);
        std::filesystem::create_directory(folder.file("out"));
        std::vector<std::string> args = {"--batch", records, "--batch-format",
                                         "tsv",     "-o",    folder.file("out/{name}.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(test::hexBytes(c.records));
        const test::ProcessResult r = tool(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder.file("out")))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
        if (!c.said.empty()) {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
    }
}

// A UTF-16 text is refused with the hint to save it as UTF-8, the same from a pipe as from a
// file, before any record: one line, nothing written.
TEST(ToolTruth, Utf16IsRefusedFromAPipeAsFromAFile) {
    const std::string records =
        "the records are UTF-16 (they start with its byte-order mark), "
        "which tilemark does not read; save them as UTF-8 text";
    const std::string text =
        " is UTF-16 (it starts with its byte-order mark), which tilemark "
        "does not read; save it as UTF-8 text";
    const struct {
        std::vector<std::string> args;  // IN: the UTF-16 file, OUT: an empty folder
        bool onStandardInput;
        int exitCode;
        std::string said;  // IN stands for the file here too
    } cases[] = {
        {{"--batch", "IN", "-o", "OUT/{n}.png"}, false, 2, records},
        {{"--batch", "-", "-o", "OUT/{n}.png"}, true, 2, records},
        {{"--batch", "-", "--batch-format", "tsv", "-o", "OUT/{n}.png"}, true, 2, records},
        {{"-r", "IN", "-o", "OUT/1.png"}, false, 1, "the text in 'IN'" + text},
        {{"-r", "-", "-o", "OUT/1.png"}, true, 1, "the text in standard input" + text},
        {{"-o", "OUT/1.png"}, true, 1, "the text in standard input" + text},
    };
    // "one<TAB>two" in UTF-16, little- and big-endian.
    constexpr char little[] = "\xFF\xFEo\0n\0e\0\t\0t\0w\0o\0\n\0";
    constexpr char big[] = "\xFE\xFF\0o\0n\0e\0\t\0t\0w\0o\0\n";
    const std::string texts[] = {std::string(little, sizeof little - 1),
                                 std::string(big, sizeof big - 1)};
    for (const std::string& utf16 : texts) {
        for (const auto& c : cases) {
            test::ScratchFolder folder;
            const std::string in = folder.file("records.txt"), out = folder.file("out");
            test::writeFile(in, utf16);
            std::filesystem::create_directory(out);
            const auto placed = [&](std::string arg) {
                if (arg == "IN") return in;
                if (arg.starts_with("OUT")) arg.replace(0, 3, out);
                return arg;
            };
            std::vector<std::string> args;
            for (const std::string& a : c.args)
                args.push_back(placed(a));
            std::string said = c.said;
            if (const std::size_t at = said.find("'IN'"); at != std::string::npos)
                said.replace(at + 1, 2, in);
            SCOPED_TRACE(said);
            const test::ProcessResult r = tool(args, c.onStandardInput ? utf16 : "");
            EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
            EXPECT_EQ(r.err, "tilemark: " + said + " and run again\n");
            EXPECT_TRUE(std::filesystem::is_empty(out));
        }
    }
}

// Each message names the cause the user has to act on.
TEST(ToolTruth, MessagesNameTheRealCause) {
    test::ScratchFolder folder;
    test::writeFile(folder.file("bom.txt"), "\xEF\xBB\xBF");
    const ToldCase cases[] = {
        {{"-r", folder.file("bom.txt"), "-t", "grid"},
         1,
         "the text in '" + folder.file("bom.txt") + "' is empty; give -r a file"},
        {{"--split", "3", "-v", "1", "-t", "grid", std::string(3000, 'x')},
         1,
         "does not fit 3 (nor 16) symbols of version 1 at level L"},
        {{"-t", "png", "-o", "/proc/self/status", "HI"},
         3,
         "its folder takes no new files (a file system such as /proc), so it cannot be replaced"},
        {{"--info", "-t", "grid", "a"}, 0, "1. byte, 1 byte, 20 bits"},
        {{"-v", "1", "--strict-version", "-t", "grid", std::string(17, 'a') + "\xC3\xA9"},
         1,
         "the text (19 bytes in UTF-8, ECI 26) is too long for version 1"},
    };
    for (const ToldCase& c : cases)
        expectTold(c);
}

// Sizes that make no valid picture are a usage error, said before anything is read or written:
// for every symbol of the kind at once, else for the symbol the text needs.
TEST(ToolTruth, PictureSizesOutsideTheFormatAreUsageErrors) {
    const std::string limits = ", and PDF pages are 3 to 14,400 pt: give ";
    const struct {
        std::vector<std::string> args;  // -o takes the first file name of the set or batch
        int exitCode;
        std::string said;
    } cases[] = {
        {{"-s", "1", "-d", "10000", "HELLO"},
         2,
         "no QR Code symbol fits a PDF page at -s 1, --margin 4 and -d 10000: at its largest, the "
         "page would be 1.332 pt a side" +
             limits + "a larger -s or a smaller -d\n"},
        {{"-s", "64", "-d", "1", "HELLO"},
         2,
         "no QR Code symbol fits a PDF page at -s 64, --margin 4 and -d 1: at its smallest, the "
         "page would be 133632 pt a side" +
             limits + "a smaller -s or a larger -d\n"},
        {{"--rmqr", "-s", "1", "-d", "1500", "HELLO"},
         2,
         "no rMQR symbol fits a PDF page at -s 1, --margin 2 and -d 1500: at its largest, the "
         "page would be 1.008 pt a side"},
        // Some symbols fit, this text's does not: version 1 is too small, 40 is not.
        {{"-s", "1", "-d", "2000", "HELLO"},
         2,
         "tilemark: the page would be 1.044 pt a side" + limits + "a larger -s or a smaller -d\n"},
        {{"-s", "1", "-d", "2000", "-v", "40", "HELLO"}, 0, ""},
        {{"--micro", "-s", "64", "-d", "5", "HELLO"},
         2,
         "the page would be 15667.2 pt a side" + limits + "a smaller -s or a larger -d"},
        {{"--split", "2", "-s", "1", "-d", "2000", "HELLO"}, 2, "the page would be 1.044 pt"},
        {{"--batch", "-", "-s", "1", "-d", "10000"}, 2, "no QR Code symbol fits a PDF page"},
    };
    for (const auto& c : cases) {
        test::ScratchFolder folder;
        std::vector<std::string> args = {"-t", "pdf", "-o", folder.file("p1.pdf")};
        if (c.args.front() == "--split") args.back() = folder.file("p{i}.pdf");
        if (c.args.front() == "--batch") args.back() = folder.file("p{n}.pdf");
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.said);
        const test::ProcessResult r = tool(args, "one\ntwo\n");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.said.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
        // Nothing is written, not even the first of a set or batch.
        EXPECT_EQ(std::filesystem::exists(folder.file("p1.pdf")), c.exitCode == 0);
    }
}

// A file protected by its attributes is said to be so; no chmod or folder permission helps.
TEST(ToolTruth, ProtectedFilesAreSaidToBeSo) {
    test::ScratchFolder folder;
    const struct {
        const char* attribute;
        const char* said;
    } cases[] = {
        {"i", "the file is immutable (chattr +i); lift it with chattr -i"},
        {"a", "the file is append-only (chattr +a); lift it with chattr -a"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file(std::string("kept-") + c.attribute + ".png");
        test::writeFile(path, "the old picture");
        if (test::runProcess({"chattr", std::string("+") + c.attribute, path}).exitCode != 0)
            GTEST_SKIP() << "chattr +" << c.attribute << " is not allowed here";
        expectTold({{"-t", "png", "-o", path, "HI"}, 3, c.said});
        test::runProcess({"chattr", std::string("-") + c.attribute, path});
        EXPECT_EQ(test::readFile(path), "the old picture");
    }
}

// The examples as the reader sees them: the manual page as man renders it, the README as
// written, run and compared with what the tool does.
TEST(ToolTruth, DocumentedExamplesDoWhatTheySay) {
    test::ScratchFolder folder;
    const test::ProcessResult page =
        test::runProcess({"sh", "-c", "MANWIDTH=200 man -l \"$0\" 2>/dev/null", TILEMARK_MANUAL});
    ASSERT_EQ(page.exitCode, 0);
    const std::size_t at = page.out.find("printf 'A-1001");
    ASSERT_NE(at, std::string::npos) << page.out;
    std::string example = page.out.substr(at, page.out.find('\n', at) - at);
    const test::ProcessResult made =
        test::runProcess({"sh", "-c", "cd \"$0\" && " + example, folder.path()});
    ASSERT_EQ(made.exitCode, 0) << example;
    const test::ProcessResult batch = tool({"--batch", folder.file("items.tsv"), "--batch-format",
                                            "tsv", "-o", folder.file("{name}.png")});
    EXPECT_EQ(batch.exitCode, 0) << example << "\n" << batch.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("A-1002.png"))) << batch.err;

    // The Micro QR version the README and the manual name is the one --info reports.
    const test::ProcessResult info = tool({"--micro", "-l", "M", "--info", "-t", "grid", "AB-123"});
    const std::string version = info.err.substr(9, 2);  // "version: M3 ..."
    ASSERT_EQ(info.err.rfind("version: M", 0), 0u) << info.err;
    const std::string readme = test::readFile(TILEMARK_README);
    const std::string claim = "\"AB-123\"   # Micro QR: ";
    const std::size_t line = readme.find(claim);
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(readme.substr(line + claim.size(), 2), version);
    EXPECT_NE(page.out.find("at level M that holds the text (" + version), std::string::npos);
}

}  // namespace
}  // namespace tilemark
