#include "AccountFixture.h"

#include "cloud/CloudJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kNewUser = QStringLiteral("new@example.com");

using SignUpTest = AccountFixture;

TEST_F(SignUpTest, TheSynchronousSignUpRegistersTheAccountWithItsHintAndDevice)
{
    store->setValue(QStringLiteral("my cat"), CloudKeys::kHint);
    store->addSyncUser(kNewUser, {});
    EXPECT_TRUE(manager->saveUserSynchronouslyWithUsername(kNewUser, QStringLiteral("New pass 2")));
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.script(), QStringLiteral("saveUser.php"));
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_EQ(request.credential("pwdHint"), QStringLiteral("my cat"));
    EXPECT_EQ(request.credential("signupPlatform"), QStringLiteral("MC"));
    EXPECT_FALSE(request.json.toMap().contains("signinPlatform"));
    EXPECT_EQ(accounts->account(kNewUser).password, QStringLiteral("New pass 2"));
    EXPECT_EQ(userValue(CloudKeys::kUserSubscriptionStatus, kNewUser).toInt(), 1) << "filed for the user named";
}

TEST_F(SignUpTest, AMissingUserAndPasswordAreTheSessionsAndNoHintIsSentWithoutOne)
{
    accounts.reset();
    accounts = std::make_unique<StandInAccounts>(*server);
    EXPECT_TRUE(manager->saveUserSynchronouslyWithUsername(QString(), QString()));
    EXPECT_EQ(accounts->account(kUser).password, kAccountPassword);
    EXPECT_FALSE(lastRequest().json.toMap().contains("pwdHint"));
}

struct SignUpAnswerCase {
    const char* name;
    StandInHttpsServer::Reply reply;
    bool registered;
};

class SignUpAnswerTest : public SignUpTest, public ::testing::WithParamInterface<SignUpAnswerCase> { };

TEST_P(SignUpAnswerTest, OnlyASavedAccountCountsAsRegistered)
{
    server->setScript(QStringLiteral("saveUser.php"), GetParam().reply);
    EXPECT_EQ(manager->saveUserSynchronouslyWithUsername(kUser, kAccountPassword), GetParam().registered);
}

INSTANTIATE_TEST_SUITE_P(Answers, SignUpAnswerTest,
    ::testing::Values(SignUpAnswerCase{"saved", {200, R"({"save":"1"})"}, true},
        SignUpAnswerCase{"saved_as_number", {200, R"({"save":1,"auth":10})"}, true},
        SignUpAnswerCase{"already_there", {200, R"({"save":"5","auth":1})"}, false},
        SignUpAnswerCase{"not_saved", {200, R"({"save":"0"})"}, false},
        SignUpAnswerCase{"no_save_key", {200, R"({"auth":1})"}, false},
        SignUpAnswerCase{"not_json", {200, "<html>"}, false},
        SignUpAnswerCase{"cut_off",
            {200, R"({"save":"1","padding":"..........."})", true, false, {}, StandInHttpsServer::Fault::CloseMidBody},
            false}),
    [](const ::testing::TestParamInfo<SignUpAnswerCase>& testCase) { return std::string(testCase.param.name); });

struct QueuedSignUpCase {
    const char* name;
    const char* answer;
    int report;
    int downloads;
    bool renews; // the session's renewal (account check, then login) started
};

class QueuedSignUpTest : public SignUpTest, public ::testing::WithParamInterface<QueuedSignUpCase> { };

