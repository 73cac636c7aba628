/*
 * Holds one constant table with a row for each command-line option, and turns its rows into
 * lookups, error wording, usage text and the option list of the manual page. The two find
 * functions lead from a name to a row, and the row's kind decides which of its other fields are
 * read: low and high for a number, choices for a choice, hint for a text. allowedValues words
 * those fields for messages, optionSynopsis and choiceLines make pieces of plain usage text, and
 * manualOptionList writes the rows as roff. Nothing changes at run time, so the functions can be
 * called in any order.
 */
#include "tool/options/option_table.h"

#include <array>
#include <iterator>

#include "render/picture_style.h"
#include "tool/messages/character_sets.h"

namespace tilemark::tool {

namespace {

// These are the words shown to the user as well as the choices: the row has no valueName, so the
// synopsis spells them out as "-l, --level L|M|Q|H".
constexpr const char* kLevelNames[] = {"L", "M", "Q", "H"};
// With two words only the last separator of joined is used, so a message lists them as "text or
// tsv".
constexpr const char* kBatchFormatNames[] = {"text", "tsv"};

// Built at compile time by a lambda that is called on the spot. It has to be a named array at
// namespace scope, because the row of --encoding refers to its elements and does not own them. A
// set added to kCharacterSets becomes a choice, and appears in the manual, without a change here.
constexpr auto kEncodingChoices = [] {
    // The size is the sum of both tables, and the two loops fill exactly that many places. That
    // matters because the entries start as null pointers, and a place left null would be undefined
    // behaviour as soon as a std::string was made from it.
    std::array<const char*, std::size(kTextEncodingNames) + std::size(kCharacterSets)> names{};
    std::size_t i = 0;
    // The tool's own names come first and the character sets follow in their table's order. An
    // index below the number of own names therefore belongs to kTextEncodingNames, and a higher
    // one, less that number, to kCharacterSets. The order is also the one in which users see the
    // names.
    for (const char* name : kTextEncodingNames)
        names[i++] = name;
    // The index i runs on from the first loop; starting again at 0 would overwrite the tool's own
    // names.
    for (const CharacterSet& set : kCharacterSets)
        names[i++] = set.name;
    return names;
}();

// clang-format off
constexpr OptionSpec kOptions[] = {
    {.id = OptionId::kLevel, .shortName = 'l', .longName = "level", .kind = ValueKind::kChoice,
     .subject = "error-correction level", .choices = kLevelNames,
     .help = "error-correction level (default L; M with --rmqr)",
     .manual = R"(The error-correction level: L restores 7\ %, M 15\ %, Q 25\ % and H 30\ % of the
codewords. The default is L, and M for rMQR, which has M and H only.)"},
    {.id = OptionId::kVersion, .shortName = 'v', .longName = "symbol-version",
     .kind = ValueKind::kNumber, .subject = "symbol version", .low = 1, .high = 40,
     .valueName = "N",
     .help = "1..40, M1..M4 for Micro QR or R7x43..R17x139 for rMQR;\n"
             "default: the smallest that holds the text",
     .manual = R"(The symbol version, {range} (a symbol of version \fIN\fR has 4\fIN\fR+17 modules a side),
or \fBM1\fR to \fBM4\fR for a Micro QR symbol (which implies \fB\-\-micro\fR), or an rMQR size
such as \fBR13x77\fR (which implies \fB\-\-rmqr\fR).
The default is the smallest version that holds the text. A text that does not fit version
\fIN\fR gets a larger version.)"},
    {.id = OptionId::kStrictVersion, .shortName = 0, .longName = "strict-version",
     .kind = ValueKind::kNone, .subject = nullptr,
     .help = "fail instead of taking a larger version when the text\ndoes not fit N",
     .manual = R"(With \fB\-v\fR: fail with exit status 1 instead of taking a larger version when the text
does not fit.)"},
    {.id = OptionId::kMask, .shortName = 'm', .longName = "mask", .kind = ValueKind::kNumber,
     .subject = "mask", .low = 0, .high = 7, .valueName = "N",
     .help = "mask pattern 0..7 (0..3 with --micro); default: chosen\n"
             "by penalty score (qrencode's -m is the margin; here\nthat is --margin)",
     .manual = R"(The mask pattern, {range} (0 to 3 for Micro QR). The default is the mask with the lowest penalty
score (for Micro QR, the highest score of the Micro QR evaluation).
(qrencode's \fB\-m\fR is the margin; here that is \fB\-\-margin\fR.))"},
    {.id = OptionId::kCell, .shortName = 's', .longName = "cell", .kind = ValueKind::kNumber,
     .subject = "cell size", .low = 1, .high = 64, .valueName = "N",
     .help = "pixels per module, 1..64, default 5; without --dpi,\n"
             "svg counts CSS pixels (1/96 in), eps and pdf points\n"
             "(1/72 in)",
     .manual = R"(Pixels per module, {range}; the default is 5. Without \fB\-\-dpi\fR a pixel is a user unit
(a CSS pixel, 1/96 inch) in SVG pictures and a point (1/72 inch) in EPS and PDF pictures; see
.BR "PRINTED SIZE" .)"},
    {.id = OptionId::kMargin, .shortName = 0, .longName = "margin", .kind = ValueKind::kNumber,
     .subject = "margin", .low = 0, .high = 16, .valueName = "N",
     .help = "light margin in modules, 0..16, default 4\n(2 gives the window's picture)",
     .manual = R"(The light margin on every side, in modules; {range}. The default is 4, the quiet zone that
the standard asks for. \fB\-\-margin 2\fR gives the picture of the Windows program.)"},
    {.id = OptionId::kType, .shortName = 't', .longName = "type", .kind = ValueKind::kChoice,
     .subject = "picture type", .choices = kPictureTypeNames,
     .help = "default: from the -o file's extension; utf8 without -o",
     .manual = R"(What to write; see
.BR "PICTURE TYPES" .
The default is taken from the extension of the \fB\-o\fR file (\fI.bmp\fR, \fI.png\fR,
\fI.svg\fR, \fI.eps\fR, \fI.pdf\fR); a file whose name has none of these extensions gets
\fBpng\fR, as in qrencode; without \fB\-o\fR it is \fButf8\fR.)"},
    {.id = OptionId::kOutput, .shortName = 'o', .longName = "output", .kind = ValueKind::kText,
     .subject = "output file name", .valueName = "FILE",
     .hint = "a file name or - for standard output",
     .help = "\"-\" is standard output (the default); a FILE whose\n"
             "extension names no type gets a png picture",
     .manual = R"(Where to write. \(lq\-\(rq, the default, is standard output. A BMP, PNG or PDF picture is
not sent to a terminal.)"},
    {.id = OptionId::kReadFrom, .shortName = 'r', .longName = "read-from",
     .kind = ValueKind::kText, .subject = "input file name", .valueName = "FILE",
     .hint = "a file name or - for standard input",
     .help = "read the text from FILE as from standard input\n(\"-\" is standard input)",
     .manual = R"(Read the text from \fIFILE\fR instead of \fITEXT\fR, as from standard input: one final
line break is dropped (unless \fB\-\-sjis\fR). \(lq\-\(rq is standard input. A
\fITEXT\fR as well is a usage error.)"},
    {.id = OptionId::kInvert, .shortName = 0, .longName = "invert", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "utf8, ascii: draw the dark modules, for a light terminal\n"
             "(default: draw the light ones, for a dark terminal)",
     .manual = R"(For \fButf8\fR and \fBascii\fR: draw the dark modules, for a light terminal or paper. By
default the light modules are drawn, for a dark terminal.)"},
    {.id = OptionId::kForeground, .shortName = 0, .longName = "fg", .kind = ValueKind::kColour,
     .subject = "foreground colour (--fg)", .valueName = "RRGGBB[AA]",
     .help = "bmp, png, svg, eps, pdf: the dark modules' colour,\n"
             "default 000000; AA is alpha, 00 transparent to ff opaque",
     .manual = R"(For \fBbmp\fR, \fBpng\fR, \fBsvg\fR, \fBeps\fR and \fBpdf\fR: the colour of the dark
modules, six hexadecimal digits of red, green and blue, and optionally two of alpha (00
transparent to ff opaque). The default is 000000, black (ffffff with
\fB\-\-invert\-colours\fR). The dark modules are painted over the light colour; see
.BR COLOURS .)"},
    {.id = OptionId::kBackground, .shortName = 0, .longName = "bg", .kind = ValueKind::kColour,
     .subject = "background colour (--bg)", .valueName = "RRGGBB[AA]",
     .help = "the light modules' and margin's colour, default ffffff;\n"
             "transparent in png, svg, pdf and (alpha 00 only) eps",
     .manual = R"(The colour of the light modules and the margin, as for \fB\-\-fg\fR. The default is
ffffff, white (000000 with \fB\-\-invert\-colours\fR). Alpha 00 leaves the background
transparent in PNG, SVG, EPS and PDF pictures.)"},
    {.id = OptionId::kDpi, .shortName = 'd', .longName = "dpi", .kind = ValueKind::kNumber,
     .subject = "resolution", .low = 1, .high = kMaxDotsPerInch, .valueName = "N",
     .help = "1..10000 pixels per inch: recorded in png and bmp, and\n"
             "the printed size of svg, eps and pdf: a module is cell/N in",
     .manual = R"(The resolution, {range} pixels per inch, for \fBbmp\fR, \fBpng\fR, \fBsvg\fR,
\fBeps\fR and \fBpdf\fR: PNG pictures record it in a pHYs chunk and BMP pictures as
pixels per metre; SVG, EPS and PDF pictures get the printed size that their pixels have at
this resolution, a module being \fB\-\-cell\fR/\fIN\fR inch. Without it, PNG and BMP
pictures record no size.)"},
    {.id = OptionId::kInvertColours, .shortName = 0, .longName = "invert-colours",
     .kind = ValueKind::kNone, .subject = nullptr,
     .help = "a reversed symbol, dark modules lighter than light ones\n"
             "(default ffffff on 000000), for readers that read it",
     .manual = R"(A reversed symbol: the dark modules in the lighter colour, the light modules and the margin
in the darker one (by default white on black). Only some readers read reversed symbols
(zxing-cpp 2 with its \fItryInvert\fR setting and many phone apps do; zbar and zxing-cpp
1.4 do not).)"},
    {.id = OptionId::kEncoding, .shortName = 0, .longName = "encoding",
     .kind = ValueKind::kChoice, .subject = "encoding", .choices = kEncodingChoices,
     .valueName = "NAME",
     .help = "the character set in the symbol; auto (the default):\n"
             "Shift_JIS where readers show every character as typed\n"
             "(with ECI 20 when a byte segment holds Shift_JIS\n"
             "bytes), else UTF-8 with ECI 26; sjis: Shift_JIS as the\n"
             "window writes it; utf8: UTF-8 with ECI 26; latin1:\n"
             "ISO 8859-1; an IANA name (any case) with its ECI:",
     .manual = R"(The character set the text goes into the symbol in; see
.BR "TEXT AND CHARACTER SETS" .
The default is \fBauto\fR.)"},
    {.id = OptionId::kEci, .shortName = 0, .longName = "eci", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "write the ECI header even for the sets readers assume:\n"
             "ECI 3 for latin1, ECI 20 for Shift_JIS",
     .manual = R"(Write the ECI header also for the character sets that readers assume without one: ECI 3
for \fBlatin1\fR, ECI 20 for Shift_JIS. UTF-8 always has its ECI 26.)"},
    {.id = OptionId::kEciNumber, .shortName = 0, .longName = "eci-number",
     .kind = ValueKind::kNumber, .subject = "ECI designator", .low = 0, .high = 999999,
     .valueName = "N",
     .help = "write ECI N (0..999999) before the text's bytes, taken\nas they are",
     .manual = R"(Write the ECI designator \fIN\fR, {range}, before the text, whose bytes go into the symbol
as they are given (no conversion, no UTF-8 check). For a character set that has a name, \fB\-\-encoding\fR
converts the text as well.)"},
    {.id = OptionId::kSegment, .shortName = 0, .longName = "seg", .kind = ValueKind::kText,
     .subject = "segment", .valueName = "ECI:TEXT",
     .hint = "ECI:TEXT, the ECI a number 0..999999 or a name of --encoding",
     .help = "a segment with an ECI of its own, repeated in order\n"
             "(up to 16; no TEXT then): the ECI a number or an IANA\n"
             "name; the text is converted into a set that has one",
     .manual = R"(One segment of the symbol with an ECI of its own; given again, the segments follow each
other in the order given (up to 16), and there is no \fITEXT\fR. \fIECI\fR is a designator
0 to 999999 or a name of \fB\-\-encoding\fR; \fITEXT\fR (UTF-8) is converted into the
character set the designator stands for, or taken as it is for a designator without a
named set and for 899 (binary). Each segment is planned on its own, the segments of its
text in the cheapest modes. \fB\-\-seg 7:Привет \-\-seg 26:こんにちは\fR gives an
ISO 8859-5 segment and a UTF-8 one. The first \fIECI\fR may be \fBnone\fR: no header,
the readers' default character set.)"},
    {.id = OptionId::kGs1, .shortName = 0, .longName = "gs1", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "TEXT is GS1 element strings, (01)09501101530003(10)AB;\n"
             "checked and sent after FNC1 in first position (]Q3)",
     .manual = R"(The text is GS1 element strings in the bracketed form, for example
\fB(01)09501101530003(17)250101(10)AB\-123\fR, sent after FNC1 in first position;
readers report the symbology identifier ]Q3. Each application identifier must have two to
four digits, and each value one to 90 characters of GS1's 82-character set; GTINs (01, 02)
and SSCCs (00) must have their check digit right, and the AIs of predefined length their
length, counted with the AI's digits: 00 (20); 01, 02, 03 (16); 04 (18); 11 to 19 (8); 20
(4); 31 to 36 (10); 41 (16); those of 00 to 02, 11 to 20, 31 to 36 and 41 are digits. A
\(lq(\(rq always begins the next AI. An element string of any other AI that has another after it ends with FNC1, sent
as \(lq%\(rq in the alphanumeric mode and as GS (0x1D) in the byte mode; a literal
\(lq%\(rq goes into the byte mode. GS1 Digital Link URIs (https://id.gs1.org/01/...)
are plain text and need no \fB\-\-gs1\fR.)"},
    {.id = OptionId::kAim, .shortName = 0, .longName = "aim", .kind = ValueKind::kText,
     .subject = "AIM application indicator", .valueName = "N",
     .hint = "two digits 00..99 or one letter a..z or A..Z",
     .help = "FNC1 in second position after the AIM application\n"
             "indicator N, 00..99 or a letter (]Q5)",
     .manual = R"(Send the text after FNC1 in second position and the application indicator \fIN\fR:
two digits 00 to 99, or one letter (an AIM-assigned industry application); readers report
]Q5 and give the indicator before the text.)"},
    {.id = OptionId::kAppendIndex, .shortName = 0, .longName = "sa-index",
     .kind = ValueKind::kNumber, .subject = "Structured Append index", .low = 1, .high = 16,
     .valueName = "I",
     .help = "with --sa-count and --sa-parity: the text is part I\n(1..16) of a set made elsewhere",
     .manual = R"(Make symbol \fII\fR ({range}) of a Structured Append set of \fB\-\-sa\-count\fR
symbols whose other parts are made elsewhere, at another time: the text is this part's,
and the header carries \fB\-\-sa\-parity\fR, the parity of the whole set's text. All
three are needed together.)"},
    {.id = OptionId::kAppendCount, .shortName = 0, .longName = "sa-count",
     .kind = ValueKind::kNumber, .subject = "Structured Append count", .low = 2, .high = 16,
     .valueName = "N",
     .help = "the symbols of that set, 2..16; with --batch the\n"
             "records are the parts, their parity checked",
     .manual = R"(The number of symbols of the set, {range}; see \fB\-\-sa\-index\fR. With
\fB\-\-batch\fR and without \fB\-\-sa\-index\fR, the records are the parts of one set in
order, and there must be that many: the tool reads them all first and works out their parity,
or checks that it is \fB\-\-sa\-parity\fR when that is given, and writes nothing when a part
differs.)"},
    {.id = OptionId::kAppendParity, .shortName = 0, .longName = "sa-parity",
     .kind = ValueKind::kNumber, .subject = "Structured Append parity", .low = 0, .high = 255,
     .valueName = "P",
     .help = "the set's parity, 0..255: the XOR of the bytes of the\n"
             "whole text in its character set",
     .manual = R"(The parity of the set, {range}: the exclusive or of every byte of the whole text in its
character set, as every symbol of the set carries it; see \fB\-\-sa\-index\fR.)"},
    {.id = OptionId::kOptimize, .shortName = 0, .longName = "optimize",
     .kind = ValueKind::kNone, .subject = nullptr,
     .help = "plan the segments for the shortest stream (never longer\n"
             "than the default plan, which is the window's)",
     .manual = R"(Plan the segments for the shortest bit stream: every way of giving each character a mode
it can be sent in is weighed, by dynamic programming, and the one with the fewest bits is
taken. It is never longer than the default plan, the Windows program's, and sometimes
leaves room for a smaller version. Shift_JIS pairs stay whole, as the default plan keeps
them.)"},
    {.id = OptionId::kSjis, .shortName = 0, .longName = "sjis", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "the input is already Shift_JIS bytes, taken unchanged",
     .manual = R"(The input is already Shift_JIS bytes: they are encoded unchanged, also a final line break
on standard input.)"},
    {.id = OptionId::kInfo, .shortName = 0, .longName = "info", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "on stderr: version, level, mask, the character set and\n"
             "why it was chosen, each segment (mode, bytes, bits),\n"
             "data bits used of the capacity, the penalty score of\n"
             "all eight masks, and for each level the smallest\n"
             "version that holds the text and the data bits left",
     .manual = R"(Report on standard error how the symbol was built: its version, level and mask, the
character set with its ECI and why it was chosen, each
segment (mode, bytes, bits), the data bits used of the capacity, the penalty score of all
eight masks, and for each level L, M, Q and H the smallest version that would hold the text
and how many data bits would be left there.)"},
    {.id = OptionId::kVerify, .shortName = 0, .longName = "verify", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "read the picture back with zxing-cpp before writing it\n"
             "and compare its bytes with the text: PNG and BMP from\n"
             "the file's bytes; svg, eps, pdf from a raster of the\n"
             "same grid, colours, cell and margin; on a mismatch or\n"
             "no reading nothing is written (exit 1)",
     .manual = R"(Before anything is written, read the picture back with an independent decoder
(zxing-cpp) and compare its bytes with the text. A PNG or BMP picture is decoded from the
bytes of the file about to be written. SVG, EPS and PDF pictures, which the tool cannot
rasterise, are decoded as a raster of the same grid in the same colours (\fB\-\-fg\fR,
\fB\-\-bg\fR, \fB\-\-invert\-colours\fR) with the same margin and one pixel for each unit
of the cell size; the text types as a raster of the grid, black on white, with their margin.
A translucent colour is seen over white (over black with \fB\-\-invert\-colours\fR). When
the decoder reads other bytes, or nothing, the command fails with exit status 1, says why
where the options explain it (an inverted symbol, which zxing-cpp does not read; colours it
does not tell apart at that cell size; a margin narrower than the quiet zone) and writes
nothing. A
.B tilemark
built without zxing-cpp (Debian package \fIlibzxing-dev\fR) refuses this option with exit
status 2 and says that it is unavailable.)"},
    {.id = OptionId::kMicro, .shortName = 0, .longName = "micro", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "make a Micro QR symbol, M1..M4: level L (M1 detects\n"
             "errors only), M or Q (M4 only); masks 0..3 chosen by\n"
             "the Micro QR rule; margin 2 unless --margin is given",
     .manual = R"(Make a Micro QR symbol (versions M1 to M4, 11 to 17 modules a side, one finder pattern)
instead of a QR Code symbol. The smallest version that allows the level and holds the text
is taken: level L may give M1, which detects errors but corrects none; M2 and M3 allow L and
M; M4 allows L, M and Q. Micro QR has no level H. M1 holds digits only and M2 digits and the
45 alphanumeric characters; M3 and M4 also bytes and Kanji. The segments are planned for the
shortest stream the version allows. The mask (\fB\-m\fR 0 to 3) is chosen by the standard's
Micro QR rule (dark modules on the right and bottom edges). The margin is 2 modules, the
quiet zone of Micro QR, unless \fB\-\-margin\fR is given. Micro QR has no ECI: a text
that needs one (a character without a Shift_JIS form, \fB\-\-encoding utf8\fR or
\fBlatin1\fR, or \fB\-\-eci\fR) is refused. zxing-cpp reads Micro QR; zbar does not.)"},
    {.id = OptionId::kRmqr, .shortName = 0, .longName = "rmqr", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "make an rMQR symbol (rectangular Micro QR), R7x43..\n"
             "R17x139: level M or H (default M), the smallest area\n"
             "that holds the text unless -v Rhxw or --rmqr-height;\n"
             "margin 2 unless --margin is given",
     .manual = R"(Make an rMQR symbol (rectangular Micro QR, ISO/IEC 23941: 7 to 17 modules high, 27 to
139 wide, for narrow labels) instead of a QR Code symbol. Its 32 sizes are named by rows and
columns, \fBR7x43\fR, \fBR7x59\fR, \fBR7x77\fR, \fBR7x99\fR, \fBR7x139\fR, \fBR9x43\fR ...
\fBR9x139\fR, \fBR11x27\fR, \fBR11x43\fR ... \fBR11x139\fR, \fBR13x27\fR, \fBR13x43\fR ...
\fBR13x139\fR, \fBR15x43\fR ... \fBR15x139\fR and \fBR17x43\fR ... \fBR17x139\fR (widths 43,
59, 77, 99 and 139). \fB\-v R13x77\fR asks for one of them (and implies \fB\-\-rmqr\fR); a
text that does not fit it gets the narrowest wider symbol of the same height, unless
\fB\-\-strict\-version\fR. Without \fB\-v\fR the symbol of the smallest area that holds the
text is taken, of two alike the one with fewer rows; \fB\-\-rmqr\-height\fR takes the
narrowest of a height instead. rMQR has the levels M (the default here) and H only, one mask
and no Structured Append; ECI headers and every character set are as for QR Code. The
margin is 2 modules, the quiet zone of rMQR, unless \fB\-\-margin\fR is given; zxing-cpp
2.x reads rMQR with it, and misses some with less. zxing-cpp 1.4 and zbar do not read rMQR,
so \fB\-\-verify\fR is refused with it.)"},
    {.id = OptionId::kRmqrHeight, .shortName = 0, .longName = "rmqr-height",
     .kind = ValueKind::kNumber, .subject = "rMQR height", .low = 7, .high = 17,
     .valueName = "N",
     .help = "rMQR: the narrowest symbol of N rows, 7..17, odd\n"
             "(implies --rmqr)",
     .manual = R"(An rMQR symbol of \fIN\fR rows, 7, 9, 11, 13, 15 or 17: the narrowest of that height that
holds the text. Implies \fB\-\-rmqr\fR; not with \fB\-v\fR, which gives the height itself.)"},
    {.id = OptionId::kSplit, .shortName = 0, .longName = "split", .kind = ValueKind::kText,
     .subject = "symbol count", .valueName = "N|auto", .hint = "auto or a number 2..16",
     .help = "Structured Append: spread the text over N symbols\n"
             "(2..16), or over as few as hold it (auto); -o FILE\n"
             "names them with {i} (1..N, {i:02} zero-padded) and\n"
             "{count}",
     .manual = R"(Structured Append: spread the text over several QR Code symbols that a reader joins again,
each starting with the sequence header (its index, the count and the parity of the whole
text). \fBauto\fR takes as few symbols as hold the text, each no larger than \fB\-v\fR
(version 40 without it); a text that fits one symbol gives one ordinary symbol. A number
\fIN\fR, 2 to 16, gives exactly \fIN\fR symbols. Either way the text is cut between
characters, never inside a double-byte character, and the parts are made as even as the
versions allow: the smallest version that still holds the text in that many symbols is
found and the parts are filled to it in order, so only the last ones may be smaller. Each
symbol takes the smallest version that holds its part, or the version of \fB\-v\fR. The
\fB\-o\fR name must contain \fB{i}\fR, the symbol's number from 1 (\fB{i:02}\fR pads it
with zeros to 2 digits), and may contain \fB{count}\fR; to standard output, text pictures
follow each other with a blank line between them, and the picture files (bmp, png, svg, eps,
pdf), several documents that no viewer opens as one, are refused. With \fB\-\-verify\fR every symbol is
read back before any is written. Every symbol carries the text's ECI header, if any, after
the sequence header; a UTF-8 text is cut only between characters.)"},
    {.id = OptionId::kBatch, .shortName = 0, .longName = "batch", .kind = ValueKind::kText,
     .subject = "batch file name", .valueName = "FILE",
     .hint = "a file of records, one a line, or - for standard input",
     .help = "one picture per line of FILE (\"-\": standard input),\n"
             "each named by the -o PATTERN, with every other option\n"
             "applied to each; see BATCH MODE in tilemark(1)",
     .manual = R"(Make one picture for each line of \fIFILE\fR (\(lq\-\(rq: standard input), named by the
\fB\-o\fR pattern, with every other option applied to each; see
.BR "BATCH MODE" .)"},
    {.id = OptionId::kBatchFormat, .shortName = 0, .longName = "batch-format",
     .kind = ValueKind::kChoice, .subject = "batch format", .choices = kBatchFormatNames,
     .help = "a line is the text (default), or name<TAB>text",
     .manual = R"(With \fBtext\fR (the default) a line is the text; with \fBtsv\fR it is a name, a TAB and
the text, and the name can be used in the file name as \fB{name}\fR.)"},
    {.id = OptionId::kJobs, .shortName = 'j', .longName = "jobs", .kind = ValueKind::kNumber,
     .subject = "number of jobs", .low = 1, .high = 1024, .valueName = "N",
     .help = "with --batch: records made at once, 1..1024;\ndefault: one per processor",
     .manual = R"(With \fB\-\-batch\fR, make \fIN\fR pictures at once, {range}. The default is one per
processor the tool may run on.)"},
    {.id = OptionId::kShard, .shortName = 0, .longName = "shard", .kind = ValueKind::kText,
     .subject = "shard", .valueName = "K/N",
     .hint = "K/N with 1 <= K <= N <= 1000000, for example 2/8",
     .help = "with --batch: only records K, K+N, K+2N, ..., with their\n"
             "numbers and names unchanged (one of N machines' share)",
     .manual = R"(With \fB\-\-batch\fR, make only records \fIK\fR, \fIK\fR+\fIN\fR, \fIK\fR+2\fIN\fR, \&...
(1 \(<= \fIK\fR \(<= \fIN\fR), with their record numbers, lines and names as in a run over
all of them, so that \fIN\fR runs, one for each \fIK\fR, write together the files of one run.
The file names are checked for clashes over all records, as in that one run.)"},
    {.id = OptionId::kSync, .shortName = 0, .longName = "sync", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "with --batch: flush the files to disk before the summary\n(the default)",
     .manual = R"(With \fB\-\-batch\fR, flush the written files to disk once, after the last, before
the summary: a summary that says they were written then also means that they survive a
power cut. This is the default; it costs one flush of the file system a batch.)"},
    {.id = OptionId::kNoSync, .shortName = 0, .longName = "no-sync", .kind = ValueKind::kNone,
     .subject = nullptr,
     .help = "with --batch: leave the flush to the system, as cp does",
     .manual = R"(With \fB\-\-batch\fR, do not flush the files: the system writes them to disk in its own
time, as for \fBcp\fR. Each file is still whole or absent.)"},
    {.id = OptionId::kHelp, .shortName = 'h', .longName = "help", .kind = ValueKind::kNone,
     .subject = nullptr, .help = "this text", .manual = "Show the usage text and exit."},
    {.id = OptionId::kShowVersion, .shortName = 'V', .longName = "version",
     .kind = ValueKind::kNone, .subject = nullptr, .help = "the tool's version",
     .manual = "Show the version of the tool and exit."},
};
// clang-format on

std::string joined(std::span<const char* const> words, const char* between, const char* last) {
    // Puts between between the words and last before the final one: L, M, Q, H with ", " and " or
    // " give "L, M, Q or H". A single word comes back without a separator, and no words give an
    // empty string. A caller that wants the same separator throughout passes it twice, as
    // optionSynopsis does with "|".
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The separator goes before a word, not after it, so none is left over at the end. The
        // first word gets none, and the word whose index plus one equals the count gets last.
        if (i > 0) out += i + 1 == words.size() ? last : between;
        out += words[i];
    }
    return out;
}

// Works on its own copy of the text and replaces the occurrences from left to right. from must not
// be empty: an empty string is found at every position, and the loop would go on inserting without
// end.
std::string replaced(std::string text, std::string_view from, const std::string& to) {
    // The search goes on behind the inserted text, not at it. bold replaces "-" by a backslash and
    // "-", which contains the hyphen again, so a search from the same place would never finish. In
    // "--fg" the hyphen at 0 is replaced, the search resumes at 2, finds the second hyphen there,
    // resumes at 4 and finds no more.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Roff for a literal name: "\fB\-\-level\fR".
std::string bold(std::string_view name) {
    // The doubled backslash is C++ escaping; roff gets a single one.
    std::string roff = "\\fB";
    // In roff a bare hyphen may be set as a typographic hyphen, which cannot be pasted into a
    // shell or found by a search for the option. The escaped form stands for the character that is
    // typed. Hyphens are the only characters escaped here, so a name with a backslash in it would
    // be read as a roff escape.
    roff += replaced(std::string(name), "-", "\\-");
    // Going back to the roman font here lets callers put commas, bars and value names after the
    // result without having them in bold.
    roff += "\\fR";
    return roff;
}

}  // namespace

// The span refers to the constant table itself, so it and pointers to its rows stay valid for the
// whole run. The rows come in the order in which they are written above, which is also the order
// of the manual's list.
std::span<const OptionSpec> optionTable() {
    return kOptions;
}

// The name is given without its leading dashes, as the table stores it. Two rows are easily mixed
// up: "version" finds kShowVersion, which shows the tool's version, while the symbol's version is
// "symbol-version".
const OptionSpec* findLongOption(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        // The whole name has to match, with the same case, so "encod" does not find --encoding,
        // and "eci" and "eci-number" stay apart. The first match wins: a second row with the same
        // long name could never be found.
        if (name == option.longName) return &option;
    }
    // A null pointer means that there is no such option; the caller has to test for it before
    // using the row.
    return nullptr;
}

// The letter's case counts: 'v' is the symbol's version and 'V' the tool's.
const OptionSpec* findShortOption(char name) {
    for (const OptionSpec& option : kOptions) {
        // Rows without a letter hold 0 as their shortName. Without the first test, a NUL passed as
        // the name would match the first of them, --strict-version, instead of finding nothing.
        if (option.shortName != 0 && option.shortName == name) return &option;
    }
    return nullptr;
}

// Breaks the list of choices into lines of at most width characters, for a help text that ends by
// announcing them, as that of --encoding does. Breaks fall only between words. No indentation is
// added, so a caller that indents the lines has to take that off the width first.
std::string choiceLines(const OptionSpec& option, std::size_t width) {
    std::string lines;
    std::string line;
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
        // The comma is part of the word before its length is measured, so a line cannot become one
        // character too long through it. The last choice gets none.
        std::string word = option.choices[i];
        if (i + 1 < option.choices.size()) word += ",";
        // The 1 is the space before the word. With a width of 10, "auto," and "sjis," need 5 + 1 +
        // 5 = 11 characters and go on two lines; with 11 they share one. The test for an empty
        // line lets a word longer than width stand on a line of its own, and keeps a blank line
        // from being written before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines += line + "\n";
            line.clear();
        }
        // The first word of a line gets no space, so continuation lines start at their first
        // letter.
        line += (line.empty() ? "" : " ") + word;
    }
    // The line still being filled has not been added yet. It is returned without a line break, so
    // the caller ends it; with no choices the result is empty.
    return lines + line;
}

// Words the values that an option takes, in the form that suits its kind, without saying which
// option it is. The wording comes from the row's own fields, so a changed bound or a new choice
// shows up here without an edit.
std::string allowedValues(const OptionSpec& option) {
    switch (option.kind) {
        case ValueKind::kNumber:
            // Both ends are included: the cell size gives "1..64".
            return std::to_string(option.low) + ".." + std::to_string(option.high);
        case ValueKind::kChoice:
            return joined(option.choices, ", ", " or ");
        case ValueKind::kText:
            // The hint must not be null for this kind, since it is made into a std::string. A new
            // row of kind kText therefore needs one, as the present ones have.
            return option.hint;
        case ValueKind::kColour:
            // The form of a colour is the same for --fg and --bg, so it stands here and their rows
            // carry no hint.
            return "RRGGBB or RRGGBBAA in hexadecimal, e.g. 1b365d or ffffff00 (transparent)";
        case ValueKind::kNone:
            // The switch names the kinds one by one and has no default, so a compiler that warns
            // about unhandled enumerators points here when a kind is added.
            break;
    }
    // An option without a value has nothing to list, and gets an empty string.
    return "";
}

std::string valueHint(const OptionSpec& option) {
    // Only a bare range needs the words in front: "a number 0..7" for the mask, but "L, M, Q or H"
    // for the level. The parentheses are needed because + binds more tightly than the conditional
    // operator; without them the values would be left out for numbers.
    return (option.kind == ValueKind::kNumber ? "a number " : "") + allowedValues(option);
}

// Gives the left-hand part of a usage line, without a line break or padding, so the caller places
// the help text beside or below it.
std::string optionSynopsis(const OptionSpec& option) {
    // Both forms are three characters wide, which lines up the long names whether or not there is
    // a letter: "-s, --cell N" and "    --margin N" both have their dashes at the same column.
    std::string s = option.shortName != 0 ? std::string{'-', option.shortName, ','} : "   ";
    s += " --";
    s += option.longName;
    // Choices are spelled out unless the row has a valueName. --encoding has one because its list
    // is too long for this place; it shows as "--encoding NAME", and choiceLines can lay out the
    // names separately.
    if (option.kind == ValueKind::kChoice && option.valueName == nullptr) {
        s += ' ';
        s += joined(option.choices, "|", "|");
    } else if (option.kind != ValueKind::kNone) {
        s += " ";
        // For numbers, texts and colours the valueName must be set, because adding a null pointer
        // to a string is undefined. A new row of those kinds needs one even if its hint already
        // explains the value.
        s += option.valueName;
    }
    return s;
}

// Writes a tagged paragraph for each row, in table order: the option's names and value as the tag,
// then the row's manual text. That text is already roff and goes in as it is, apart from the
// {range} mark, so a backslash or a line that starts with a dot in a row has its roff meaning.
std::string manualOptionList() {
    std::string page;
    for (const OptionSpec& option : kOptions) {
        std::string tag;
        // An option without a letter begins directly with its long name; the manual needs no
        // filler, because the tag is not set in columns as in optionSynopsis.
        if (option.shortName != 0) tag = bold(std::string{'-', option.shortName}) + ", ";
        tag += bold(std::string("--") + option.longName);
        // The same condition as in optionSynopsis, so that the usage text and the manual show a
        // value in the same way. A change to one of them belongs in the other too.
        if (option.kind == ValueKind::kChoice && option.valueName == nullptr) {
            std::string words;
            for (const char* word : option.choices) {
                // Each choice is made bold by itself and the bars between them stay roman, since
                // the user types only one of the words. That is why joined, which takes the words
                // as they are, is not used here.
                words += words.empty() ? "" : "|";
                words += bold(word);
            }
            tag += " " + words;
        } else if (option.kind != ValueKind::kNone) {
            // The value's name is set in italics, as the manual texts do when they refer to it, so
            // the N in the tag and the N in the paragraph look alike.
            tag += std::string(" \\fI") + option.valueName + "\\fR";
        }
        // Running text wants "0 to 7" where messages have "0..7", so allowedValues is not used.
        // The string is made for every row, but shows only where the manual text has the mark. The
        // help texts have no such mark and spell out their ranges, so a changed bound has to be
        // changed there by hand.
        const std::string range = std::to_string(option.low) + " to " + std::to_string(option.high);
        // The macro .TP takes the next input line as its tag, so the tag must be one line and
        // follow directly. The line break at the end makes the next .TP start a line, where alone
        // roff recognises it as a request; the manual texts therefore do not end with one. For
        // --cell the mark becomes "Pixels per module, 1 to 64".
        page += ".TP\n" + tag + "\n" + replaced(option.manual, "{range}", range) + "\n";
        // The counterpart of the case above: where the tag shows only the value's name, the
        // choices follow in a sentence after the paragraph. In the present table that applies to
        // --encoding, whose character sets are listed nowhere else in this output.
        if (option.kind == ValueKind::kChoice && option.valueName != nullptr) {
            std::string words;
            for (const char* word : option.choices)
                words += (words.empty() ? "" : ", ") + bold(word);
            // The sentence starts on an input line of its own, but roff fills it into the
            // paragraph before it, as there is no request or blank line between them.
            page += "One of " + words + ".\n";
        }
    }
    return page;
}

}  // namespace tilemark::tool
