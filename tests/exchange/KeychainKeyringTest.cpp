// The keychain import against a real keyring. These run only through tests/platform/run_with_keyring.sh, which
// starts a private session bus with an unlocked throwaway keyring (mode "keyring") or takes the session bus away
// (mode "no-bus"); run directly, against the keyring of the person running them, they skip.

#include "KeychainInstallation.h"

#include "exchange/KeychainImport.h"
#include "exchange/TKKeychainImporter.h"

#include "facade/StoredItemKeys.h"
#include "model/TSNUID.h"

#include <libsecret/secret.h>

#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <tuple>

namespace {

bool inMode(const char* mode)
{
    return qEnvironmentVariable("TD_SECRET_SERVICE_TEST") == QLatin1String(mode);
}

using Entry = std::tuple<QString, QString, QString>; // name, account, password

class KeychainKeyringTest : public KeychainInstallation {
protected:
    // Stores an item with exactly these attributes (the schema name among them, as other programs write it).
    static void storeItem(
        const char* label, std::initializer_list<std::pair<const char*, const char*>> attributes, const char* secret)
    {
        GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        for (const auto& [name, value] : attributes)
            g_hash_table_insert(table, g_strdup(name), g_strdup(value));
        SecretValue* value = secret_value_new(secret, -1, "text/plain");
        GError* error = nullptr;
        const gboolean stored = secret_service_store_sync(
            nullptr, nullptr, table, SECRET_COLLECTION_DEFAULT, label, value, nullptr, &error);
        secret_value_unref(value);
        g_hash_table_unref(table);
        const std::string message = error ? error->message : "";
        if (error)
            g_error_free(error);
        ASSERT_TRUE(stored) << message;
    }

    // The answer's entries from `first`, up to `count` of them, in no particular order.
    static std::set<Entry> entries(const QVariantMap& answer, qsizetype first, qsizetype count)
    {
        std::set<Entry> found;
        const QVariantList usernames = answer.value(TKKeychainImporter::kUsernames).toList();
        const QVariantList passwords = answer.value(TKKeychainImporter::kPasswords).toList();
        const QVariantList names = answer.value(TKKeychainImporter::kNames).toList();
        for (qsizetype i = first; i < first + count && i < usernames.size(); ++i)
            found.insert({names.value(i).toString(), usernames.value(i).toString(), passwords.value(i).toString()});
        return found;
    }
};

TEST_F(KeychainKeyringTest, ImportsTheNetworkAndGenericItemsOfTheKeyring)
{
    if (!inMode("keyring"))
        GTEST_SKIP() << "needs the throwaway keyring of tests/platform/run_with_keyring.sh";
    storeItem("Notes", {{"xdg:schema", "org.example.Notes"}, {"service", "notes"}, {"account", "ben"}}, "n0tes");
    storeItem("Mail",
        {{"xdg:schema", "org.gnome.keyring.NetworkPassword"}, {"user", "anna"}, {"server", "mail.example.org"},
            {"protocol", "imap"}},
        "m41l");
    storeItem("Wiki", {{"xdg:schema", "org.example.Wiki"}, {"username", "cy"}}, "w1ki");
    storeItem("Bank",
        {{"xdg:schema", "org.gnome.keyring.NetworkPassword"}, {"user", "anna.b"}, {"server", "bank.example.org"}},
        "b4nk \xc3\xa9t\xc3\xa9");
    if (HasFatalFailure())
        return;

    std::optional<QVariantMap> answer = TKKeychainImporter().accessKeychain();
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->value(TKKeychainImporter::kUsernames).toList().size(), 4);
    // Network items first; within a kind the keyring chooses the order.
    EXPECT_EQ(entries(*answer, 0, 2),
        (std::set<Entry>{{"Mail", "anna", "m41l"}, {"Bank", "anna.b", QStringLiteral("b4nk été")}}));
    EXPECT_EQ(entries(*answer, 2, 2), (std::set<Entry>{{"Notes", "ben", "n0tes"}, {"Wiki", "cy", "w1ki"}}));

    ASSERT_EQ(KeychainImport(facade()).importKeyChainDictionary(*answer), FacadeResult::Success);
    TKKeychainImporter::wipePasswords(*answer);
    std::set<Entry> records;
    for (const QVariant& listed : facade().mItems()) {
        const QVariantMap record = listed.toMap();
        records.insert({record.value(fieldKey(0)).toString(), record.value(fieldKey(1)).toString(),
            record.value(fieldKey(2)).toString()});
        EXPECT_EQ(record.value(kRecordTypeUID).toString(), TSNUID::kWebLoginUID);
        EXPECT_EQ(record.value(kRecordCategory).toString(), QStringLiteral("Keychain"));
    }
    EXPECT_EQ(records,
        (std::set<Entry>{{"Mail", "anna", "m41l"}, {"Bank", "anna.b", QStringLiteral("b4nk été")},
            {"Notes", "ben", "n0tes"}, {"Wiki", "cy", "w1ki"}}));
}

TEST_F(KeychainKeyringTest, WithoutASessionBusTheReadFailsAndNothingIsStored)
{
    if (!inMode("no-bus"))
        GTEST_SKIP() << "needs the bus-less environment of tests/platform/run_with_keyring.sh";
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_EQ(TKKeychainImporter().accessKeychain(), std::nullopt);
    EXPECT_EQ(facade().numberOfRecords(), 0);
}

} // namespace
