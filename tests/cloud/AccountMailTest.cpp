#include "AccountFixture.h"

#include "cloud/CredentialCipher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AccountMailTest : public AccountFixture {
protected:
    QString deciphered(const QString& field) const
    {
        return CredentialCipher::withKey(StandInHttpsServer::kCredentialKey)->decipher(field);
    }
};

TEST_F(AccountMailTest, TheHintIsAskedForEvenWithoutAConnectionAndKeptEnciphered)
{
    accounts->add(kUser, {kAccountPassword, 1, 1, QStringLiteral("first pet")});
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    const QString hint = manager->getPasswordHint();
    EXPECT_NE(hint, QStringLiteral("first pet"));
    EXPECT_EQ(deciphered(hint), QStringLiteral("first pet"));
    EXPECT_EQ(lastRequest().credential("userName"), kUser);
    EXPECT_EQ(lastRequest().json.toMap().size(), 1);
}

TEST_F(AccountMailTest, NoHintInTheAnswerIsTheEmptyHint)
{
    EXPECT_EQ(manager->getPasswordHint(), QString());
    server->setScript(QStringLiteral("getPwdHint.php"), {200, R"({"strPwdHint":null})"});
    EXPECT_EQ(manager->getPasswordHint(), QString());
    cutOff(QStringLiteral("getPwdHint.php"));
    EXPECT_EQ(manager->getPasswordHint(), QString());
    // Offline mode lets the hint request out no more, while the mailed hint still goes.
    store->setValue(true, CloudKeys::kShouldEnableOfflineMode);
    server->clearLog();
    EXPECT_EQ(manager->getPasswordHint(), QString());
    EXPECT_EQ(manager->forgotPasswordMailHint(), 3);
    EXPECT_EQ(scripts(), QStringList({"mailPwdHint.php"}));
}

enum class Mail { Hint, Activation, Lock };

struct MailCase {
    const char* name;
    Mail mail;
    bool known; // the default user has an account
    int status; // the account's status code
    QString hint;
    int answer;
};

class AccountMailStatusTest : public AccountMailTest, public ::testing::WithParamInterface<MailCase> { };

TEST_P(AccountMailStatusTest, TheServicesStatusIsAnswered)
{
    const MailCase& row = GetParam();
    accounts.reset();
    accounts = std::make_unique<StandInAccounts>(*server);
    if (row.known)
        accounts->add(kUser, {kAccountPassword, row.status, 1, row.hint});
    int answer = 0;
    switch (row.mail) {
    case Mail::Hint:
        answer = manager->forgotPasswordMailHint();
        break;
    case Mail::Activation:
        answer = manager->resendActivationLink();
        break;
    case Mail::Lock:
        answer = manager->lockAccount();
        break;
    }
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(lastRequest().credential("userName"), kUser);
    EXPECT_FALSE(lastRequest().json.toMap().contains("password"));
}

