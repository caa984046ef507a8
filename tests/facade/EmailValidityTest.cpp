#include "facade/TessarinDataBaseWrapper.h"

#include <gtest/gtest.h>

namespace {

struct EmailCase {
    const char* text;
    bool valid;
};

TEST(EmailValidity, FollowsTheSyntaxRules)
{
    const EmailCase cases[] = {
        {"ann@example.com", true},
        {"ann@examplecom", false}, // no "." after the "@"
        {"ann@example.1com", false}, // a digit after the first "." after the "@"
        {"ann@.com", true}, // the "." right after the "@", letters after it
        {"ann@example.com.", false},
        {"ann..lee@example.com", false},
        {"ann@example..com", false},
        {"@example.com", false},
        {"ann@", false},
        {"ann@lee@example.com", false},
        {"ann", false},
        {"", false},
        {"ann lee@example.com", true},
        {"ann-lee_x~y`z\"q@example.com", true},
        {"ann#@example.com", false},
        {"ann@example.c", true},
        {"a.b@c.d", true},
        {"ann@example.c#m", false},
    };
    for (const EmailCase& c : cases)
        EXPECT_EQ(TessarinDataBaseWrapper::checkForEmailValidity(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(EmailValidity, RefusesEveryOneOfTheTwentyFiveCharacters)
{
    const QString refused = QStringLiteral("!#$%^&*()=+{}[]|\\;:'/?>,<");
    ASSERT_EQ(refused.size(), 25);
    for (const QChar c : refused)
        EXPECT_FALSE(TessarinDataBaseWrapper::checkForEmailValidity(QStringLiteral("ann") + c + "@example.com"))
            << qPrintable(QString(c));
}

} // namespace
