// The manual page and --help describe the same tool (both are made from the option table): the
// same options with the same values in the same order, the same exit statuses, the tool's own
// version; every option they list is one the parser knows, and the page is well-formed roff.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/picture_fixture.h"
#include "tool/options/options.h"

namespace tilemark {
namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A roff line as the reader sees it: fonts dropped, escaped characters as themselves.
std::string plain(std::string line) {
    for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"})
        line = replaceAll(line, font, "");
    line = replaceAll(line, "\\-", "-");
    line = replaceAll(line, "\\(lq", "\"");
    return replaceAll(line, "\\(rq", "\"");
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The tag of each .TP paragraph in the section `heading`, as plain text.
std::vector<std::string> manualTags(const std::string& page, const std::string& heading) {
    std::vector<std::string> tags;
    bool inSection = false;
    const std::vector<std::string> all = lines(page);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].rfind(".SH", 0) == 0) inSection = all[i] == ".SH " + heading;
        if (inSection && all[i] == ".TP" && i + 1 < all.size()) {
            std::string tag = plain(all[i + 1]);
            if (tag.rfind(".B ", 0) == 0) tag = tag.substr(3);
            tags.push_back(tag);
        }
    }
    return tags;
}

// The left column of the option lines of --help: "-l, --level L|M|Q|H", "--sjis".
std::vector<std::string> helpOptions(const std::string& help) {
    std::vector<std::string> options;
    for (const std::string& line : lines(help)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || start < 2 || line[start] != '-') continue;
        const std::size_t end = line.find("  ", start);
        options.push_back(line.substr(start, end == std::string::npos ? end : end - start));
    }
    return options;
}

// The statuses that the "Exit status:" paragraph of --help names.
std::vector<std::string> helpExitStatuses(const std::string& help) {
    const std::size_t start = help.find("Exit status:");
    const std::size_t end = help.find('.', start);
    std::vector<std::string> statuses;
    std::istringstream words(help.substr(start, end - start));
    for (std::string word; words >> word;) {
        if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') statuses.push_back(word);
    }
    return statuses;
}

class ManualPage : public ::testing::Test {
  protected:
    void SetUp() override {
        page_ = test::readFile(TILEMARK_MANUAL);
        ASSERT_FALSE(page_.empty()) << TILEMARK_MANUAL;
        const test::ProcessResult r = test::runProcess({TILEMARK_TOOL, "--help"});
        ASSERT_EQ(r.exitCode, 0);
        help_ = r.out;
    }
    std::string page_;
    std::string help_;
};

TEST_F(ManualPage, ListsTheOptionsOfHelp) {
    const std::vector<std::string> fromHelp = helpOptions(help_);
    ASSERT_GE(fromHelp.size(), 10u) << help_;
    EXPECT_EQ(manualTags(page_, "OPTIONS"), fromHelp);
}

TEST_F(ManualPage, ListsTheExitStatusesOfHelp) {
    const std::vector<std::string> fromHelp = helpExitStatuses(help_);
    EXPECT_EQ(fromHelp, (std::vector<std::string>{"0", "1", "2", "3"})) << help_;
    EXPECT_EQ(manualTags(page_, "\"EXIT STATUS\""), fromHelp);
}

// Each listed name is known to the parser, and takes a value exactly when a value is shown.
TEST_F(ManualPage, OptionsAreThoseOfTheParser) {
    for (const std::string& synopsis : helpOptions(help_)) {
        SCOPED_TRACE(synopsis);
        std::istringstream words(synopsis);
        std::vector<std::string> names;
        bool takesValue = false;
        for (std::string word; words >> word;) {
            if (word[0] == '-') {
                names.push_back(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
            } else {
                takesValue = true;
            }
        }
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) {
            const tool::ParseResult bare = tool::parseOptions({name});
            EXPECT_EQ(bare.error.find("unknown option"), std::string::npos) << bare.error;
            EXPECT_EQ(bare.error.find("needs a value") != std::string::npos, takesValue)
                << name << ": " << bare.error;
        }
    }
}

TEST_F(ManualPage, CarriesTheToolsVersion) {
    const test::ProcessResult r = test::runProcess({TILEMARK_TOOL, "--version"});
    ASSERT_EQ(r.out.rfind("tilemark ", 0), 0u) << r.out;
    const std::string version = r.out.substr(9, r.out.size() - 10);
    EXPECT_NE(page_.find("\n.TH TILEMARK 1 \"\" \"tilemark " + version + "\""), std::string::npos);
    EXPECT_EQ(page_.find('@'), std::string::npos) << "an unfilled placeholder";
}

TEST_F(ManualPage, FormatsWithoutWarnings) {
    const test::ProcessResult r =
        test::runProcess({"groff", "-k", "-man", "-ww", "-z", "-Tutf8", TILEMARK_MANUAL});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tilemark
