// The keychain import over a keyring in memory: which items are taken and how, the records they become, and what
// an unreadable keyring or a record that cannot be stored leaves behind.

#include "KeychainInstallation.h"

#include "exchange/KeychainImport.h"
#include "exchange/TKKeychainImporter.h"

#include "facade/StoredItemKeys.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "support/FakeSecretStore.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using KeyringItem = FakeSecretStore::KeyringItem;
using Attributes = QMap<QString, QString>;

KeyringItem networkItem(const QString& label, const QString& user, const QString& server, const QByteArray& secret)
{
    Attributes attributes{{TKKeychainImporter::kSchemaAttribute, TKKeychainImporter::kNetworkPasswordSchema},
        {QStringLiteral("protocol"), QStringLiteral("https")}};
    if (!user.isNull())
        attributes.insert(QStringLiteral("user"), user);
    if (!server.isNull())
        attributes.insert(QStringLiteral("server"), server);
    return {label, attributes, secret};
}

KeyringItem genericItem(const QString& label, const Attributes& attributes, const std::optional<QByteArray>& secret)
{
    return {label, attributes, secret};
}

// What one taken item must become: label, account, password.
struct Taken {
    QString name;
    QString username;
    QString password;
};

struct KeyringCase {
    const char* name;
    std::vector<KeyringItem> items;
    std::vector<Taken> taken;
};

constexpr FacadeResult kNotLocated{-100};
const QString kAppSchema = QStringLiteral("org.example.Notes");

std::vector<KeyringCase> keyringCases()
{
    const QString none;
    return {
        // The keyring's own order is kept within each kind; a keyring without generic items still gives its
        // network items.
        {"NetworkItemsWithoutGenericOnes",
            {networkItem("Mail", "anna", "mail.example.org", "m41l"),
                networkItem("Bank", "anna.b", "bank.example.org", "b4nk")},
            {{"Mail", "anna", "m41l"}, {"Bank", "anna.b", "b4nk"}}},
        {"NetworkItemsComeBeforeGenericOnes",
            {genericItem("Notes", {{"service", "notes"}, {"account", "ben"}}, QByteArray("n0tes")),
                networkItem("Mail", "anna", "mail.example.org", "m41l")},
            {{"Mail", "anna", "m41l"}, {"Notes", "ben", "n0tes"}}},
        {"EmptyKeyringGivesEmptyLists", {}, {}},
        // An item without a label keeps its place in all three lists.
        {"NoLabelGivesAnEmptyName",
            {networkItem(none, "anna", "mail.example.org", "first"),
                networkItem("Bank", "ben", "bank.example.org", "second")},
            {{"", "anna", "first"}, {"Bank", "ben", "second"}}},
        {"NetworkItemWithoutServerOrUserIsPassedOver",
            {networkItem("No server", "anna", none, "x"), networkItem("Empty server", "anna", "", "x"),
                networkItem("No user", none, "mail.example.org", "x"), networkItem("Kept", "cy", "a.example.org", "k")},
            {{"Kept", "cy", "k"}}},
        {"SecretThatIsNoUtf8IsPassedOver",
            {networkItem("Latin-1", "anna", "a.example.org", "p\xe4ss"),
                networkItem("Overlong slash", "anna", "a.example.org", "\xc0\xaf"),
                networkItem("Surrogate", "anna", "a.example.org", "\xed\xa0\x80"),
                genericItem("Unreadable", {{"service", "s"}, {"account", "a"}}, std::nullopt),
                networkItem("Accents", "zoë", "a.example.org", "P\xc3\xa4sswort \xe2\x82\xac")},
            {{"Accents", "zoë", "Pässwort €"}}},
        // The account is "account", else "username", else "user"; the service "service", else the schema name.
        {"GenericAccountAndServiceFallbacks",
            {genericItem("By account", {{"service", "s"}, {"account", "a1"}, {"username", "u"}}, QByteArray("1")),
                genericItem("By username", {{"service", "s"}, {"username", "u2"}, {"user", "x"}}, QByteArray("2")),
                genericItem("By user", {{"service", "s"}, {"user", "u3"}}, QByteArray("3")),
                genericItem("By schema", {{"xdg:schema", kAppSchema}, {"account", "a4"}}, QByteArray("4")),
                genericItem("No account", {{"service", "s"}, {"account", ""}}, QByteArray("5")),
                genericItem("No service", {{"account", "a6"}}, QByteArray("6"))},
            {{"By account", "a1", "1"}, {"By username", "u2", "2"}, {"By user", "u3", "3"}, {"By schema", "a4", "4"}}},
    };
}

