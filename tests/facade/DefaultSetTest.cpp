#include "facade/DefaultSet.h"
#include "model/TSNUID.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct BuiltIn {
    const char* name;
    const char* uid;
};

// The built-in entries and the UIDs that every database (and every peer) gives them.
const BuiltIn kBuiltInCategories[] = {{"Business", "0000000000000033"}, {"Personal", "0000000000000034"}};
const BuiltIn kBuiltInTypes[] = {
    {"Identification", "000000000000000A"},
    {"Insurance", "000000000000000B"},
    {"Memberships", "000000000000000C"},
    {"Phone Numbers", "000000000000000D"},
    {"Prescriptions", "000000000000000E"},
    {"Serial Numbers", "000000000000000F"},
    {"Vehicle Info", "0000000000000010"},
    {"Voice Mail", "0000000000000011"},
    {"Web Logins", "0000000000000012"},
};

QVariantMap entryNamed(const QVariantList& entries, const QString& name)
{
    for (const QVariant& entry : entries)
        if (entry.toMap().value(QStringLiteral("Name")).toString() == name)
            return entry.toMap();
    return {};
}

} // namespace

TEST(DefaultSetTest, ResourceHoldsTheBuiltInEntriesUnderTheirFixedUIDs)
{
    const QVariantMap set = DefaultSet::read();
    const QVariantList categories = set.value(DefaultSet::kCategories).toList();
    const QVariantList types = set.value(DefaultSet::kTypes).toList();
    ASSERT_EQ(categories.size(), std::size(kBuiltInCategories));
    ASSERT_EQ(types.size(), std::size(kBuiltInTypes));
    for (const BuiltIn& builtIn : kBuiltInCategories)
        EXPECT_EQ(entryNamed(categories, builtIn.name).value(QStringLiteral("UID")).toString(), builtIn.uid)
            << builtIn.name;
    for (const BuiltIn& builtIn : kBuiltInTypes)
        EXPECT_EQ(entryNamed(types, builtIn.name).value(QStringLiteral("UID")).toString(), builtIn.uid) << builtIn.name;
    EXPECT_EQ(
        entryNamed(types, QStringLiteral("Web Logins")).value(QStringLiteral("UID")).toString(), TSNUID::kWebLoginUID);
}

TEST(DefaultSetTest, EveryTypeDescribesTenFieldsAndAnIcon)
{
    const QVariantList types = DefaultSet::read().value(DefaultSet::kTypes).toList();
    ASSERT_FALSE(types.isEmpty());
    for (const QVariant& value : types) {
        const QVariantMap type = value.toMap();
        const QString name = type.value(QStringLiteral("Name")).toString();
        EXPECT_EQ(type.value(QStringLiteral("IconID")).typeId(), QMetaType::LongLong) << qPrintable(name);
        for (int number = 1; number <= 10; ++number) {
            const QVariantMap field = type.value(QStringLiteral("Field %1").arg(number)).toMap();
            EXPECT_FALSE(field.value(QStringLiteral("Field_Name")).toString().isEmpty())
                << qPrintable(name) << " field " << number;
            EXPECT_EQ(field.value(QStringLiteral("Mask")).typeId(), QMetaType::Bool)
                << qPrintable(name) << " field " << number;
        }
        EXPECT_EQ(type.value(QStringLiteral("Field 10")).toMap().value(QStringLiteral("Field_Name")).toString(),
            QStringLiteral("Date Mod"));
    }
    // The password of a web login is shown masked.
    const QVariantMap webLogins = entryNamed(types, QStringLiteral("Web Logins"));
    EXPECT_EQ(webLogins.value(QStringLiteral("Field 3")).toMap().value(QStringLiteral("Field_Name")).toString(),
        QStringLiteral("Password"));
    EXPECT_TRUE(webLogins.value(QStringLiteral("Field 3")).toMap().value(QStringLiteral("Mask")).toBool());
}

TEST(DefaultSetTest, MissingOrMalformedFileReadsAsEmpty)
{
    QTemporaryDir dir;
    DefaultSet::setPathForTesting(dir.filePath(QStringLiteral("missing.plist")));
    EXPECT_TRUE(DefaultSet::read().isEmpty());

    QFile broken(dir.filePath(QStringLiteral("broken.plist")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<plist><dict><key>Types</key>");
    broken.close();
    DefaultSet::setPathForTesting(broken.fileName());
    EXPECT_TRUE(DefaultSet::read().isEmpty());

    DefaultSet::setPathForTesting(QString());
    EXPECT_FALSE(DefaultSet::read().isEmpty());
}
