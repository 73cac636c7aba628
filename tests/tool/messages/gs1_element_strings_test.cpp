/*
 * Checks how GS1 data typed with bracketed AIs becomes the plain string for the symbol, and how
 * bad input is refused. An accepted string loses its brackets and gains a separator only where a
 * reader could not tell where a value ends. A refused one yields a single-line message that names
 * the AI or the byte at fault. Both tests are tables run through the same function, so a new rule
 * needs only a new row.
 */
#include "tool/messages/gs1_element_strings.h"

#include <gtest/gtest.h>

#include <string>

namespace tilemark::tool {
namespace {

struct Accepted {
    const char* bracketed;
    std::string data;  // GS (0x1D) for FNC1
};

// FNC1 ends only an element string of variable length with another after it.
TEST(Gs1ElementStrings, SeparatorOnlyAfterVariableLengthsBeforeMore) {
    // AI 10 has a variable length: followed by (01) it gets 0x1D, but at the end of the data it
    // gets none. AI 3103 is fixed, so its value runs straight into the next AI. Literals are split
    // after \x1D because a hex escape would also swallow the digits that follow.
    const Accepted cases[] = {
        {"(01)09501101530003", "0109501101530003"},
        {"(01)09501101530003(17)250101(10)AB-123", "01095011015300031725010110AB-123"},
        {"(10)AB-123(01)09501101530003",
         "10AB-123\x1D"
         "0109501101530003"},
        {"(00)106141412345678908(21)A%B",
         "00106141412345678908"
         "21A%B"},
        {"(3103)000189(3922)0299(10)X",
         "3103000189"
         "39220299\x1D"
         "10X"},
        {"(21)X(20)00(99)a",
         "21X\x1D"
         "2000"
         "99a"},
        {"(410)1234567890128(91)!\"%&'*+,-./:;<=>?_",
         "4101234567890128"
         "91!\"%&'*+,-./:;<=>?_"},
        {"(8200)https://example.com", "8200https://example.com"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.bracketed);
        std::string data, error;
        ASSERT_TRUE(gs1ElementStrings(c.bracketed, data, error)) << error;
        EXPECT_EQ(data, c.data);
    }
}

// The message is matched as a substring, so a row may give just the words that matter to it.
struct Refused {
    const char* bracketed;
    const char* message;  // a part of the one-line message
};

TEST(Gs1ElementStrings, RefusesWithTheAiAndTheRule) {
    // Lengths include the AI: 2 digits of AI, 14 of value and the stray x make 17. That row is
    // refused for its length although x is no digit either. Byte positions count from 1 in the
    // typed text with its brackets, so in "(10)A B" the space is byte 6. The digits 0950110153000
    // need the check digit 3, which is why an ending of 4 is wrong. "(11)25O101" has the right
    // length but a letter O among its digits.
    const Refused cases[] = {
        {"", "GS1 data is empty"},
        {"01)09501101530003", "must begin each element string with its AI in brackets"},
        {"(01)09501101530003x(10)A", "AI (01) has 17 characters with its AI; it must have 16"},
        {"(0109501101530003", "has no closing bracket"},
        {"\x1B(01)", "found '\\x1b' at byte 1"},
        {"(\x1B)1", "the AI (\\x1b) is not allowed"},
        {"(10)A\x7F", "AI (10) has the character '\\x7f' at byte 6"},
        {"(1)A", "the AI (1) is not allowed; an AI has 2 to 4 digits"},
        {"(12345)A", "the AI (12345) is not allowed"},
        {"(1A)A", "the AI (1A) is not allowed"},
        {"(10)", "AI (10) has 0 characters; a value has 1 to 90"},
        {"(10)A B",
         "AI (10) has the character ' ' at byte 6, which is not in GS1's 82-character set"},
        {"(10)A\xC3\xA9", "has the character byte 195 at byte 6"},
        {"(01)09501101530004", "AI (01) 09501101530004 has a wrong check digit"},
        {"(02)09501101530004", "AI (02) 09501101530004 has a wrong check digit"},
        {"(00)106141412345678909", "AI (00) 106141412345678909 has a wrong check digit"},
        {"(01)0950110153000", "AI (01) has 15 characters with its AI; it must have 16"},
        {"(17)2501011", "AI (17) has 9 characters with its AI; it must have 8"},
        {"(20)1", "AI (20) has 3 characters with its AI; it must have 4"},
        {"(3103)00018", "AI (3103) has 9 characters with its AI; it must have 10"},
        {"(11)25O101", "AI (11) holds digits only"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.bracketed);
        std::string data, error;
        EXPECT_FALSE(gs1ElementStrings(c.bracketed, data, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Even input with control characters must not break the message into lines.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace tilemark::tool
