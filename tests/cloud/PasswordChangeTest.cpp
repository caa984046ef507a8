#include "AccountFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kNewPassword = QStringLiteral("New pass 9");

class PasswordChangeTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        store->setValue(0, CloudKeys::kCloudPasswordChanged);
        allow(TSNRequestManager::kSyncMethodCloud, int(CloudAuth::Active));
        accounts->setSignedIn(kUser);
    }
    void allow(int method, int status)
    {
        store->setSyncValue(method, CloudKeys::kSyncMethod, kUser);
        store->setSyncValue(status, CloudKeys::kUserSubscriptionStatus, kUser);
    }
    static QVariantMap change(const QString& current)
    {
        return TSNRequestManager::encipheredPasswordChange(
            {{"userName", kUser}, {"syncMethod", "2"}, {"currentPassword", current}, {"newPassword", kNewPassword}});
    }
    int passwordChangedFlag() { return store->valueForKey(CloudKeys::kCloudPasswordChanged).toInt(); }
};

enum class PasswordRequest { Login, Change, OfflineChange };

struct PasswordRequestCase {
    const char* name;
    PasswordRequest request;
    const char* script;
    int failureReport; // the operation type its own failure reports
};

class PasswordRequestTest : public PasswordChangeTest, public ::testing::WithParamInterface<PasswordRequestCase> {
protected:
    bool send()
    {
        switch (GetParam().request) {
        case PasswordRequest::Login:
            return manager->logiWithNewPassword(TSNRequestManager::loginDictionary(kUser, kNewPassword));
        case PasswordRequest::Change:
            return manager->updatePasswordToServer(change(kAccountPassword));
        case PasswordRequest::OfflineChange:
            return manager->changePasswordInWhenCloudSyncIsDisabled(change(kAccountPassword));
        }
        return false;
    }
};

// The flag is set before the request goes, so the request itself asks for everything, answered or not.
TEST_P(PasswordRequestTest, TheChangeIsMarkedEvenWhenNoAnswerComes)
{
    cutOff(QString::fromLatin1(GetParam().script));
    EXPECT_TRUE(send());
    waitForQueue();
    EXPECT_EQ(passwordChangedFlag(), 1);
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.script(), QString::fromLatin1(GetParam().script));
    EXPECT_TRUE(request.query.contains({QStringLiteral("passwordChanged"), QStringLiteral("1")}));
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{0, 13}, {0, GetParam().failureReport}}));
}

INSTANTIATE_TEST_SUITE_P(Requests, PasswordRequestTest,
    ::testing::Values(PasswordRequestCase{"login", PasswordRequest::Login, "login.php", 9},
        PasswordRequestCase{"change", PasswordRequest::Change, "savePassword.php", 7},
        PasswordRequestCase{"offline_change", PasswordRequest::OfflineChange, "savePasswordOffline.php", 7}),
    [](const ::testing::TestParamInfo<PasswordRequestCase>& testCase) { return std::string(testCase.param.name); });

struct NothingSentCase {
    const char* name;
    PasswordRequest request;
    bool connected;
    int method;
    int status;
    int report;
};

class PasswordNothingSentTest : public PasswordChangeTest, public ::testing::WithParamInterface<NothingSentCase> { };

// A window waits for the answer of each of these; when nothing goes out it hears the failure all the same.
TEST_P(PasswordNothingSentTest, ARequestThatIsNotSentReportsItsFailure)
{
    const NothingSentCase& row = GetParam();
    allow(row.method, row.status);
    if (!row.connected)
        reachability.change(ReachabilityMonitor::Status::NotReachable);
    bool queued = true;
    switch (row.request) {
    case PasswordRequest::Login:
        queued = manager->logiWithNewPassword(TSNRequestManager::loginDictionary(kUser, kNewPassword));
        break;
    case PasswordRequest::Change:
        queued = manager->updatePasswordToServer(change(kAccountPassword));
        break;
    case PasswordRequest::OfflineChange:
        queued = manager->changePasswordInWhenCloudSyncIsDisabled(change(kAccountPassword));
        break;
    }
    waitForQueue();
    EXPECT_FALSE(queued);
    EXPECT_EQ(server->requests(), 0);
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{0, row.report}}));
    EXPECT_EQ(passwordChangedFlag(), 0);
}

