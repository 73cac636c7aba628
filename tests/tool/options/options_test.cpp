/*
 * Feeds argument lists to parseOptions and checks the ParseResult that comes back, without
 * starting the tool or opening the files named. An accepted list must give the action kEncode and
 * the expected fields in options; a refused one must give kBadUsage and a one-line error. Most
 * tests are tables with one loop, and many of the loops trace the arguments through joined so that
 * a failure names its row. Each call stands alone: nothing is carried from one parse to the next,
 * so rows can be added or moved freely.
 */
#include "tool/options/options.h"

#include <gtest/gtest.h>

namespace tilemark::tool {
namespace {

// The arguments as one line, for the trace of a failed case.
std::string joined(const std::vector<std::string>& args) {
    // Each argument is followed by a space, the last one too, and nothing is quoted. An empty
    // argument therefore shows only as an extra space, and an empty list gives an empty line.
    std::string line;
    for (const std::string& a : args)
        line += a + " ";
    return line;
}

// One accepted command line with the fields it must produce. Each row states all of them, not just
// those its options set, so an option that disturbed another field would fail as well.
struct Accepted {
    std::vector<std::string> args;
    // The level is a number from 0 to 3 in the order L, M, Q, H. Where nothing is given, version
    // is 0 and mask is -1; mask cannot use 0 for that, since 0 is a mask one can ask for. The cell
    // default is 5 and the margin default 4.
    int ecLevel, version, mask, cell, margin;
    PictureType type;
    std::string output;
    // The null pointer also stands for a text that comes from a file: the row with -r in.txt
    // expects no text either, because the parser only records the name.
    const char* text;  // nullptr: standard input
};

// The spellings of each option and their defaults.
TEST(ParseOptions, AcceptsEverySpelling) {
    // A value may follow its option as the next argument, be joined to a short one as in -lq, or
    // come after = in a long one. After -- everything is text, so "-" there means a dash and not
    // standard input. Leading zeros do not count, so twenty digits ending in 7 are still mask 7.
    // The type comes from what follows the last dot of the file name itself, in either case:
    // dir.v2/a.png is PNG, and dir.svg/out names no type.
    const Accepted cases[] = {
        {{}, 0, 0, -1, 5, 4, PictureType::kUtf8, "-", nullptr},
        {{"hello"}, 0, 0, -1, 5, 4, PictureType::kUtf8, "-", "hello"},
        {{"-"}, 0, 0, -1, 5, 4, PictureType::kUtf8, "-", nullptr},
        {{"-l", "H", "-v", "40", "-m", "7", "-s", "64", "--margin", "16", "x"},
         3,
         40,
         7,
         64,
         16,
         PictureType::kUtf8,
         "-",
         "x"},
        {{"-lq", "-v1", "-m0", "-s1", "--margin=0", "x"},
         2,
         1,
         0,
         1,
         0,
         PictureType::kUtf8,
         "-",
         "x"},
        {{"--level=M", "--symbol-version", "9", "--mask=3", "--cell", "2", "x"},
         1,
         9,
         3,
         2,
         4,
         PictureType::kUtf8,
         "-",
         "x"},
        {{"-o", "a.BMP", "x"}, 0, 0, -1, 5, 4, PictureType::kBmp, "a.BMP", "x"},
        {{"--output=dir.v2/a.png", "x"}, 0, 0, -1, 5, 4, PictureType::kPng, "dir.v2/a.png", "x"},
        {{"-o", "a.svg.txt", "-t", "grid", "x"},
         0,
         0,
         -1,
         5,
         4,
         PictureType::kGrid,
         "a.svg.txt",
         "x"},
        {{"-o", "a.PNG", "-t", "png", "x"}, 0, 0, -1, 5, 4, PictureType::kPng, "a.PNG", "x"},
        {{"-t", "ASCII", "-o", "-", "x"}, 0, 0, -1, 5, 4, PictureType::kAscii, "-", "x"},
        {{"-tsvg"}, 0, 0, -1, 5, 4, PictureType::kSvg, "-", nullptr},
        {{"--", "-l"}, 0, 0, -1, 5, 4, PictureType::kUtf8, "-", "-l"},
        {{"--", "-"}, 0, 0, -1, 5, 4, PictureType::kUtf8, "-", "-"},
        {{"-v", "0000000005", "-m", "00000000000000000007", "x"},
         0,
         5,
         7,
         5,
         4,
         PictureType::kUtf8,
         "-",
         "x"},
        {{"-o", "-", "--type", "png", "-"}, 0, 0, -1, 5, 4, PictureType::kPng, "-", nullptr},
        // As in qrencode, a file name that names no type gets a PNG picture.
        {{"-o", "out.jpg", "x"}, 0, 0, -1, 5, 4, PictureType::kPng, "out.jpg", "x"},
        {{"-o", "qrcode", "x"}, 0, 0, -1, 5, 4, PictureType::kPng, "qrcode", "x"},
        {{"-o", "dir.svg/out", "x"}, 0, 0, -1, 5, 4, PictureType::kPng, "dir.svg/out", "x"},
        {{"-o", "out.", "x"}, 0, 0, -1, 5, 4, PictureType::kPng, "out.", "x"},
        {{"-r", "in.txt"}, 0, 0, -1, 5, 4, PictureType::kUtf8, "-", nullptr},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const ParseResult r = parseOptions(c.args);
        // An assertion rather than an expectation, since the options of a refused command line say
        // nothing useful. It ends the whole test at the first such row and prints the parser's own
        // message.
        ASSERT_EQ(r.action, Action::kEncode) << r.error;
        const Options& o = r.options;
        EXPECT_EQ(o.ecLevel, c.ecLevel);
        EXPECT_EQ(o.version, c.version);
        EXPECT_EQ(o.mask, c.mask);
        EXPECT_EQ(o.cell, c.cell);
        EXPECT_EQ(o.margin, c.margin);
        EXPECT_EQ(o.type, c.type);
        EXPECT_EQ(o.output, c.output);
        // Compares whether a text is there before comparing the text. An empty optional and an
        // empty string are different results: the first sends the tool to another source for its
        // text.
        EXPECT_EQ(o.text.has_value(), c.text != nullptr);
        // The expectation above does not stop the test, so both sides are checked again before
        // they are read; otherwise a mismatch would build a string from a null pointer or read an
        // empty optional.
        if (c.text != nullptr && o.text) {
            EXPECT_EQ(*o.text, c.text);
        }
    }
}

TEST(ParseOptions, FlagsAndActions) {
    // The result is assigned anew for each command line below, so the flags set here cannot make a
    // later check pass.
    ParseResult r =
        parseOptions({"--strict-version", "-v", "3", "--sjis", "--info", "--invert", "x"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_TRUE(r.options.strictVersion);
    EXPECT_TRUE(r.options.sjis);
    EXPECT_TRUE(r.options.info);
    EXPECT_TRUE(r.options.invert);
    // The values are spelt in mixed ways on purpose: TSV in capitals after =, and 8 joined to -j.
    // No -t is given, so the type svg must come from the extension of the pattern, just as it does
    // for a single file name.
    r = parseOptions({"--batch", "-", "--batch-format=TSV", "-j8", "-o", "{name}.svg"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_EQ(r.options.batch, "-");
    EXPECT_TRUE(r.options.tsv);
    EXPECT_EQ(r.options.jobs, 8);
    EXPECT_EQ(r.options.type, PictureType::kSvg);
    // What holds when neither --sync nor --shard is given: syncing is on, and the batch is the one
    // shard of one. Shards count from 1, not from 0.
    EXPECT_TRUE(r.options.sync);
    EXPECT_EQ(r.options.shardIndex, 1);
    EXPECT_EQ(r.options.shardCount, 1);
    r = parseOptions({"--batch", "-", "--no-sync", "--shard", "3/8", "-o", "{n}.png"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_FALSE(r.options.sync);
    EXPECT_EQ(r.options.shardIndex, 3);
    EXPECT_EQ(r.options.shardCount, 8);
    // Repeating the same switch is accepted; only --sync together with --no-sync is refused, which
    // the table of refusals covers. The shard 1/1 is the smallest valid one and equals the
    // default.
    r = parseOptions({"--batch", "-", "--sync", "--sync", "--shard=1/1", "-o", "{n}.png"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_TRUE(r.options.sync);
    // Help wins over everything here: it is found after a TEXT, before further options, and even
    // behind -V, so the order of the two does not matter. The version is the action only when no
    // help is asked for.
    EXPECT_EQ(parseOptions({"-h"}).action, Action::kHelp);
    EXPECT_EQ(parseOptions({"x", "--help", "-l", "M"}).action, Action::kHelp);
    EXPECT_EQ(parseOptions({"-V", "-h"}).action, Action::kHelp);
    EXPECT_EQ(parseOptions({"-V"}).action, Action::kVersion);
    EXPECT_EQ(parseOptions({"--version"}).action, Action::kVersion);
}

TEST(ParseOptions, EncodingAndInputFile) {
    // The encoding and the ECI switch are separate fields, so asking for --eci must leave the
    // encoding as it was given. The row with --sjis shows that this switch does not change the
    // encoding either: it stays auto, and sjis is a flag of its own.
    struct Case {
        std::vector<std::string> args;
        TextEncoding encoding;
        bool eci;
        const char* inputFile;  // nullptr: none
    } cases[] = {
        {{"x"}, TextEncoding::kAuto, false, nullptr},
        {{"--encoding", "utf8", "x"}, TextEncoding::kUtf8, false, nullptr},
        {{"--encoding=SJIS", "x"}, TextEncoding::kShiftJis, false, nullptr},
        {{"--encoding", "latin1", "--eci", "x"}, TextEncoding::kLatin1, true, nullptr},
        {{"--encoding", "auto", "--eci", "--sjis"}, TextEncoding::kAuto, true, nullptr},
        {{"-r", "in.txt"}, TextEncoding::kAuto, false, "in.txt"},
        {{"--read-from=-", "--encoding", "utf8"}, TextEncoding::kUtf8, false, "-"},
    };
    for (const Case& c : cases) {
        // Only the first argument is traced, so a row needs at least one; with an empty list this
        // would read past the end.
        SCOPED_TRACE(c.args[0]);
        const ParseResult r = parseOptions(c.args);
        ASSERT_EQ(r.action, Action::kEncode) << r.error;
        EXPECT_EQ(r.options.encoding, c.encoding);
        EXPECT_EQ(r.options.eci, c.eci);
        // Presence is checked first here as well. The name "-" is stored as it stands, so standard
        // input asked for by -r - can be told from no -r at all.
        EXPECT_EQ(r.options.inputFile.has_value(), c.inputFile != nullptr);
        if (c.inputFile != nullptr && r.options.inputFile) {
            EXPECT_EQ(*r.options.inputFile, c.inputFile);
        }
    }
}

// The options of the stream beyond one text: what each stores.
TEST(ParseOptions, StreamOptions) {
    // The name is matched without regard to case. A character set outside the few with an
    // enumerator of their own gives kNamed, and characterSet then points to its entry; the pointer
    // has to be asserted before its ECI, 28 for Big5, is read.
    ParseResult r = parseOptions({"--encoding", "BIG5", "x"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_EQ(r.options.encoding, TextEncoding::kNamed);
    ASSERT_NE(r.options.characterSet, nullptr);
    EXPECT_EQ(r.options.characterSet->eci, 28);

    // The highest designator there is, with leading zeros. One more, 1000000, is in the table of
    // refusals, so the two together fix the limit from both sides.
    r = parseOptions({"--eci-number", "000999999", "x"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_EQ(r.options.eciNumber, 999999);

    // Each --seg adds a segment, kept in the order given. The value is cut at its first colon
    // only: utf-16LE:x:y gives the ECI 33 and the text x:y. The ECI may be a name or a number, and
    // none is stored as -1, which is allowed for the first segment alone.
    r = parseOptions({"--seg", "none:abc", "--seg", "utf-16LE:x:y", "--seg", "170:AB"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    ASSERT_EQ(r.options.segments.size(), 3u);
    EXPECT_EQ(r.options.segments[0].eci, -1);
    EXPECT_EQ(r.options.segments[1].eci, 33);
    EXPECT_EQ(r.options.segments[1].text, "x:y");
    EXPECT_EQ(r.options.segments[2].eci, 170);

    // Two digits are stored as their value, so 07 gives 7, and a letter as its character code plus
    // 100, so Z gives 90 + 100 = 190. The offset keeps letters clear of the range 0 to 99 that the
    // digits use.
    r = parseOptions({"--aim", "07", "x"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_EQ(r.options.aim, 7);
    r = parseOptions({"--aim", "Z", "x"});
    EXPECT_EQ(r.options.aim, 'Z' + 100);

    // All values are at their upper end: the index may equal the count, since parts are numbered
    // from 1, and 255 is the largest parity byte. The three options belong together; the refusals
    // cover each one missing.
    r = parseOptions({"--sa-index", "3", "--sa-count", "3", "--sa-parity", "255", "x"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_EQ(r.options.appendIndex, 3);
    EXPECT_EQ(r.options.appendCount, 3);
    EXPECT_EQ(r.options.appendParity, 255);

    // The word auto, in any case, is stored as -1, which no count can be. A number is stored as it
    // is, and 16 is the most symbols that Structured Append can join.
    r = parseOptions({"--split", "AUTO", "-o", "p{i}.png", "x"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_EQ(r.options.split, -1);
    r = parseOptions({"--split=16", "-o", "p{i}.png", "x"});
    ASSERT_EQ(r.action, Action::kEncode) << r.error;
    EXPECT_EQ(r.options.split, 16);

    // Only the action is checked: --gs1 and --aim each claim the FNC1 mark of the symbol, so they
    // cannot both be given, even with a valid indicator such as 00.
    r = parseOptions({"--gs1", "--aim", "00", "x"});
    EXPECT_EQ(r.action, Action::kBadUsage);
}

// One refused command line. The list is parsed alone, so a row has to contain everything that
// leads to its message: a conflict about --batch, for instance, must also give -o, or the missing
// pattern could be reported in its place.
struct Refused {
    std::vector<std::string> args;
    std::string message;  // a part of the one-line message
};

// Each mistake gets a message that names it and says what is allowed; names never match by
// prefix and values never partly.
TEST(ParseOptions, RefusesWithAMessage) {
    // Number rows sit next to the limits: 0 and 41 for a version, 0 and 65 for a cell, 17 for a
    // margin. 99999999999 is more than a 32-bit int holds and must be refused, not wrapped round.
    // Quoted values are made fit for one line: a newline becomes \n, an escape \x1b, and a
    // direction mark its U+ number. Long values are cut by bytes: a kanji of 3 bytes and 38
    // letters are 41 bytes, of which 40 are shown, followed by three dots.
    const Refused cases[] = {
        {{"--lev", "H"}, "unknown option '--lev'"},
        {{"--symbol", "3"}, "unknown option '--symbol'"},
        {{"--out=a.bmp"}, "unknown option '--out'"},
        {{"--Level", "H"}, "unknown option '--Level'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-hV"}, "unknown option '-hV'"},
        {{"--sjis=yes"}, "option --sjis takes no value"},
        {{"x", "-l"}, "option -l needs a value: L, M, Q or H"},
        {{"--cell"}, "option --cell needs a value: a number 1..64"},
        {{"-l", "X"}, "level 'X' is not allowed; use L, M, Q or H"},
        {{"-l", "LL"}, "level 'LL' is not allowed"},
        {{"-v", "41"}, "symbol version '41' is not allowed; use 1..40"},
        {{"-v", "0"}, "symbol version '0' is not allowed; use 1..40"},
        {{"-v", "+5"}, "symbol version '+5' is not allowed"},
        {{"-v", "5x"}, "symbol version '5x' is not allowed"},
        {{"-v", "99999999999"}, "symbol version '99999999999' is not allowed"},
        {{"-m", "8"}, "mask '8' is not allowed; use 0..7"},
        {{"-m", "-1"}, "mask '-1' is not allowed; use 0..7"},
        {{"-s", "0"}, "cell size '0' is not allowed; use 1..64"},
        {{"-s", "65"}, "cell size '65' is not allowed; use 1..64"},
        {{"--margin", "17"}, "margin '17' is not allowed; use 0..16"},
        {{"-t", "jpg"},
         "picture type 'jpg' is not allowed; use bmp, png, svg, eps, pdf, utf8, ascii or grid"},
        {{"-o", ""}, "the output file name is empty"},
        {{"--encoding", "utf-9", "x"},
         "encoding 'utf-9' is not allowed; use auto, sjis, utf8, latin1, iso-8859-1, "
         "iso-8859-2"},
        {{"--encoding", "iso-8859-12", "x"},
         "gb18030, utf-16le, utf-32be, utf-32le, iso646-inv or binary"},
        {{"--encoding"}, "option --encoding needs a value: auto, sjis, utf8, latin1, iso-8859-1"},
        {{"--eci=3", "x"}, "option --eci takes no value"},
        {{"-r", ""}, "the input file name is empty"},
        {{"-r", "in.txt", "x"}, "both -r 'in.txt' and the TEXT 'x' give the text"},
        {{"x", "--read-from", "in.txt"}, "both -r 'in.txt' and the TEXT 'x'"},
        {{"--sjis", "--encoding", "utf8"},
         "--sjis takes Shift_JIS bytes as they are and cannot go with --encoding utf8"},
        {{"--encoding", "latin1", "--sjis"}, "cannot go with --encoding latin1"},
        {{"one", "two"}, "more than one TEXT argument ('one' and 'two')"},
        {{"-", "two"}, "more than one TEXT argument"},
        {{"line\none", std::string(60, 'x')},
         "('line\\none' and 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...')"},
        {{"a\x1b"
          "[31m\xE2\x80\xAE"
          "b",
          "c"},
         "('a\\x1b[31mU+202Eb' and 'c')"},
        {{"-v", "00000000041"}, "symbol version '00000000041' is not allowed; use 1..40"},
        {{"-v", "000000000000"}, "symbol version '000000000000' is not allowed"},
        {{"--=x"}, "unknown option '--=x'"},
        {{"--", "-", "x"}, "more than one TEXT argument ('-' and 'x')"},
        {{"-o", "a.png", "-t", "svg", "x"},
         "-t svg contradicts the extension of the file name 'a.png' (png); give -t png"},
        {{"-t", "grid", "--output=a.svg", "x"}, "-t grid contradicts the extension"},
        {{"-l", "\xE6\xBC\xA2" + std::string(38, 'x')},
         "level '\xE6\xBC\xA2" + std::string(37, 'x') + "...'"},
        {{"--strict-version", "x"}, "--strict-version needs a symbol version"},
        {{"--invert", "-o", "a.bmp", "x"}, "--invert applies to the types utf8 and ascii only"},
        {{"--batch", "r.txt", "-o", "{n}.png", "x"},
         "--batch reads its texts from 'r.txt'; give no TEXT"},
        {{"--batch", "r.txt", "-o", "{n}.png", "-r", "f"},
         "--batch reads its texts from 'r.txt'; give no -r with it"},
        {{"--batch", "r.txt"}, "--batch needs -o PATTERN"},
        {{"--batch", "", "-o", "{n}.png"}, "the batch file name is empty"},
        {{"-j", "4", "x"}, "-j applies to --batch only"},
        {{"--batch-format", "tsv", "x"}, "--batch-format applies to --batch only"},
        {{"--shard", "1/2", "x"}, "--shard applies to --batch only"},
        {{"--no-sync", "x"}, "--no-sync applies to --batch only"},
        {{"--sync", "x"}, "--sync applies to --batch only"},
        {{"--batch", "r", "-o", "{n}.png", "--sync", "--no-sync"},
         "--sync and --no-sync contradict each other"},
        {{"--batch", "r", "-o", "{n}.png", "--shard", "3/2"},
         "shard '3/2' is not allowed; use K/N with 1 <= K <= N"},
        {{"--batch", "r", "-o", "{n}.png", "--shard", "0/2"}, "shard '0/2' is not allowed"},
        {{"--batch", "r", "-o", "{n}.png", "--shard", "2"}, "shard '2' is not allowed"},
        {{"--batch", "r", "-o", "{n}.png", "--shard", "1/-2"}, "shard '1/-2' is not allowed"},
        {{"--batch", "r", "-o", "{n}.png", "--shard", "1/1000001"},
         "shard '1/1000001' is not allowed"},
        {{"--batch", "r", "-o", "{n}.png", "-j", "0"},
         "number of jobs '0' is not allowed; use 1..1024"},
        {{"--batch", "r", "-o", "{n}.png", "--batch-format", "csv"},
         "batch format 'csv' is not allowed; use text or tsv"},
        {{"--eci-number", "1000000", "x"},
         "ECI designator '1000000' is not allowed; use 0..999999"},
        {{"--eci-number", "26", "--encoding", "big5", "x"},
         "--eci-number cannot go with --encoding big5"},
        {{"--eci-number", "26", "--sjis"}, "--eci-number cannot go with --sjis"},
        {{"--eci-number", "26", "--eci", "x"},
         "--eci-number cannot go with --eci (the bytes are taken as they are)"},
        // The last -v decides which kind of symbol the version names.
        {{"-v", "M2", "-v", "3", "--micro", "x"},
         "symbol version 3 is a QR Code version; give -v M1..M4 with --micro"},
        {{"-v", "R7x43", "-v", "M2", "x"}, "--micro asks for Micro QR and --rmqr for rMQR"},
        {{"--encoding", "gbk", "--eci", "x"},
         "--encoding gbk converts the text and writes ECI 31 always, and cannot go with --eci"},
        {{"--sjis", "--encoding", "big5"}, "cannot go with --encoding big5"},
        {{"--encoding", "GBK", "--split", "2", "x"},
         "--encoding gbk has characters of several bytes, which --split would cut apart"},
        {{"--seg", "26"}, "segment '26' is not allowed; use ECI:TEXT"},
        {{"--seg", "26:"}, "segment '26:' is not allowed"},
        {{"--seg", "klingon:x"}, "has the ECI 'klingon', which is not allowed; use a number"},
        {{"--seg", "1000000:x"}, "has the ECI '1000000'"},
        {{"--seg", "26:a", "--seg", "none:b"}, "only the first --seg may have no ECI"},
        {{"--seg", "26:a", "text"},
         "--seg gives the text and the ECI of each segment and cannot go with a TEXT argument"},
        {{"--seg", "26:a", "-r", "f"}, "cannot go with -r"},
        {{"--seg", "26:a", "--encoding", "utf8"}, "cannot go with --encoding"},
        {{"--seg", "26:a", "--eci"}, "cannot go with --eci"},
        {{"--seg", "26:a", "--sjis"}, "each segment and cannot go with --sjis"},
        {{"--seg", "26:a", "--eci-number", "3"}, "each segment and cannot go with --eci-number"},
        {{"--seg", "26:a", "--gs1"},
         "--seg gives the text and the ECI of each segment and cannot go with --gs1"},
        {{"--seg", "26:a", "--micro"}, "--seg is not available with --micro"},
        {{"--seg", "26:a", "--split", "2"}, "--seg cannot go with --split"},
        {{"--seg", "26:a", "--batch", "f", "-o", "{n}.png"}, "cannot go with --batch"},
        {{"--gs1", "--micro", "(01)1"}, "--gs1 is not available with --micro"},
        {{"--gs1", "--encoding", "latin1", "x"},
         "--gs1 cannot go with --encoding latin1 (GS1 data is ASCII"},
        {{"--gs1", "--eci-number", "3", "x"}, "--gs1 cannot go with --eci-number"},
        {{"--gs1", "--split", "auto", "x"}, "--gs1 cannot go with --split"},
        {{"--aim", "100", "x"}, "AIM application indicator '100' is not allowed; use two digits"},
        {{"--aim", "7", "x"}, "AIM application indicator '7' is not allowed"},
        {{"--aim", "ab", "x"}, "AIM application indicator 'ab' is not allowed"},
        {{"--aim", "01", "--micro", "x"}, "--aim is not available with --micro"},
        {{"--encoding", "iso-8859-5", "--micro", "x"}, "--encoding is not available with --micro"},
        {{"--eci-number", "3", "--micro", "x"}, "--eci-number is not available with --micro"},
        {{"--gs1", "--rmqr", "(01)09501101530003"},
         "--gs1 is not available with --rmqr: this tool makes ECI segments and FNC1 for QR Code "
         "only"},
        {{"--seg", "26:a", "--rmqr"}, "--seg is not available with --rmqr"},
        {{"--sa-index", "1", "--sa-count", "2", "--sa-parity", "0", "--rmqr", "x"},
         "--sa-index is not available with --rmqr: rMQR has no Structured Append"},
        {{"--sa-index", "1", "--sa-count", "2", "x"}, "give --sa-parity as well"},
        {{"--sa-count", "2", "--sa-parity", "0", "x"}, "give --sa-index as well"},
        {{"--sa-index", "1", "--sa-parity", "0", "x"}, "give --sa-count as well"},
        {{"--sa-index", "3", "--sa-count", "2", "--sa-parity", "0", "x"},
         "--sa-index 3 is beyond --sa-count 2; give an index 1..2"},
        {{"--sa-count", "17", "x"}, "Structured Append count '17' is not allowed; use 2..16"},
        {{"--sa-parity", "256", "x"}, "Structured Append parity '256' is not allowed; use 0..255"},
        {{"--sa-index", "1", "--sa-count", "2", "--sa-parity", "0", "--micro", "x"},
         "--sa-index is not available with --micro"},
        {{"--sa-index", "1", "--sa-count", "2", "--sa-parity", "0", "--split", "2", "x"},
         "--sa-index cannot go with --split"},
        {{"--sa-index", "1", "--sa-count", "2", "--batch", "f", "-o", "{n}.png"},
         "--sa-index names one part; with --batch each record is a part, in order"},
        {{"--sa-parity", "0", "--batch", "f", "-o", "{n}.png"},
         "--batch makes the parts of a set with --sa-count N, one a record"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const ParseResult r = parseOptions(c.args);
        // Must come before the message checks: for an accepted command line there would be no
        // error text to look at, and the failure would read as a wrong message instead of a
        // missing refusal.
        ASSERT_EQ(r.action, Action::kBadUsage);
        // The part given in the row may start and end anywhere in the message, so long lists of
        // allowed values are tested by a piece from the front in one row and a piece from the end
        // in another.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        // This is what makes the row with a newline in its TEXT worth having: the message quotes
        // that text, so without escaping it would break into two lines.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(ParseOptions, UsageListsEveryOption) {
    // The text is made once and searched for each long name in turn. These are expectations, so
    // one run reports every name that is not found instead of stopping at the first.
    const std::string usage = usageText();
    for (const char* name : {"--level",
                             "--symbol-version",
                             "--strict-version",
                             "--mask",
                             "--cell",
                             "--margin",
                             "--type",
                             "--output",
                             "--read-from",
                             "--encoding",
                             "--eci",
                             "--sjis",
                             "--info",
                             "--invert",
                             "--fg",
                             "--bg",
                             "--dpi",
                             "--invert-colours",
                             "--help",
                             "--version"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

// --fg, --bg and --dpi in every spelling, the defaults of each form, and the types they go by.
TEST(ParseOptions, ColoursAndResolution) {
    // Holds what the colour options lead to after parsing, not what was typed: dark and light are
    // the final colours of the style, with defaults and inversion already worked in.
    struct Case {
        std::vector<std::string> args;
        PictureType type;
        // Red, green, blue and alpha. Six hexadecimal digits mean an opaque colour, so 1B365d ends
        // in 255; eight give the alpha as well, so ffffff00 is white and fully transparent.
        // Capital and small digits may be mixed.
        Colour dark, light;
        // Zero means that no resolution was asked for; the values accepted run from 1 to 10000,
        // and the table below uses both ends.
        int dotsPerInch;
        bool invertColours;
    };
    // The last two rows show how inversion and explicit colours meet. Alone, --invert-colours
    // swaps the defaults to white on black. With --fg ffff00 the dark colour is the one given,
    // while the light one, not given, keeps the swapped default black. An explicit colour thus
    // replaces its own side and is not itself swapped.
    const Case cases[] = {
        {{"-o", "a.eps", "x"}, PictureType::kEps, kBlack, kWhite, 0, false},
        {{"-o", "A.PDF", "x"}, PictureType::kPdf, kBlack, kWhite, 0, false},
        {{"-t", "EPS", "x"}, PictureType::kEps, kBlack, kWhite, 0, false},
        {{"--fg", "1B365d", "--bg=FFF8E7", "-o", "a.png", "x"},
         PictureType::kPng,
         Colour{0x1b, 0x36, 0x5d, 255},
         Colour{0xff, 0xf8, 0xe7, 255},
         0,
         false},
        {{"--fg=12345678", "--bg", "ffffff00", "-d300", "-o", "a.svg", "x"},
         PictureType::kSvg,
         Colour{0x12, 0x34, 0x56, 0x78},
         Colour{0xff, 0xff, 0xff, 0},
         300,
         false},
        {{"--dpi", "10000", "-t", "bmp", "x"}, PictureType::kBmp, kBlack, kWhite, 10000, false},
        {{"--dpi=1", "-t", "pdf", "x"}, PictureType::kPdf, kBlack, kWhite, 1, false},
        {{"--invert-colours", "-t", "png", "x"}, PictureType::kPng, kWhite, kBlack, 0, true},
        {{"--invert-colours", "--fg", "ffff00", "-o", "a.pdf", "x"},
         PictureType::kPdf,
         Colour{0xff, 0xff, 0, 255},
         kBlack,
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const ParseResult r = parseOptions(c.args);
        ASSERT_EQ(r.action, Action::kEncode) << r.error;
        EXPECT_EQ(r.options.type, c.type);
        EXPECT_EQ(r.options.style.dark, c.dark);
        EXPECT_EQ(r.options.style.light, c.light);
        EXPECT_EQ(r.options.style.dotsPerInch, c.dotsPerInch);
        // The flag is kept beside the style although the colours already reflect it, so it is
        // checked on its own.
        EXPECT_EQ(r.options.invertColours, c.invertColours);
    }
    // A value option at the end of the line names its form in the message, and does so under the
    // spelling that was typed: -d is reported as -d, not as --dpi. The switch further down is the
    // opposite case, which refuses a value given with =.
    EXPECT_NE(parseOptions({"--fg"}).error.find("option --fg needs a value: RRGGBB or RRGGBBAA"),
              std::string::npos);
    EXPECT_NE(parseOptions({"-d"}).error.find("option -d needs a value: a number 1..10000"),
              std::string::npos);
    EXPECT_NE(parseOptions({"--invert-colours=1"}).error.find("takes no value"), std::string::npos);
}

}  // namespace
}  // namespace tilemark::tool
