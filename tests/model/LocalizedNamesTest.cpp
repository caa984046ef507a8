#include "model/LocalizedNames.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Translates a few keys of the main string table only, as a partial translation would.
class GermanLocalizedNames : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/ = nullptr,
        int /*n*/ = -1) const override
    {
        if (QByteArrayView(context) != LocalizedNames::kTranslationContext)
            return QString();
        const QByteArrayView key(sourceText);
        if (key == "Unfiled")
            return QStringLiteral("Nicht abgelegt");
        if (key == "Field 3")
            return QStringLiteral("Feld 3");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(LocalizedNamesTest, KeysServeWithoutTranslation)
{
    EXPECT_EQ(LocalizedNames::unfiled(), QStringLiteral("Unfiled"));
    EXPECT_EQ(LocalizedNames::webLogins(), QStringLiteral("Web Logins"));
    for (int number = 1; number <= 10; ++number)
        EXPECT_EQ(LocalizedNames::fieldLabel(number), QStringLiteral("Field %1").arg(number));
    EXPECT_TRUE(LocalizedNames::fieldLabel(0).isNull());
    EXPECT_TRUE(LocalizedNames::fieldLabel(11).isNull());
    EXPECT_EQ(LocalizedNames::localizedString(QStringLiteral("Stand alone")), QStringLiteral("Stand alone"));
}

TEST(LocalizedNamesTest, InstalledTranslationIsUsedAndMissingKeysFallBack)
{
    GermanLocalizedNames german;
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    EXPECT_EQ(LocalizedNames::unfiled(), QStringLiteral("Nicht abgelegt"));
    EXPECT_EQ(LocalizedNames::fieldLabel(3), QStringLiteral("Feld 3"));
    EXPECT_EQ(LocalizedNames::localizedString(QStringLiteral("Field 3")), QStringLiteral("Feld 3"));
    EXPECT_EQ(LocalizedNames::fieldLabel(4), QStringLiteral("Field 4"));
    EXPECT_EQ(LocalizedNames::webLogins(), QStringLiteral("Web Logins"));
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(LocalizedNames::unfiled(), QStringLiteral("Unfiled"));
}
