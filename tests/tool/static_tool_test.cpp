// The static tool against the packaged one: the same files and messages for the same
// options, its own conversions and --verify helper, and no dynamic loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

struct Runs {
    test::ProcessResult packaged;
    test::ProcessResult alone;
};

// Runs both tools with `args`, where "@" stands for a file in a folder of each tool's own.
Runs runBoth(const std::vector<std::string>& args, const std::string& input = "") {
    Runs runs;
    for (const char* tool : {TILEMARK_TOOL, TILEMARK_STATIC_TOOL}) {
        test::ScratchFolder folder;
        std::vector<std::string> argv{tool};
        std::string written;
        for (const std::string& arg : args) {
            if (arg.starts_with("@")) {
                written = folder.file(arg.substr(1));
                argv.push_back(written);
            } else {
                argv.push_back(arg);
            }
        }
        test::ProcessResult r = test::runProcess(argv, input);
        if (!written.empty() && std::filesystem::exists(written)) r.out = test::readFile(written);
        (tool == std::string(TILEMARK_TOOL) ? runs.packaged : runs.alone) = r;
    }
    return runs;
}

void expectSame(const Runs& runs, const std::string& what) {
    EXPECT_EQ(runs.alone.exitCode, runs.packaged.exitCode) << what << "\n" << runs.alone.err;
    EXPECT_EQ(runs.alone.err, runs.packaged.err) << what;
    EXPECT_TRUE(runs.alone.out == runs.packaged.out) << what << ": the outputs differ";
}

// Every picture type, for texts of each kind the encoder plans differently.
TEST(StaticTool, EveryTypeByteForByteAsThePackagedTool) {
    const char* types[] = {"bmp", "png", "svg", "eps", "pdf", "utf8", "ascii", "grid"};
    const char* texts[] = {"https://example.jp/", "01234567890123", "漢字テスト ｶﾀｶﾅ",
                           "Grüße, café"};
    for (const char* type : types) {
        for (const char* text : texts) {
            const std::string what = std::string(type) + " of \"" + text + "\"";
            const Runs runs = runBoth({"-t", type, "-o", "@picture", text});
            EXPECT_EQ(runs.packaged.exitCode, 0) << what << "\n" << runs.packaged.err;
            EXPECT_FALSE(runs.packaged.out.empty()) << what;
            expectSame(runs, what);
        }
    }
    // Colours with alpha take PNG's palette; --dpi its pHYs chunk.
    expectSame(runBoth({"-t", "png", "--fg", "12345680", "--bg", "ffffff00", "-d", "300", "-o",
                        "@p.png", "colours"}),
               "png in colours");
    expectSame(runBoth({"--micro", "-t", "png", "-o", "@m.png", "12345"}), "Micro QR");
    expectSame(runBoth({"--rmqr", "-t", "png", "-o", "@r.png", "RMQR 7"}), "rMQR");
}

