#include "model/FilterAdditions.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace FilterAdditions;

TEST(FilterAdditions, SplittingGivesWordsWithoutEmptyOnes)
{
    const struct {
        QString text;
        QStringList expected;
    } cases[] = {
        {"", {}}, {" \t ", {}}, {"\n\n", {}}, {"  one two\tthree  ", {"one", "two", "three"}}, {"a  \t b", {"a", "b"}},
        {QStringLiteral("x\u00a0y"), {"x", "y"}}, // a no-break space separates too
    };
    for (const auto& c : cases)
        EXPECT_EQ(componentsSeparatedByCharactersInSetNoNull(c.text, isSpaceOrTab), c.expected) << c.text.toStdString();
}

class SearchFilter : public ::testing::Test {
protected:
    const QVariantMap record{
        {"Field 1", "Bank of America"},
        {"Field 2", "john smith"},
        {"Field 3", "cafe"},
        {"NoteColumn", QStringLiteral("e\u0301clair recipe")}, // e followed by a combining accent
        {"RecordViewedCounter", 57},
        {"Field 10", QDateTime(QDate(2020, 1, 2), QTime(3, 4), Qt::UTC)},
        {"CustomFields", QVariantMap{{"Label", "hidden words"}}},
        {"Tags", QVariantList{"listed"}},
    };
};

TEST_F(SearchFilter, Table)
{
    const struct {
        QString search;
        bool matches;
    } cases[] = {
        {"", true}, {"   ", true}, // white space only matches everything
        {" \t", true}, {"\n", true}, // a line break is not trimmed, but gives no word
        {"bank america", true}, // both words in one field
        {"america bank", true}, // in any order
        {"bank smith", false}, // words split across fields
        {"BANK", true}, // case is ignored
        {"  bank  ", true}, {QStringLiteral("\u00a0bank\u00a0"), true}, {"ban ank", true}, // words may overlap
        {"bank zebra", false}, {QStringLiteral("caf\u00e9"), false}, // é does not match a plain e
        {"cafe", true}, {QStringLiteral("\u00e9clair"), true}, // precomposed é equals e with a combining accent
        {QStringLiteral("\u00c9CLAIR"), true}, {"eclair", false}, // accents are not folded
        {QStringLiteral("\uff22\uff21\uff2e\uff2b"), false}, // nor widths
        {"57", false}, // numbers are not searched
        {"2020", false}, // nor dates
        {"hidden", false}, // nor nested dictionaries
        {"listed", false}, // nor lists
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsString(record, c.search), c.matches) << c.search.toStdString();
}

TEST_F(SearchFilter, EmptyDictionaryMatchesOnlyAnEmptySearch)
{
    EXPECT_TRUE(containsString(QVariantMap{}, QStringLiteral(" ")));
    EXPECT_FALSE(containsString(QVariantMap{}, QStringLiteral("bank")));
}

} // namespace
