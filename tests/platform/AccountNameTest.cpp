#include "platform/AccountName.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountName, TheCommentUpToItsFirstCommaOrTheLoginName)
{
    struct Case {
        const char* gecos;
        const char* expected;
    } const cases[] = {
        {"Anna Berg,Room 12,555-1234,", "Anna Berg"},
        {"Anna Berg", "Anna Berg"},
        {"", "anna"},
        {",,,", "anna"},
        {"  ,Room 12", "anna"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullUserNameFrom(c.gecos, "anna"), c.expected) << c.gecos;
    EXPECT_FALSE(fullUserName().isEmpty());
}

} // namespace
