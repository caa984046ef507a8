#include "sync/SyncDictionaries.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SyncDictionariesTest, NumbersCompareByValueAndNothingElseDoes)
{
    struct EqualityCase {
        const char* name;
        QVariant first;
        QVariant second;
        bool equal;
    };
    const EqualityCase cases[] = {
        {"1 and 1.0", 1, 1.0, true},
        {"1 and true", 1, true, true},
        {"1.0 and true", 1.0, true, true},
        {"0 and false", qint64(0), false, true},
        {"-0.0 and 0", -0.0, 0u, true},
        {"2 and true", 2, true, false},
        {"1.5 and 1", 1.5, 1, false},
        {"1.5 and 1.5f", 1.5, 1.5f, true},
        {"unsigned 64-bit and its double", quint64(1) << 63, 9223372036854775808.0, true},
        {"largest unsigned and -1", std::numeric_limits<quint64>::max(), qint64(-1), false},
        {"-3 and -3.0", -3, -3.0, true},
        {"text 1 and 1", QStringLiteral("1"), 1, false},
        {"text and text", QStringLiteral("a"), QStringLiteral("a"), true},
        {"text and its bytes", QStringLiteral("a"), QByteArray("a"), false},
        {"none and none", QVariant(), QVariant(), true},
        {"none and 0", QVariant(), 0, false},
        {"list and its elements' equals", QVariantList{1, QStringLiteral("x"), QVariantList{true}},
            QVariantList{1.0, QStringLiteral("x"), QVariantList{1}}, true},
        {"lists of other lengths", QVariantList{1}, QVariantList{1, 1}, false},
        {"lists in another order", QVariantList{1, 2}, QVariantList{2, 1}, false},
        {"maps in any key order, nested", QVariantMap{{"a", 1}, {"b", QVariantMap{{"c", QVariantList{0.0}}}}},
            QVariantMap{{"b", QVariantMap{{"c", QVariantList{false}}}}, {"a", true}}, true},
        {"map with a key more", QVariantMap{{"a", 1}}, QVariantMap{{"a", 1}, {"b", 1}}, false},
        {"map with another value", QVariantMap{{"a", 1}}, QVariantMap{{"a", QStringLiteral("1")}}, false},
        {"map and list", QVariantMap{}, QVariantList{}, false},
    };
    for (const EqualityCase& c : cases) {
        EXPECT_EQ(SyncDictionaries::deepEqual(c.first, c.second), c.equal) << c.name;
        EXPECT_EQ(SyncDictionaries::deepEqual(c.second, c.first), c.equal) << c.name << " (reversed)";
    }
}