TEST_P(QueuedSignUpTest, TheAnswerDecidesReportAndWhatFollows)
{
    server->setScript(QStringLiteral("saveUser.php"), {200, GetParam().answer});
    manager->saveUser(TSNRequestManager::sessionLoginDictionary());
    waitForQueue();
    const QList<QPair<int, int>> found = reports();
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first(), qMakePair(GetParam().report, int(int(CloudOperation::SignUp))));
    const QStringList expected =
        GetParam().renews ? QStringList({"saveUser.php", "checkUser.php", "login.php"}) : QStringList({"saveUser.php"});
    EXPECT_EQ(scripts(), expected);
    // A renewal's login answered 1 downloads too.
    EXPECT_EQ(manager->downloadRequests(), GetParam().downloads + (GetParam().renews ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Answers, QueuedSignUpTest,
    ::testing::Values(QueuedSignUpCase{"active", R"({"save":"1","auth":1})", 1, 1, false},
        QueuedSignUpCase{"existing_data", R"({"save":"1","auth":5})", 5, 1, false},
        QueuedSignUpCase{"activation_pending", R"({"save":"1","auth":10})", 10, 0, false},
        QueuedSignUpCase{"no_such_user", R"({"save":"1","auth":7})", 0, 0, false},
        QueuedSignUpCase{"no_code", R"({"save":"1"})", 0, 0, false},
        QueuedSignUpCase{"unexpected", R"({"save":"1","auth":11})", 0, 0, false},
        QueuedSignUpCase{"beyond_the_codes", R"({"save":"1","auth":17})", 0, 0, false},
        QueuedSignUpCase{"other_code", R"({"save":"1","auth":3})", 1, 0, false},
        QueuedSignUpCase{"already_there", R"({"save":"5","auth":1})", 5, 0, true},
        QueuedSignUpCase{"not_saved", R"({"save":"0","auth":1})", 0, 0, false},
        QueuedSignUpCase{"not_json", "<html>", 0, 0, false}),
    [](const ::testing::TestParamInfo<QueuedSignUpCase>& testCase) { return std::string(testCase.param.name); });

// --- The sync method and leaving cloud synchronisation ---

TEST_F(SignUpTest, TheMethodGoesToTheServiceAndComesBackThroughTheAnswer)
{
    store->setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod, kUser);
    EXPECT_TRUE(manager->updateSyncMethodOnServer(TSNRequestManager::kSyncMethodWifi, kUser, kAccountPassword));
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.script(), QStringLiteral("saveSyncMethod.php"));
    ASSERT_EQ(request.query.size(), 2);
    EXPECT_EQ(request.query[0], qMakePair(QStringLiteral("syncMethod"), QStringLiteral("2")));
    EXPECT_EQ(request.query[1].first, QStringLiteral("passwordTime"));
    EXPECT_EQ(accounts->account(kUser).syncMethod, 2);
    EXPECT_EQ(userValue(CloudKeys::kSyncMethod).toInt(), 2);

    EXPECT_FALSE(manager->updateSyncMethodOnServer(TSNRequestManager::kSyncMethodNone, kUser, QStringLiteral("wrong")));
    EXPECT_EQ(userValue(CloudKeys::kSyncMethod).toInt(), 2);
    EXPECT_TRUE(store->valueForKey(CloudKeys::kInCorrectAuth).toBool());
}

TEST_F(SignUpTest, LeavingCloudSynchronisationDeletesTheRecordsOnTheService)
{
    store->setSyncValue(TSNRequestManager::kSyncMethodCloud, CloudKeys::kSyncMethod, kUser);
    EXPECT_TRUE(manager->deleteAccountWithEmailID(kUser, kAccountPassword, TSNRequestManager::kSyncMethodNone));
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.script(), QStringLiteral("deleteAllRecords.php"));
    EXPECT_EQ(request.credential("syncMethod"), QStringLiteral("3"));
    EXPECT_EQ(request.credential("password"), kAccountPassword);
    EXPECT_EQ(userValue(CloudKeys::kSyncMethod).toInt(), 3);
    EXPECT_FALSE(manager->deleteAccountWithEmailID(QStringLiteral("nobody@example.com"), kAccountPassword, 2));
}

struct MethodAnswerCase {
    const char* name;
    bool leaving; // deleteAccountWithEmailID, else updateSyncMethodOnServer
    const char* answer;
    bool answered;
};

class MethodAnswerTest : public SignUpTest, public ::testing::WithParamInterface<MethodAnswerCase> { };

// The answer is filed for the user the call names, not for the user in use.
TEST_P(MethodAnswerTest, TheFlagFollowsTheAnswerFiledForTheNamedUser)
{
    const QString other = QStringLiteral("bob@example.com");
    store->addSyncUser(other, {});
    server->setScript(QString::fromLatin1(GetParam().leaving ? "deleteAllRecords.php" : "saveSyncMethod.php"),
        {200, GetParam().answer});
    const bool answered = GetParam().leaving ? manager->deleteAccountWithEmailID(other, kAccountPassword, 2)
                                             : manager->updateSyncMethodOnServer(2, other, kAccountPassword);
    EXPECT_EQ(answered, GetParam().answered);
    EXPECT_EQ(userValue(CloudKeys::kUserSubscriptionStatus, other).toInt(), 10);
    EXPECT_FALSE(userValue(CloudKeys::kUserSubscriptionStatus, kUser).isValid());
}

INSTANTIATE_TEST_SUITE_P(Answers, MethodAnswerTest,
    ::testing::Values(MethodAnswerCase{"saved", false, R"({"save":"1","auth":10})", true},
        MethodAnswerCase{"already_saved", false, R"({"save":5,"auth":10})", true},
        MethodAnswerCase{"not_saved", false, R"({"save":"0","auth":10})", false},
        MethodAnswerCase{"deleted", true, R"({"deleted":1,"auth":10})", true},
        MethodAnswerCase{"not_deleted", true, R"({"deleted":0,"auth":10})", false}),
    [](const ::testing::TestParamInfo<MethodAnswerCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