// Each conversion the static tool does without iconv, with --info showing the character set,
// its reasons and the notes on misread characters, and each refusal's message.
TEST(StaticTool, ConversionsAsThePackagedTool) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
    };
    const Case cases[] = {
        {{"--info", "-t", "grid", "ascii only"}, ""},
        {{"--info", "-t", "grid", "漢字とｶﾀｶﾅ、①"}, ""},                  // auto: Shift_JIS
        {{"--info", "-t", "grid", "--encoding", "sjis", "～∥－￢"}, ""},  // code page 932's own
        {{"--info", "-t", "grid", "--encoding", "sjis", "--eci", "表示"}, ""},
        {{"--info", "-t", "grid", "é and 漢"}, ""},  // auto: UTF-8
        {{"--info", "-t", "grid", "--encoding", "utf8", "😀 ok"}, ""},
        {{"--info", "-t", "grid", "--encoding", "latin1", "Grüße"}, ""},
        {{"--info", "-t", "grid", "--encoding", "latin1", "--eci", "ÿ"}, ""},
        {{"--info", "-t", "grid", "--sjis"}, "\x8a\xbf\x8e\x9a\xb6\xc0"},  // Shift_JIS bytes in
        // Pairs led by the user-defined and extension rows, and a lone lead byte.
        {{"--info", "-t", "grid", "--sjis"}, "\xf0\x40\xfa\x5c\xfc\x4b"},
        {{"--info", "-t", "grid", "--sjis"}, "ab\xfc"},
        // The named sets it converts itself, and code page 932 by its IANA name.
        {{"--info", "-t", "grid", "--encoding", "shift_jis", "漢字とｶﾀｶﾅ、①"}, ""},
        {{"--info", "-t", "grid", "--encoding", "iso-8859-1", "Grüße"}, ""},
        {{"--info", "-t", "grid", "--encoding", "us-ascii", "plain"}, ""},
        {{"--info", "-t", "grid", "--encoding", "iso646-inv", "plain"}, ""},
        {{"--info", "-t", "grid", "--encoding", "UTF-16BE", "漢 😀"}, ""},
        {{"--info", "-t", "grid", "--encoding", "utf-16le", "漢 😀"}, ""},
        {{"--info", "-t", "grid", "--encoding", "utf-32be", "漢 😀"}, ""},
        {{"--info", "-t", "grid", "--encoding", "utf-32le", "漢 😀"}, ""},
        {{"--info", "-t", "grid", "--encoding", "utf-8", "漢 😀"}, ""},
        {{"--info", "-t", "grid", "--encoding", "binary", "\xff\x01"}, ""},
        {{"--info", "-t", "grid", "--seg", "3:é", "--seg", "shift_jis:漢字", "--seg", "25:漢"}, ""},
        {{"-t", "grid", "--encoding", "shift_jis", "😀"}, ""},  // no Shift_JIS form
        // Bytes given as they are need no conversion, whatever their set.
        {{"--info", "-t", "grid", "--eci-number", "28"}, "\xa4\xa4\xa4\xe5"},
        {{"-t", "grid", "--encoding", "sjis", "😀"}, ""},  // no Shift_JIS form
        // Written with the code of another character, with a note; a tag character, which
        // would vanish, refused.
        {{"--info", "-t", "grid", "--encoding", "sjis", "¥100 a—b 〜"}, ""},
        {{"-t", "grid", "--encoding", "sjis", "a\xf3\xa0\x80\x81" "b"}, ""},
        {{"--info", "-t", "grid", "--sjis"}, "\xed\x40\x80"},         // a duplicate code; 0x80
        {{"-t", "grid", "--encoding", "sjis", "a\xed\xa0\x80"}, ""},  // a surrogate
        {{"-t", "grid", "--encoding", "latin1", "€"}, ""},            // no Latin-1 form
        {{"-t", "grid", "\xff"}, ""},                                 // not UTF-8
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& arg : c.args)
            what += arg + " ";
        expectSame(runBoth(c.args, c.input), what);
    }
}

// The sets that only iconv converts are refused before anything is read, naming the packaged
// tool, which converts them; --eci-number still writes their ECI before bytes given in them.
TEST(StaticTool, RefusesTheSetsOnlyIconvConverts) {
    const std::string allowed =
        "this static tool converts only iso-8859-1, shift_jis, utf-16be, utf-8, us-ascii, "
        "utf-16le, utf-32be, utf-32le, iso646-inv and binary";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--encoding", "big5", "中文"},
         "--encoding big5 needs the packaged tool (tilemark from the Debian package): " + allowed +
             "; --eci-number 28 writes its ECI before bytes given in big5"},
        {{"--encoding", "ISO-8859-5", "abc"},
         "--encoding iso-8859-5 needs the packaged tool (tilemark from the Debian package): " +
             allowed + "; --eci-number 7 writes its ECI before bytes given in iso-8859-5"},
        {{"--encoding", "windows-1252", "-r", "/nonexistent/never-read"},
         "--encoding windows-1252 needs the packaged tool (tilemark from the Debian package): " +
             allowed + "; --eci-number 23 writes its ECI before bytes given in windows-1252"},
        {{"--seg", "3:abc", "--seg", "gbk:中文"},
         "segment 'gbk:中文' needs the packaged tool (tilemark from the Debian package): " +
             allowed + "; --eci-number 31 writes its ECI before bytes given in gbk"},
        {{"--seg", "30:abc"},
         "segment '30:abc' needs the packaged tool (tilemark from the Debian package): " + allowed +
             "; --eci-number 30 writes its ECI before bytes given in euc-kr"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{TILEMARK_STATIC_TOOL, "-t", "grid"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const test::ProcessResult r = test::runProcess(argv);
        EXPECT_EQ(r.exitCode, 2) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_EQ(r.err, "tilemark: " + c.message + "\n") << c.args[1];
    }
    // Every such set, by name: refused here, converted by the packaged tool.
    for (const char* name :
         {"iso-8859-2",   "iso-8859-3",   "iso-8859-4",   "iso-8859-5",  "iso-8859-6",
          "iso-8859-7",   "iso-8859-8",   "iso-8859-9",   "iso-8859-10", "iso-8859-11",
          "iso-8859-13",  "iso-8859-14",  "iso-8859-15",  "iso-8859-16", "windows-1250",
          "windows-1251", "windows-1252", "windows-1256", "big5",        "gb2312",
          "euc-kr",       "gbk",          "gb18030"}) {
        const Runs runs = runBoth({"--encoding", name, "-t", "grid", "abc"});
        EXPECT_EQ(runs.packaged.exitCode, 0) << name << "\n" << runs.packaged.err;
        EXPECT_EQ(runs.alone.exitCode, 2) << name;
        EXPECT_TRUE(runs.alone.err.starts_with("tilemark: --encoding " + std::string(name) +
                                               " needs the packaged tool"))
            << runs.alone.err;
    }
}

