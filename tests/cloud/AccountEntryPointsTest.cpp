#include "AccountEntryPoints.h"
#include "AccountFixture.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class AccountEntryPointTest : public AccountFixture, public ::testing::WithParamInterface<AccountEntryPoint> {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // Everything that could stop a request other than the service and the connection allows it.
        store->setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod, kUser);
        store->setSyncValue(int(CloudAuth::Active), CloudKeys::kUserSubscriptionStatus, kUser);
        store->setValue(QStringLiteral("old hint 4471"), CloudKeys::kHint);
        store->setValue(0, CloudKeys::kCloudPasswordChanged);
    }
    QVariant call() { return GetParam().call(*manager, kUser, kAccountPassword); }
};

TEST_P(AccountEntryPointTest, WithoutAServiceNothingGoesOutAndTheFailureIsAnswered)
{
    CloudSettings::setForTesting(CloudSettings());
    EXPECT_EQ(call(), GetParam().withoutConnection);
    waitForQueue();
    EXPECT_EQ(server->requests(), 0);
    EXPECT_EQ(reports(), GetParam().reportsWithoutConnection);
    EXPECT_EQ(store->valueForKey(CloudKeys::kCloudPasswordChanged).toInt(), 0);
    EXPECT_EQ(store->valueForKey(CloudKeys::kHint).toString(), QStringLiteral("old hint 4471"));
}

TEST_P(AccountEntryPointTest, WithoutAConnectionOnlyTheHintIsAskedFor)
{
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    const QVariant answer = call();
    waitForQueue();
    EXPECT_EQ(server->requests(), GetParam().asksForConnection ? 0 : 1);
    if (GetParam().asksForConnection) {
        EXPECT_EQ(answer, GetParam().withoutConnection);
        EXPECT_EQ(reports(), GetParam().reportsWithoutConnection);
    }
}

// Answered, refused, and cut off halfway: no log line carries a secret or the account whichever way it goes.
TEST_P(AccountEntryPointTest, NoLogLineCarriesTheAccountAPasswordTheKeyATokenOrABody)
{
    std::optional<CapturedLog> log(std::in_place, QStringLiteral("tessarin.cloud.*=true"));
    (void)call();
    waitForQueue();
    (void)GetParam().call(*manager, kUser, QStringLiteral("Wrong-7315"));
    waitForQueue();
    server->setReply({200, R"({"auth":1,"save":"1","padding":"........"})", true, false, {},
        StandInHttpsServer::Fault::CloseMidBody});
    for (const char* script :
        {"login.php", "checkUser.php", "saveUser.php", "saveSyncMethod.php", "deleteAllRecords.php", "savePassword.php",
            "savePasswordOffline.php", "getPwdHint.php", "mailPwdHint.php", "resendActivationMail.php",
            "blockAccount.php", "updateUpgradeUser.php", "saveAppDetails.php", "closeSession.php"})
        cutOff(QString::fromLatin1(script));
    (void)call();
    waitForQueue();
    const QString all = log->text();
    log.reset();

    QStringList secrets = {kUser, kAccountPassword, QStringLiteral("Wrong-7315"), QStringLiteral("New-5518"),
        QStringLiteral("old hint 4471"), StandInHttpsServer::kCredentialKey, QStringLiteral("userName")};
    secrets.append(accounts->tokens());
    for (const StandInHttpsServer::Request& request : server->log()) {
        // The body's texts (enciphered fields, plain Base64 values); its numbers and flags are no secrets.
        for (const QVariant& value : request.json.toMap()) {
            if (value.typeId() == QMetaType::QString && value.toString().size() >= 8)
                secrets.append(value.toString());
        }
    }
    secrets.removeAll(QString());
    for (const QString& secret : secrets)
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, AccountEntryPointTest, ::testing::ValuesIn(accountEntryPoints()),
    [](const ::testing::TestParamInfo<AccountEntryPoint>& testCase) { return std::string(testCase.param.name); });

} // namespace
