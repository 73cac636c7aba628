// The --help text: a fixed head and tail around the option table's lines.
#include <algorithm>
#include <string>

#include "tool/options/option_table.h"
#include "tool/options/options.h"

namespace tilemark::tool {

namespace {

// Where the help of each option starts; a longer synopsis puts it on the next line.
constexpr std::size_t kHelpColumn = 33;
// Choice lists are given the width left beside the help column, 88 - 33 = 55.
constexpr std::size_t kLineWidth = 88;

std::string buildUsageText() {
    std::string text = R"(Usage: tilemark [OPTIONS] [TEXT]
Encodes TEXT as a QR Code symbol and writes it as a picture.
TEXT is UTF-8. It goes into the symbol as Shift_JIS, so that Kanji use the Kanji mode,
where readers show every character as typed, and otherwise as UTF-8 (see --encoding).
Without TEXT, or with TEXT "-", the text is read from standard input (one final line
break dropped). Put "--" before a TEXT that begins with "-".

)";
    for (const OptionSpec& option : optionTable()) {
        std::string line = "  " + optionSynopsis(option);
        std::string help = option.help;
        // Choices are appended as further lines of the help, so the loop below indents them like
        // the rest.
        if (option.kind == ValueKind::kChoice && option.valueName != nullptr) {
            help += '\n';
            help += choiceLines(option, kLineWidth - kHelpColumn);
        }
        // The <= gives an option with empty help one pass, so its synopsis is still printed. On
        // the last line end is help.size(), and start then moves one past it, which ends the loop.
        for (std::size_t start = 0; start <= help.size();) {
            const std::size_t end = std::min(help.find('\n', start), help.size());
            // At least two spaces must separate synopsis and help: a line of 31 characters still
            // shares its row, one of 32 is written alone. From the second help line on, the line
            // is empty and becomes pure indentation.
            if (line.size() + 2 > kHelpColumn) {
                text += line + "\n";
                line.clear();
            }
            line.resize(kHelpColumn, ' ');
            text += line + help.substr(start, end - start) + "\n";
            line.clear();
            start = end + 1;
        }
    }
    text += R"(
Colours are refused when the light modules are not lighter than the dark ones (darker
with --invert-colours) by a symbol contrast (luminance difference) of at least 40 %.

Exit status: 0 written, 1 the text cannot be encoded or --verify failed,
2 usage error, 3 the output cannot be written. --batch: 0 every record written,
1 any record failed, 2 usage error, 128+N stopped by signal N (Ctrl-C: 130).
-o PATTERN fields: {n} record number, {n:05} zero-padded, {line} input line,
{name} the TSV name made a safe file name; {{ and }} are braces.
See tilemark(1) for the details and examples.
)";
    return text;
}

}  // namespace

const char* usageText() {
    // Built on the first call and kept, so the returned pointer stays valid after the function
    // returns.
    static const std::string text = buildUsageText();
    return text.c_str();
}

}  // namespace tilemark::tool
