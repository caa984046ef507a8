#include "platform/SecretStore.h"

#include "support/KeyringLock.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QUuid>

#include <gio/gio.h>
#include <gtest/gtest.h>

// These run only through run_with_keyring.sh, which starts a private session bus with an unlocked throwaway keyring
// (mode "keyring") or takes the session bus away (mode "no-bus") and says so in TD_SECRET_SERVICE_TEST. Run
// directly, against whatever keyring the person running them has, they skip.

namespace {

bool inMode(const char* mode)
{
    return qEnvironmentVariable("TD_SECRET_SERVICE_TEST") == QLatin1String(mode);
}

const QString kService = QStringLiteral("TessarinApp");

TEST(SecretServiceStoreTest, SavesReadsReplacesAndRemovesAnItem)
{
    if (!inMode("keyring"))
        GTEST_SKIP() << "needs the throwaway keyring of tests/platform/run_with_keyring.sh";
    SecretStore& store = SecretStores::secretServiceStore();
    const QString account = QStringLiteral("anna@example.org ") + QUuid::createUuid().toString();
    QString reason;

    EXPECT_EQ(store.lookupSecret(kService, account, &reason), std::nullopt) << reason.toStdString();
    ASSERT_TRUE(store.storeSecret(kService, account, QStringLiteral("c2VjcmV0IDE="), &reason)) << reason.toStdString();
    EXPECT_EQ(store.lookupSecret(kService, account, &reason), QStringLiteral("c2VjcmV0IDE="));
    // The read of every item lists it with its label, attributes (the schema name among them) and secret.
    const std::optional<std::vector<SecretStoreItem>> listed = store.readAllItems(&reason);
    ASSERT_TRUE(listed.has_value()) << reason.toStdString();
    int found = 0;
    for (const SecretStoreItem& item : *listed) {
        if (item.attributes.value(QStringLiteral("account")) != account)
            continue;
        ++found;
        EXPECT_EQ(item.label, kService + QLatin1Char(' ') + account);
        EXPECT_EQ(item.attributes.value(QStringLiteral("service")), kService);
        EXPECT_FALSE(item.attributes.value(QStringLiteral("xdg:schema")).isEmpty());
        ASSERT_TRUE(item.secret.has_value());
        EXPECT_EQ(item.secret->view(), QByteArrayView("c2VjcmV0IDE="));
    }
    EXPECT_EQ(found, 1);
    // Another account is another item.
    EXPECT_EQ(store.lookupSecret(kService, account + "x", &reason), std::nullopt);

    ASSERT_TRUE(store.storeSecret(kService, account, QStringLiteral("c2VjcmV0IDI="), &reason)) << reason.toStdString();
    EXPECT_EQ(store.lookupSecret(kService, account, &reason), QStringLiteral("c2VjcmV0IDI="));

    ASSERT_TRUE(store.removeSecret(kService, account, &reason)) << reason.toStdString();
    EXPECT_EQ(store.lookupSecret(kService, account, &reason), std::nullopt);
    // Removing what is not there is no failure.
    EXPECT_TRUE(store.removeSecret(kService, account, &reason)) << reason.toStdString();
}

TEST(SecretServiceStoreTest, RemovesTheItemsOfEveryAccountOfOneServiceOnly)
{
    if (!inMode("keyring"))
        GTEST_SKIP() << "needs the throwaway keyring of tests/platform/run_with_keyring.sh";
    SecretStore& store = SecretStores::secretServiceStore();
    const QString other = QStringLiteral("OtherApp");
    const QStringList accounts{QStringLiteral("anna"), QStringLiteral("<Standalone>Bob"), QStringLiteral("carl")};
    QString reason;
    for (const QString& account : accounts) {
        ASSERT_TRUE(store.storeSecret(kService, account, QStringLiteral("c2VjcmV0"), &reason)) << reason.toStdString();
    }
    ASSERT_TRUE(store.storeSecret(other, accounts.first(), QStringLiteral("b3RoZXI="), &reason));

    ASSERT_TRUE(store.removeServiceSecrets(kService, &reason)) << reason.toStdString();

    for (const QString& account : accounts)
        EXPECT_EQ(store.lookupSecret(kService, account, &reason), std::nullopt) << account.toStdString();
    EXPECT_EQ(store.lookupSecret(other, accounts.first(), &reason), QStringLiteral("b3RoZXI="));
    // Nothing left to remove is no failure.
    EXPECT_TRUE(store.removeServiceSecrets(kService, &reason)) << reason.toStdString();
}

TEST(SecretServiceStoreTest, WithoutASessionBusNothingIsKeptOrReadAndNothingFails)
{
    if (!inMode("no-bus"))
        GTEST_SKIP() << "needs the bus-less environment of tests/platform/run_with_keyring.sh";
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    SecretStore& store = SecretStores::secretServiceStore();
    QString reason;
    EXPECT_FALSE(store.storeSecret(kService, QStringLiteral("anna"), QStringLiteral("c2VjcmV0"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(reason.contains(QStringLiteral("c2VjcmV0")));
    reason.clear();
    EXPECT_EQ(store.lookupSecret(kService, QStringLiteral("anna"), &reason), std::nullopt);
    EXPECT_FALSE(reason.isEmpty());
    reason.clear();
    EXPECT_FALSE(store.readAllItems(&reason).has_value());
    EXPECT_FALSE(reason.isEmpty());
    reason.clear();
    EXPECT_FALSE(store.removeServiceSecrets(kService, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// A locked keyring is never unlocked for a store, look-up or removal (its prompt would hold the application until
// somebody answers): each answers at once as an unreachable store, saying why. Only the read of every item, which
// a person starts, may prompt, and it too ends within its limit.
TEST(SecretServiceStoreTest, ALockedKeyringIsUnreachableAtOnceAndNothingPrompts)
{
    if (!inMode("keyring"))
        GTEST_SKIP() << "needs the throwaway keyring of tests/platform/run_with_keyring.sh";
    SecretStore& store = SecretStores::secretServiceStore();
    const QString account = QStringLiteral("locked ") + QUuid::createUuid().toString();
    QString reason;
    ASSERT_TRUE(store.storeSecret(kService, account, QStringLiteral("c2VjcmV0"), &reason)) << reason.toStdString();
    ASSERT_TRUE(lockDefaultKeyring());
    // Unlocked again at the end, for the tests that run after this one in the same keyring.
    const auto unlockAtEnd = qScopeGuard([] { EXPECT_TRUE(unlockDefaultKeyring()); });

    QElapsedTimer took;
    took.start();
    reason.clear();
    EXPECT_FALSE(store.storeSecret(kService, account + "x", QStringLiteral("c2VjcmV0"), &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("locked"))) << reason.toStdString();
    reason.clear();
    EXPECT_EQ(store.lookupSecret(kService, account, &reason), std::nullopt);
    EXPECT_TRUE(reason.contains(QStringLiteral("locked"))) << reason.toStdString();
    reason.clear();
    EXPECT_FALSE(store.removeSecret(kService, account, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("locked"))) << reason.toStdString();
    reason.clear();
    EXPECT_FALSE(store.removeServiceSecrets(kService, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("locked"))) << reason.toStdString();
    // No prompt was waited for (the limit is ten seconds).
    EXPECT_LT(took.elapsed(), 5000);

    // The prompt of the read of every item goes unanswered here: the read ends with its limit, the prompt dismissed.
    SecretStores::setCallLimitForTesting(std::chrono::milliseconds(1000));
    took.restart();
    reason.clear();
    EXPECT_FALSE(store.readAllItems(&reason).has_value());
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_LT(took.elapsed(), 5000);
    SecretStores::setCallLimitForTesting(std::nullopt);
}

// A Secret Service that takes every call and never answers one (a hung keyring daemon, a prompt on a screen nobody
// looks at): every call ends within its limit, cancelled, with a reason.
GDBusMessage* dropEveryCall(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer)
{
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        g_object_unref(message);
        return nullptr;
    }
    return message;
}

TEST(SecretServiceStoreTest, AServiceThatNeverAnswersCostsNoMoreThanTheLimit)
{
    if (!inMode("no-bus"))
        GTEST_SKIP() << "needs the bus-less environment of tests/platform/run_with_keyring.sh";
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000));
    const QByteArray address = daemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    GError* error = nullptr;
    GDBusConnection* silent = g_dbus_connection_new_for_address_sync(address.constData(),
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(silent, nullptr) << (error ? error->message : "");
    g_dbus_connection_add_filter(silent, dropEveryCall, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(silent, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    ASSERT_NE(owned, nullptr) << (error ? error->message : "");
    g_variant_unref(owned);

    SecretStores::setCallLimitForTesting(std::chrono::milliseconds(300));
    SecretStore& store = SecretStores::secretServiceStore();
    const std::function<bool(QString*)> calls[] = {
        [&](QString* reason) { return store.storeSecret(kService, QStringLiteral("anna"), "c2VjcmV0", reason); },
        [&](QString* reason) { return store.lookupSecret(kService, QStringLiteral("anna"), reason).has_value(); },
        [&](QString* reason) { return store.removeSecret(kService, QStringLiteral("anna"), reason); },
        [&](QString* reason) { return store.removeServiceSecrets(kService, reason); },
        [&](QString* reason) { return store.readAllItems(reason).has_value(); },
    };
    for (const auto& call : calls) {
        QElapsedTimer took;
        took.start();
        QString reason;
        EXPECT_FALSE(call(&reason));
        EXPECT_TRUE(reason.contains(QStringLiteral("in time"))) << reason.toStdString();
        EXPECT_LT(took.elapsed(), 3000);
    }
    SecretStores::setCallLimitForTesting(std::nullopt);
    g_object_unref(silent);
    daemon.kill();
    daemon.waitForFinished(5000);
}

} // namespace
