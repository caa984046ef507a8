#include "platform/SecretStore.h"

#include <QUuid>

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
}

} // namespace