INSTANTIATE_TEST_SUITE_P(Causes, PasswordNothingSentTest,
    ::testing::Values(NothingSentCase{"login_offline", PasswordRequest::Login, false, 1, 1, 9},
        NothingSentCase{"change_offline", PasswordRequest::Change, false, 1, 1, 7},
        NothingSentCase{"change_wifi_user", PasswordRequest::Change, true, 2, 1, 7},
        NothingSentCase{"change_activation_pending", PasswordRequest::Change, true, 1, 10, 7},
        NothingSentCase{"offline_change_offline", PasswordRequest::OfflineChange, false, 2, 1, 7},
        NothingSentCase{"offline_change_activation_pending", PasswordRequest::OfflineChange, true, 2, 10, 7},
        NothingSentCase{"offline_change_no_account", PasswordRequest::OfflineChange, true, 3, 7, 7}),
    [](const ::testing::TestParamInfo<NothingSentCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PasswordChangeTest, AChangeWithCloudSynchronisationReachesTheAccountWithTheHint)
{
    store->setValue(QStringLiteral("blue door"), CloudKeys::kHint);
    ASSERT_TRUE(manager->updatePasswordToServer(change(kAccountPassword)));
    waitForQueue();
    EXPECT_EQ(accounts->account(kUser).password, kNewPassword);
    EXPECT_EQ(accounts->account(kUser).hint, QStringLiteral("blue door"));
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{1, int(CloudOperation::PasswordChange)}}));
    EXPECT_EQ(lastRequest().query.size(), 2) << "lastUpdatedTimestamp and passwordChanged";
}

TEST_F(PasswordChangeTest, AChangeWithoutCloudSynchronisationNamesTheAccountAndItsMethod)
{
    allow(TSNRequestManager::kSyncMethodWifi, int(CloudAuth::Active));
    ASSERT_TRUE(manager->changePasswordInWhenCloudSyncIsDisabled(change(kAccountPassword)));
    waitForQueue();
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.credential("userName"), kUser);
    EXPECT_EQ(request.credential("syncMethod"), QStringLiteral("2"));
    EXPECT_TRUE(request.json.toMap().contains("pwdHint")) << "empty without a stored hint";
    EXPECT_EQ(request.query.size(), 3) << "lastUpdatedTimestamp, passwordTime and passwordChanged";
    EXPECT_EQ(accounts->account(kUser).password, kNewPassword);
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{1, int(CloudOperation::PasswordChange)}}));
}

TEST_F(PasswordChangeTest, AWrongCurrentPasswordIsAFailedChange)
{
    ASSERT_TRUE(manager->updatePasswordToServer(change(QStringLiteral("not it"))));
    waitForQueue();
    EXPECT_EQ(accounts->account(kUser).password, kAccountPassword);
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{0, int(CloudOperation::PasswordChange)}}));
}

TEST_F(PasswordChangeTest, TheSignInWithTheNewPasswordIsReportedAsAnAccountAnswer)
{
    accounts->add(kUser, {kNewPassword, 1, 1, {}});
    const qsizetype tokensBefore = accounts->tokens().size();
    ASSERT_TRUE(manager->logiWithNewPassword(TSNRequestManager::loginDictionary(kUser, kNewPassword)));
    waitForQueue();
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{1, int(CloudOperation::AccountAnswer)}}));
    EXPECT_EQ(accounts->tokens().size(), tokensBefore + 1);
}

struct ChangeAnswerCase {
    const char* name;
    const char* answer;
    int report;
};

class PasswordChangeAnswerTest : public PasswordChangeTest, public ::testing::WithParamInterface<ChangeAnswerCase> { };

TEST_P(PasswordChangeAnswerTest, OnlyAnActiveAccountThatSavedCountsAsChanged)
{
    server->setScript(QStringLiteral("savePassword.php"), {200, GetParam().answer});
    ASSERT_TRUE(manager->updatePasswordToServer(change(kAccountPassword)));
    waitForQueue();
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{GetParam().report, int(CloudOperation::PasswordChange)}}));
}

INSTANTIATE_TEST_SUITE_P(Answers, PasswordChangeAnswerTest,
    ::testing::Values(ChangeAnswerCase{"saved", R"({"auth":1,"save":"1"})", 1},
        ChangeAnswerCase{"saved_as_numbers", R"({"auth":"1","save":1})", 1},
        ChangeAnswerCase{"not_saved", R"({"auth":1,"save":"0"})", 0}, ChangeAnswerCase{"no_save", R"({"auth":1})", 0},
        ChangeAnswerCase{"wrong_password", R"({"auth":2,"save":"1"})", 0},
        ChangeAnswerCase{"activation_pending", R"({"auth":10,"save":"1"})", 0},
        ChangeAnswerCase{"no_code", R"({"save":"1"})", 0}, ChangeAnswerCase{"not_json", "<html>", 0}),
    [](const ::testing::TestParamInfo<ChangeAnswerCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PasswordChangeTest, OnlyAnAccountThatIsActiveUnknownOrPendingMayChangeItsPassword)
{
    const QList<QPair<int, bool>> codes = {{0, false}, {1, true}, {2, false}, {3, false}, {6, false}, {7, true},
        {8, false}, {10, true}, {11, false}, {100, false}};
    for (const auto& [code, allowed] : codes) {
        store->setSyncValue(code, CloudKeys::kUserSubscriptionStatus, kUser);
        EXPECT_EQ(manager->canUserChangePassword(), allowed) << code;
    }
}

} // namespace
