// The option table against what is written about it elsewhere: the README's option table lists
// the same options in the same order with the same values, and the free-text help of each
// option agrees with its row.
#include "tool/options/option_table.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/support/picture_fixture.h"

namespace tilemark::tool {
namespace {

struct ReadmeRow {
    std::string names;   // "`-l`, `--level`"
    std::string values;  // "`L`, `M`, `Q`, `H`"
};

std::string trimmed(const std::string& s) {
    const std::size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return s.substr(start, s.find_last_not_of(' ') - start + 1);
}

// The rows of the README table that starts with "| Option | Values | Meaning |".
std::vector<ReadmeRow> readmeOptionRows(const std::string& readme) {
    std::vector<ReadmeRow> rows;
    std::istringstream in(readme.substr(readme.find("| Option | Values | Meaning |")));
    std::string line;
    std::getline(in, line);  // the heading
    std::getline(in, line);  // the rule
    while (std::getline(in, line) && line.rfind("| ", 0) == 0) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line.substr(1));
        for (std::string cell; std::getline(cellsIn, cell, '|');)
            cells.push_back(trimmed(cell));
        if (cells.size() >= 2) rows.push_back({cells[0], cells[1]});
    }
    return rows;
}

std::string readmeNames(const OptionSpec& option) {
    std::string names;
    if (option.shortName != 0) names = std::string("`-") + option.shortName + "`, ";
    return names + "`--" + option.longName + "`";
}

// "N|auto" reads "N or auto" in the README, whose cells are split at every '|'.
std::string barsAsOr(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '|' ? std::string(" or ") : std::string(1, c);
    return out;
}

std::string readmeValues(const OptionSpec& option) {
    switch (option.kind) {
        case ValueKind::kNone:
            return "";
        case ValueKind::kNumber:
            return allowedValues(option);
        case ValueKind::kChoice: {
            if (option.valueName != nullptr) return std::string("`") + option.valueName + "`";
            std::string words;
            for (const char* word : option.choices)
                words += (words.empty() ? "`" : ", `") + std::string(word) + "`";
            return words;
        }
        case ValueKind::kText:
            // A file name may be "-"; --split's value is a count or auto, --shard's K/N.
            if (option.id == OptionId::kSplit) return barsAsOr(option.valueName);
            if (option.id == OptionId::kSegment || option.id == OptionId::kAim)
                return std::string("`") + option.valueName + "`";
            if (option.id == OptionId::kShard) return option.valueName;
            return std::string(option.valueName) + " or `-`";
        case ValueKind::kColour:
            return std::string("`") + option.valueName + "`";
    }
    return "?";
}

TEST(OptionTable, ReadmeListsTheSameOptions) {
    const std::vector<ReadmeRow> rows = readmeOptionRows(test::readFile(TILEMARK_README));
    const std::span<const OptionSpec> table = optionTable();
    ASSERT_EQ(rows.size(), table.size()) << "the README's option table has another length";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(table[i].longName);
        EXPECT_EQ(rows[i].names, readmeNames(table[i]));
        EXPECT_EQ(rows[i].values, readmeValues(table[i]));
    }
}

TEST(OptionTable, NamesAreUniqueAndRowsComplete) {
    std::set<std::string> names;
    for (const OptionSpec& option : optionTable()) {
        SCOPED_TRACE(option.longName);
        EXPECT_TRUE(names.insert(std::string("--") + option.longName).second);
        if (option.shortName != 0) {
            EXPECT_TRUE(names.insert(std::string{'-', option.shortName}).second);
        }
        EXPECT_NE(std::string(option.help), "");
        EXPECT_NE(std::string(option.manual), "");
        EXPECT_EQ(option.subject == nullptr, option.kind == ValueKind::kNone);
        if (option.kind == ValueKind::kNumber) {
            EXPECT_LE(option.low, option.high);
            // The free-text help states the range the parser enforces.
            EXPECT_NE(std::string(option.help).find(allowedValues(option)), std::string::npos)
                << option.help;
        }
        if (option.kind == ValueKind::kChoice) {
            EXPECT_FALSE(option.choices.empty());
        }
    }
}

// Messages and the manual are made from the rows.
TEST(OptionTable, MessagesAndManualComeFromTheRows) {
    const OptionSpec& cell = *findLongOption("cell");
    EXPECT_EQ(valueHint(cell), "a number 1..64");
    EXPECT_EQ(optionSynopsis(cell), "-s, --cell N");
    EXPECT_EQ(optionSynopsis(*findLongOption("info")), "    --info");
    EXPECT_EQ(allowedValues(*findShortOption('l')), "L, M, Q or H");
    EXPECT_EQ(findShortOption('x'), nullptr);
    EXPECT_EQ(findLongOption("lev"), nullptr);
    const std::string manual = manualOptionList();
    EXPECT_NE(manual.find(".TP\n\\fB\\-s\\fR, \\fB\\-\\-cell\\fR \\fIN\\fR\nPixels per module"),
              std::string::npos)
        << manual;
    EXPECT_NE(manual.find("Pixels per module, 1 to 64;"), std::string::npos);
    EXPECT_EQ(manual.find("{range}"), std::string::npos);
}

}  // namespace
}  // namespace tilemark::tool
