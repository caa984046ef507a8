// The tag and script filter of the older editors and the e-mail address rule they share with the facade.
#include "editors/TextChecks.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    const char* name;
    const char* text;
    bool accepted;
};

class TagFilterTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(TagFilterTest, RefusesTagsAndLeavesOtherTextAlone)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(TextChecks::checkForString(text), GetParam().accepted) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, TagFilterTest,
    ::testing::Values(TextCase{"Script", "<script>", false}, TextCase{"EscapedImageInCapitals", "&LT;IMG src=x", false},
        TextCase{"ParagraphInsideText", "x<P>", false}, TextCase{"PreBeginsWithP", "<pre>", false},
        TextCase{"WordBeginningWithP", "a<pass", false}, TextCase{"MetaInLongerWord", "<metal>", false},
        TextCase{"EscapedFrame", "&lt;iframe", false}, TextCase{"LaterOpenerCounts", "3<4 and <div>", false},
        TextCase{"Bold", "<b>", true}, TextCase{"SpaceAfterOpener", "< script", true},
        TextCase{"Comparison", "3<4", true}, TextCase{"LineBreak", "a<br>", true},
        TextCase{"EscapeWithoutSemicolon", "&lt b", true}, TextCase{"Empty", "", true},
        TextCase{"TagNameWithoutOpener", "script", true}),
    [](const ::testing::TestParamInfo<TextCase>& testCase) { return std::string(testCase.param.name); });

TEST(TagFilterPairsTest, EveryOpenerWithEveryNameIsRefusedInAnyCase)
{
    ASSERT_EQ(TextChecks::tagOpeners().size() * TextChecks::refusedTagNames().size(), 40);
    for (const QString& opener : TextChecks::tagOpeners()) {
        for (const QString& name : TextChecks::refusedTagNames()) {
            for (const QString& text : {opener + name, QStringLiteral("text ") + (opener + name).toUpper() + "!"})
                EXPECT_FALSE(TextChecks::checkForString(text)) << text.toStdString();
        }
    }
}

class EmailRuleTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(EmailRuleTest, OneRuleForEveryCaller)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(TessarinDataBaseWrapper::checkForEmailValidity(text), GetParam().accepted) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Addresses, EmailRuleTest,
    ::testing::Values(TextCase{"Plain", "a@b.com", true}, TextCase{"NoDotAfterAt", "a@bcom", false},
        TextCase{"DigitAfterDot", "a@b.1com", false}, TextCase{"FirstDotDecides", "a@b.1c.com", false},
        TextCase{"DotRightAfterAt", "a@.com", true}, TextCase{"TwoDots", "a..b@c.com", false},
        TextCase{"TrailingDot", "a@b.com.", false}, TextCase{"LeadingAt", "@b.com", false},
        TextCase{"TrailingAt", "a@b.com@", false}, TextCase{"TwoAts", "a@@b.com", false},
        TextCase{"Comma", "a,b@c.com", false}, TextCase{"Hash", "a#b@c.com", false},
        TextCase{"Space", "a b@c.com", true}, TextCase{"NonAsciiLetter", "\xC3\xA4@b.com", true}),
    [](const ::testing::TestParamInfo<TextCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