INSTANTIATE_TEST_SUITE_P(Mails, AccountMailStatusTest,
    ::testing::Values(MailCase{"hint_sent", Mail::Hint, true, 1, QStringLiteral("pet"), 1},
        MailCase{"hint_empty", Mail::Hint, true, 1, QString(), 3},
        MailCase{"hint_no_account", Mail::Hint, false, 0, QString(), 2},
        MailCase{"activation_resent", Mail::Activation, true, 10, QString(), 1},
        MailCase{"activation_done", Mail::Activation, true, 1, QString(), 3},
        MailCase{"activation_no_account", Mail::Activation, false, 0, QString(), 4},
        MailCase{"locked", Mail::Lock, true, 1, QString(), 1}),
    [](const ::testing::TestParamInfo<MailCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(AccountMailTest, LockingBlocksTheAccountAndAMailWithoutAnAnswerIsZero)
{
    EXPECT_EQ(manager->lockAccount(), 1);
    EXPECT_EQ(accounts->account(kUser).status, 3);
    for (const char* script : {"mailPwdHint.php", "resendActivationMail.php", "blockAccount.php"})
        cutOff(QString::fromLatin1(script));
    EXPECT_EQ(manager->forgotPasswordMailHint(), 0);
    EXPECT_EQ(manager->resendActivationLink(), 0);
    EXPECT_EQ(manager->lockAccount(), 0);
}

TEST_F(AccountMailTest, TheUpgradeSendsTheIdentifierAndTheHintWhichTheServiceThenKeeps)
{
    accounts->setSignedIn(kUser);
    store->setValue(QStringLiteral("uuid-42"), CloudKeys::kUuid);
    store->setValue(QStringLiteral("old school"), CloudKeys::kHint);
    EXPECT_EQ(manager->upgradeExistingUser(), 1);
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.script(), QStringLiteral("updateUpgradeUser.php"));
    EXPECT_EQ(
        QByteArray::fromBase64(request.json.toMap().value("strUuid").toString().toLatin1()), QByteArray("uuid-42"));
    EXPECT_EQ(request.credential("strPwdHint"), QStringLiteral("old school"));
    EXPECT_EQ(accounts->account(kUser).hint, QStringLiteral("old school"));
    EXPECT_FALSE(store->valueForKey(CloudKeys::kHint).isValid());

    EXPECT_EQ(manager->upgradeExistingUser(), 1);
    EXPECT_FALSE(lastRequest().json.toMap().contains("strPwdHint")) << "no hint stored any more";
}

// Until the service said it has the hint, the plain copy is the only one and stays.
TEST_F(AccountMailTest, AnUpgradeTheServiceDidNotTakeKeepsTheHint)
{
    store->setValue(QStringLiteral("old school"), CloudKeys::kHint);
    for (const StandInHttpsServer::Reply& reply :
        {StandInHttpsServer::Reply{200, R"({"status":0})"}, StandInHttpsServer::Reply{200, "{}"}}) {
        server->setScript(QStringLiteral("updateUpgradeUser.php"), reply);
        EXPECT_EQ(manager->upgradeExistingUser(), 0);
        EXPECT_EQ(store->valueForKey(CloudKeys::kHint).toString(), QStringLiteral("old school"));
    }
    cutOff(QStringLiteral("updateUpgradeUser.php"));
    EXPECT_EQ(manager->upgradeExistingUser(), 0);
    EXPECT_EQ(store->valueForKey(CloudKeys::kHint).toString(), QStringLiteral("old school"));
}

TEST_F(AccountMailTest, TheApplicationDetailsCarryTheMethodInTheQuery)
{
    store->setSyncValue(TSNRequestManager::kSyncMethodWifi, CloudKeys::kSyncMethod, kUser);
    manager->saveAppDetail();
    waitForQueue();
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.script(), QStringLiteral("saveAppDetails.php"));
    EXPECT_EQ(request.query, (QList<QPair<QString, QString>>{{"syncMethod", "2"}}));
    const QVariantMap body = request.json.toMap();
    EXPECT_EQ(body.keys(), QStringList({"appDetails", "appInfo", "password", "userName"}));
    EXPECT_EQ(request.credential("appInfo"), QStringLiteral("6.2"));
    EXPECT_EQ(request.credential("password"), kAccountPassword);
    bool number = false;
    (void)request.credential("appDetails").toULongLong(&number);
    EXPECT_TRUE(number);
}

struct AppDetailsCase {
    const char* name;
    const char* answer;
    bool cleared;
};

class AppDetailsAnswerTest : public AccountMailTest, public ::testing::WithParamInterface<AppDetailsCase> { };

TEST_P(AppDetailsAnswerTest, TheUpgradeMarkIsClearedOnlyWhenTheDetailsWereSaved)
{
    store->setValue(true, CloudKeys::kUpgradeNeeded);
    server->setScript(QStringLiteral("saveAppDetails.php"), {200, GetParam().answer});
    manager->saveAppDetail();
    waitForQueue();
    EXPECT_EQ(store->valueForKey(CloudKeys::kUpgradeNeeded).toBool(), !GetParam().cleared);
}

INSTANTIATE_TEST_SUITE_P(Answers, AppDetailsAnswerTest,
    ::testing::Values(AppDetailsCase{"saved", R"({"save":"1"})", true},
        AppDetailsCase{"already_saved", R"({"save":5})", true}, AppDetailsCase{"not_saved", R"({"save":"0"})", false},
        AppDetailsCase{"other", R"({"save":"2"})", false}, AppDetailsCase{"no_save", "{}", false}),
    [](const ::testing::TestParamInfo<AppDetailsCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