// The static tool reads its pictures back through the helper program beside it, QR Code and
// Micro QR alike, and without the helper refuses --verify, naming it, and works otherwise.
TEST(StaticTool, VerifiesThroughItsHelper) {
    if (!std::filesystem::exists(TILEMARK_VERIFY_HELPER)) GTEST_SKIP() << "built without zxing-cpp";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--verify", "-o", "@a.png", "漢字テスト"},
                                               {"--verify", "-o", "@a.bmp", "https://example.jp/"},
                                               {"--verify", "-o", "@a.svg", "Grüße"},
                                               {"--verify", "--micro", "-o", "@a.png", "12345"}}) {
        const Runs runs = runBoth(args);
        EXPECT_EQ(runs.alone.exitCode, 0) << args[2] << "\n" << runs.alone.err;
        expectSame(runs, args[2]);
    }

    test::ScratchFolder folder;
    const std::string alone = folder.file("tilemark");
    std::filesystem::copy_file(TILEMARK_STATIC_TOOL, alone);
    test::ProcessResult r = test::runProcess({alone, "--verify", "-t", "grid", "x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tilemark: --verify is not available: its helper program " + folder.path() +
                         "/tilemark-verify-helper is not installed (it comes with the portable "
                         "download); leave out --verify\n");
    r = test::runProcess({alone, "-t", "grid", "x"});
    EXPECT_EQ(r.exitCode, 0) << r.err;

    // A helper that finds no symbol makes --verify fail and write nothing.
    std::filesystem::copy_file("/bin/false", folder.file("tilemark-verify-helper"));
    r = test::runProcess({alone, "--verify", "-o", folder.file("b.png"), "x"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("b.png")));
}

// The helper on its own: the symbol's bytes for a picture, nothing for a blank one, and a
// refusal of a malformed header.
TEST(StaticTool, HelperReadsThePictureItIsGiven) {
    if (!std::filesystem::exists(TILEMARK_VERIFY_HELPER)) GTEST_SKIP() << "built without zxing-cpp";
    const std::string blank = "21 21 0\n" + std::string(21 * 21, '\xff');
    test::ProcessResult r = test::runProcess({TILEMARK_VERIFY_HELPER}, blank);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    r = test::runProcess({TILEMARK_VERIFY_HELPER}, "21 x 0\n");
    EXPECT_EQ(r.exitCode, 3);
    r = test::runProcess({TILEMARK_VERIFY_HELPER}, "21 21 0\n" + std::string(20, '\xff'));
    EXPECT_EQ(r.exitCode, 3);
}

// No program interpreter: the kernel starts it with no dynamic loader and no libraries.
TEST(StaticTool, HasNoDynamicLoader) {
    test::ProcessResult r = test::runProcess({"readelf", "-l", "-d", TILEMARK_STATIC_TOOL});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("LOAD"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("INTERP"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NEEDED"), std::string::npos) << r.out;
    r = test::runProcess({"file", "-L", TILEMARK_STATIC_TOOL});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("statically linked"), std::string::npos) << r.out;
}

// With no iconv modules to find, Shift_JIS still converts both ways through the table.
TEST(StaticTool, ConvertsShiftJisWithoutIconvModules) {
    test::ScratchFolder folder;
    // Chosen by auto, and asked for by its IANA name.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--info", "-t", "grid", "漢字とｶﾀｶﾅ、①"},
          std::vector<std::string>{"--info", "-t", "grid", "--encoding", "shift_jis", "漢字"}}) {
        std::vector<std::string> argv{"env", "GCONV_PATH=" + folder.path(), TILEMARK_STATIC_TOOL};
        argv.insert(argv.end(), args.begin(), args.end());
        const test::ProcessResult alone = test::runProcess(argv);
        std::vector<std::string> packaged{TILEMARK_TOOL};
        packaged.insert(packaged.end(), args.begin(), args.end());
        const test::ProcessResult expected = test::runProcess(packaged);
        EXPECT_EQ(alone.exitCode, 0) << alone.err;
        EXPECT_EQ(alone.out, expected.out);
        EXPECT_EQ(alone.err, expected.err);
    }
}

}  // namespace
}  // namespace tilemark
