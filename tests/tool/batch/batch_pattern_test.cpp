#include "tool/batch/batch_pattern.h"

#include <gtest/gtest.h>

namespace tilemark::tool {
namespace {

struct Named {
    const char* pattern;
    bool tsv;
    PatternNames names;
    long long number, line;
    const char* name;  // sanitised already
    const char* file;
};

TEST(BatchPattern, FillsTheFields) {
    const Named cases[] = {
        {"{n}.png", false, PatternNames::kDistinctByNumber, 7, 9, "", "7.png"},
        {"out/label-{n:05}.png", false, PatternNames::kDistinctByNumber, 7, 9, "",
         "out/label-00007.png"},
        {"{n:03}", false, PatternNames::kDistinctByNumber, 123456, 1, "", "123456"},
        {"l{line:02}-{n}.svg", false, PatternNames::kDistinctByNumber, 3, 4, "", "l04-3.svg"},
        {"{name}.png", true, PatternNames::kCheckedByName, 1, 1, "A-1", "A-1.png"},
        {"{name}_{n}.png", true, PatternNames::kDistinctByNumber, 12, 1, "x1", "x1_12.png"},
        {"{n}-{name}.png", true, PatternNames::kDistinctByNumber, 12, 1, "3", "12-3.png"},
        // name "a1" with record 1 and name "a" with record 11 would both be a11.png, so the
        // whole names are checked
        {"{name}{n}.png", true, PatternNames::kCheckedByName, 11, 1, "a", "a11.png"},
        {"{{n}}-{n}.bmp", false, PatternNames::kDistinctByNumber, 2, 2, "", "{n}-2.bmp"},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.pattern);
        BatchPattern p;
        std::string error;
        ASSERT_TRUE(parseBatchPattern(c.pattern, c.tsv, p, error)) << error;
        EXPECT_EQ(p.names, c.names);
        EXPECT_EQ(expandPattern(p, c.number, c.line, c.name), c.file);
    }
}

// Every pattern under which two records could share a file is refused, with the reason.
TEST(BatchPattern, RefusesPatternsThatCanRepeatANameOrAreMalformed) {
    const struct {
        const char* pattern;
        bool tsv;
        const char* error;  // its start
    } cases[] = {
        {"label.png", false, "the -o pattern would give every record the same file name"},
        {"{{n}}.png", false, "the -o pattern would give every record the same file name"},
        // record 1 on line 12 and record 11 on line 2
        {"{n}{line}.png", false, "the -o pattern has no {n} or {line} kept apart"},
        {"{name}.png", false, "the -o pattern uses {name}, which only --batch-format tsv gives"},
        {"{N}.png", false, "the -o pattern has the unknown field '{N}'"},
        {"{n:5}.png", false, "the -o pattern has the unknown field '{n:5}'"},
        {"{n:00}.png", false, "the -o pattern has the unknown field '{n:00}'"},
        {"{name:03}.png", true, "the -o pattern has the unknown field '{name:03}'"},
        {"{n.png", false, "the -o pattern has the unknown field '{n.png'"},
        {"n}.png", false, "the -o pattern has a '}' that closes nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        BatchPattern p;
        std::string error;
        EXPECT_FALSE(parseBatchPattern(c.pattern, c.tsv, p, error));
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    }
}

TEST(BatchPattern, NamesStayInsideTheFolder) {
    const struct {
        std::string name;
        const char* safe;  // nullptr: refused
    } cases[] = {
        {"A-1001", "A-1001"},
        {"../x", "_._x"},
        {"/etc/x", "_etc_x"},
        {"..", "_."},
        {".", "_"},
        {".hidden", "_hidden"},
        {"a\\b", "a_b"},
        {std::string("a\x01\x7F"
                     "b\r",
                     5),
         "a__b_"},
        {"品番", "品番"},
        {"", nullptr},
        {std::string(201, 'x'), nullptr},
        // What is not text is refused as a text is; what turns text around or is not seen
        // becomes '_'.
        {"caf\xE9", nullptr},
        {"\xC0\xAF", nullptr},
        {"a\xC2\x80"
         "b\xC2\x9B"
         "c",
         "a_b_c"},
        {"abc\xE2\x80\xAEgpj.exe", "abc_gpj.exe"},
        {"\xE2\x81\xA6x\xE2\x80\x8F", "_x_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string safe, error;
        EXPECT_EQ(sanitiseName(c.name, NameEncoding::kUtf8, safe, error), c.safe != nullptr)
            << error;
        if (c.safe != nullptr) {
            EXPECT_EQ(safe, c.safe);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

// A Shift_JIS name is made safe character by character: a trail byte 0x5C is no '\\', and the
// file name is UTF-8.
TEST(BatchPattern, ShiftJisNamesAreSafeByCharacter) {
    const struct {
        std::string name;  // Shift_JIS
        const char* safe;  // UTF-8; nullptr when refused
    } cases[] = {
        {"\x95\x5C", "表"},
        {"\x94\x5C\x97\xCD", "能力"},
        {"\x83\x5C\x83\x74\x83\x67/\\x", "ソフト__x"},
        {"\xB1\xB2", "ｱｲ"},
        {"A\x81", nullptr},  // a lone lead byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.safe != nullptr ? c.safe : "refused");
        std::string safe, error;
        EXPECT_EQ(sanitiseName(c.name, NameEncoding::kShiftJis, safe, error), c.safe != nullptr)
            << error;
        if (c.safe != nullptr) {
            EXPECT_EQ(safe, c.safe);
        }
    }
}

}  // namespace
}  // namespace tilemark::tool
