#include "lock/MasterPasswordRule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RuleCase {
    const char* name;
    const char16_t* password;
    bool accepted;
};

class MasterPasswordRuleTable : public ::testing::TestWithParam<RuleCase> { };

TEST_P(MasterPasswordRuleTable, JudgesWholeCharacters)
{
    EXPECT_EQ(MasterPasswordRule::isAcceptable(QString::fromUtf16(GetParam().password)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Rows, MasterPasswordRuleTable,
    ::testing::Values(RuleCase{"RepeatedAscii", u"aaaa", false},
        RuleCase{"RepeatedPrecomposedAccent", u"\u00e9\u00e9", false},
        RuleCase{"RepeatedCombiningAccent", u"e\u0301e\u0301", false},
        RuleCase{"RepeatedEmoji", u"\U0001F600\U0001F600", false}, RuleCase{"OneLetter", u"a", false},
        RuleCase{"OneEmojiOfTwoUnits", u"\U0001F600", false}, RuleCase{"Empty", u"", false},
        RuleCase{"TwoLetters", u"ab", true}, RuleCase{"LettersDifferingByAccent", u"e\u00e9", true},
        RuleCase{"LetterAndCombinedLetter", u"ee\u0301", true}, RuleCase{"EmojiAndLetter", u"\U0001F600a", true}),
    [](const ::testing::TestParamInfo<RuleCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