class KeychainImportFixture : public KeychainInstallation {
protected:
    // Reads the keyring and imports what it gave.
    FacadeResult importKeyring()
    {
        std::optional<QVariantMap> answer = TKKeychainImporter().accessKeychain();
        if (!answer)
            return FacadeResult::BadInput;
        const FacadeResult result = KeychainImport(facade()).importKeyChainDictionary(*answer);
        TKKeychainImporter::wipePasswords(*answer);
        return result;
    }

    int categoriesNamed(const QString& name)
    {
        int count = 0;
        for (const QVariant& category : facade().categories())
            count += category.toMap().value(kItemName).toString() == name ? 1 : 0;
        return count;
    }

    QByteArray databaseBytes()
    {
        FacadeResult located = kNotLocated;
        QFile file(facade().databaseFilePathForUser(facade().getCurrentUser(), &located));
        EXPECT_EQ(located, FacadeResult::Success);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString keychainName() { return LocalizedNames::localizedString(KeychainImport::kKeychainCategoryName); }

    FakeSecretStore m_keyring;
};

class KeychainImportTableTest : public KeychainImportFixture, public ::testing::WithParamInterface<KeyringCase> { };

TEST_P(KeychainImportTableTest, TakesTheItemsThatQualifyAsWebLogins)
{
    const KeyringCase& testCase = GetParam();
    m_keyring.keyringItems = testCase.items;

    std::optional<QVariantMap> answer = TKKeychainImporter().accessKeychain();
    ASSERT_TRUE(answer.has_value());
    const QVariantList usernames = answer->value(TKKeychainImporter::kUsernames).toList();
    const QVariantList passwords = answer->value(TKKeychainImporter::kPasswords).toList();
    const QVariantList names = answer->value(TKKeychainImporter::kNames).toList();
    ASSERT_EQ(usernames.size(), qsizetype(testCase.taken.size()));
    ASSERT_EQ(passwords.size(), usernames.size());
    ASSERT_EQ(names.size(), usernames.size());
    for (std::size_t i = 0; i < testCase.taken.size(); ++i) {
        const auto at = qsizetype(i);
        EXPECT_EQ(names[at].toString(), testCase.taken[i].name) << i;
        EXPECT_EQ(usernames[at].toString(), testCase.taken[i].username) << i;
        EXPECT_EQ(passwords[at].toString(), testCase.taken[i].password) << i;
    }

    ASSERT_EQ(KeychainImport(facade()).importKeyChainDictionary(*answer), FacadeResult::Success);
    TKKeychainImporter::wipePasswords(*answer);
    EXPECT_TRUE(answer->isEmpty());

    // Saved: a new start finds the records, in order, as the lists had them.
    const QVariantList records = restart().mItems();
    ASSERT_EQ(records.size(), qsizetype(testCase.taken.size()));
    for (std::size_t i = 0; i < testCase.taken.size(); ++i) {
        const QVariantMap record = records[qsizetype(i)].toMap();
        EXPECT_EQ(record.value(fieldKey(0)).toString(), testCase.taken[i].name) << i;
        EXPECT_EQ(record.value(fieldKey(1)).toString(), testCase.taken[i].username) << i;
        EXPECT_EQ(record.value(fieldKey(2)).toString(), testCase.taken[i].password) << i;
        for (int field = 3; field < kFieldCount - 1; ++field)
            EXPECT_EQ(record.value(fieldKey(field)).toString(), QString()) << i << " field " << field + 1;
        EXPECT_TRUE(record.value(fieldKey(kFieldCount - 1)).toString().endsWith(QStringLiteral(" +0000"))) << i;
        EXPECT_EQ(record.value(kRecordNote).toString(), QString()) << i;
        EXPECT_EQ(record.value(kItemIconID).toInt(), KeychainImport::kKeychainIconID) << i;
        EXPECT_EQ(record.value(kRecordTypeUID).toString(), TSNUID::kWebLoginUID) << i;
        EXPECT_EQ(record.value(kRecordType).toString(), LocalizedNames::webLogins()) << i;
        EXPECT_EQ(record.value(kRecordCategory).toString(), keychainName()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Keyrings, KeychainImportTableTest, ::testing::ValuesIn(keyringCases()),
    [](const ::testing::TestParamInfo<KeyringCase>& testCase) { return std::string(testCase.param.name); });

using KeychainImportTest = KeychainImportFixture;

TEST_F(KeychainImportTest, TwoImportsGiveTwoCopiesInOneKeychainCategory)
{
    m_keyring.keyringItems = {networkItem("Mail", "anna", "mail.example.org", "m41l"),
        genericItem("Notes", {{"service", "notes"}, {"account", "ben"}}, QByteArray("n0tes"))};
    ASSERT_EQ(importKeyring(), FacadeResult::Success);
    ASSERT_EQ(importKeyring(), FacadeResult::Success);

    QStringList titles;
    QSet<QString> categoryUIDs;
    for (const QVariant& record : restart().mItems()) {
        titles.append(record.toMap().value(fieldKey(0)).toString());
        categoryUIDs.insert(record.toMap().value(kRecordCategoryUID).toString());
    }
    EXPECT_EQ(titles, (QStringList{"Mail", "Notes", "Mail", "Notes"}));
    EXPECT_EQ(categoryUIDs.size(), 1);
    EXPECT_EQ(categoriesNamed(keychainName()), 1);
    // Each copy is a record of its own.
    QSet<QString> uids;
    for (const QVariant& record : facade().mItems())
        uids.insert(record.toMap().value(kItemUID).toString());
    EXPECT_EQ(uids.size(), 4);
}

TEST_F(KeychainImportTest, RenamedWebLoginsTypeSendsTheRecordsToUnfiled)
{
    QVariantMap webLogins;
    ASSERT_EQ(facade().propertiesForType(TSNUID::kWebLoginUID, &webLogins), FacadeResult::Success);
    webLogins.insert(kItemName, QStringLiteral("Sites"));
    ASSERT_EQ(facade().replaceType(webLogins, TSNUID::kWebLoginUID), FacadeResult::Success);
    m_keyring.keyringItems = {networkItem("Mail", "anna", "mail.example.org", "m41l")};

    ASSERT_EQ(importKeyring(), FacadeResult::Success);
    const QVariantList records = facade().mItems();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].toMap().value(kRecordTypeUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(records[0].toMap().value(kRecordType).toString(), LocalizedNames::unfiled());
    EXPECT_EQ(records[0].toMap().value(kRecordCategory).toString(), keychainName());
}

TEST_F(KeychainImportTest, UnreadableKeyringAnswersNoneAndStoresNothing)
{
    m_keyring.keyringItems = {networkItem("Mail", "anna", "mail.example.org", "m41l")};
    m_keyring.reachable = false;
    const QByteArray before = databaseBytes();

    EXPECT_EQ(TKKeychainImporter().accessKeychain(), std::nullopt);
    EXPECT_EQ(facade().numberOfRecords(), 0);
    EXPECT_EQ(categoriesNamed(keychainName()), 0);
    EXPECT_EQ(databaseBytes(), before);
}

// A record that cannot be stored ends the import: the ones before it stay listed but the file is not written, and
// nothing after it is tried.
TEST_F(KeychainImportTest, RecordThatCannotBeStoredEndsTheImportUnsaved)
{
    // The category exists already, so nothing of this import has a reason to save.
    QString categoryUID;
    ASSERT_EQ(facade().findOrAddCategory(keychainName(), &categoryUID), FacadeResult::CategoryCreated);
    const QByteArray before = databaseBytes();
    const QString tooLong(70000, QLatin1Char('x'));
    const QVariantMap answer{{TKKeychainImporter::kUsernames, QVariantList{"anna", "ben", "cy"}},
        {TKKeychainImporter::kPasswords, QVariantList{"first", tooLong, "third"}},
        {TKKeychainImporter::kNames, QVariantList{"Stored", "Too long", "Not tried"}}};

    EXPECT_EQ(KeychainImport(facade()).importKeyChainDictionary(answer), FacadeResult::BadInput);
    const QVariantList listed = facade().mItems();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toMap().value(fieldKey(0)).toString(), QStringLiteral("Stored"));
    EXPECT_EQ(databaseBytes(), before);
}

// Lists of different lengths from a caller: the missing entries are empty texts.
TEST_F(KeychainImportTest, ShorterListsGiveEmptyTexts)
{
    const QVariantMap answer{{TKKeychainImporter::kUsernames, QVariantList{"anna", "ben"}},
        {TKKeychainImporter::kPasswords, QVariantList{"first"}}};
    ASSERT_EQ(KeychainImport(facade()).importKeyChainDictionary(answer), FacadeResult::Success);
    const QVariantList records = facade().mItems();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].toMap().value(fieldKey(1)).toString(), QStringLiteral("ben"));
    EXPECT_EQ(records[1].toMap().value(fieldKey(2)).toString(), QString());
    EXPECT_EQ(records[1].toMap().value(fieldKey(0)).toString(), QString());
}

TEST_F(KeychainImportTest, WipingLeavesOtherHoldersOfAPasswordAlone)
{
    m_keyring.keyringItems = {networkItem("Mail", "anna", "mail.example.org", "m41l")};
    std::optional<QVariantMap> answer = TKKeychainImporter().accessKeychain();
    ASSERT_TRUE(answer.has_value());
    const QString kept = answer->value(TKKeychainImporter::kPasswords).toList().value(0).toString();
    TKKeychainImporter::wipePasswords(*answer);
    EXPECT_TRUE(answer->isEmpty());
    EXPECT_EQ(kept, QStringLiteral("m41l"));
}

} // namespace
