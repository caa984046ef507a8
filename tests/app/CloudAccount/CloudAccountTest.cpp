// The controller's cloud account calls reach the stand-in service through the request manager.
#include "StandInServiceFixture.h"

#include "app/CloudInstallation.h"
#include "app/ReceivedRecordsOutline.h"
#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudPreferenceKeys.h"
#include "cloud/CloudSession.h"
#include "cloud/SharedRecords.h"
#include "cloud/TSNRequestManager.h"
#include "facade/CloudHooks.h"
#include "facade/StoredItemKeys.h"
#include "lock/PasswordPanel.h"
#include "lock/SettingsScreenHooks.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/SyncMethodCloud.h"
#include "model/SettingsKeys.h"
#include "model/TKIndexSet.h"
#include "support/CapturedLog.h"
#include "support/StandInAccounts.h"
#include "support/StandInHttpsServer.h"
#include "widgets/RevealablePasswordField.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

namespace {

const QString kCloudAccountPassword = QStringLiteral("Cloud pass 1");

class CloudAccountTest : public StandInServiceFixture {
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        useFixtureData();
        user = data->wrapper().getDefaultUser();
        data->store().setSyncValue(SyncMethod::kCloud, SettingsKeys::kSyncMethod, user);
        data->store().setSyncValue(SyncMethod::kCloud, SettingsKeys::kSyncMethod, user);
        startService(user, {kCloudAccountPassword, 1, 1, {}});
    }

    // A controller with the cloud installed as the application installs it.
    RecordingController& cloudController()
    {
        RecordingController& controller = makeController();
        installCloud(controller);
        return controller;
    }

    int storedMethod() { return data->store().getSyncObjectForKey(SettingsKeys::kSyncMethod, user).toInt(); }

    QString user;
};

TEST_F(CloudAccountTest, ReceivedSummariesShowTheirSenderAndTitlesInTheOutline)
{
    accounts->answerAlso({"sendRecords.php", "receiveRecordSummary.php"});
    accounts->setSignedIn(QStringLiteral("sender@example.com"));
    const QVariantList records{QVariantMap{{QStringLiteral("Field 1"), QStringLiteral("Router")}},
        QVariantMap{{QStringLiteral("Field 1"), QStringLiteral("Bank")}}};
    const std::optional<QVariantMap> payload =
        SharedRecords::getJSONDataForRecords(records, QStringLiteral("bob@example.com"), QStringLiteral("pw-1"), false);
    ASSERT_TRUE(payload);
    ASSERT_EQ(cloudManager->shareRecordsSecurely(*payload), 1);
    accounts->setSignedIn(QStringLiteral("bob@example.com"));

    const std::optional<QVariantList> summaries = cloudManager->receivedRecordsSummary();
    ASSERT_TRUE(summaries);
    ReceivedRecordsOutline outline;
    outline.setSummaries(*summaries);
    const QAbstractItemModel& model = *outline.model();
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex sender = model.index(0, 0);
    EXPECT_EQ(sender.data().toString(), QStringLiteral("sender@example.com shared 2 records with you"));
    ASSERT_EQ(model.rowCount(sender), 2);
    EXPECT_EQ(model.index(0, 0, sender).data().toString(), QStringLiteral("Router"));
    EXPECT_EQ(model.index(1, 0, sender).data().toString(), QStringLiteral("Bank"));
}

TEST_F(CloudAccountTest, TheSettingsScreensMethodChangeIsStoredThroughTheServicesAnswer)
{
    cloudController();
    SyncMethodCloud& cloud = syncMethodCloud();
    EXPECT_TRUE(cloud.updateSyncMethodOnServer(SyncMethod::kWiFiOnly, user, kCloudAccountPassword));
    EXPECT_EQ(storedMethod(), SyncMethod::kWiFiOnly);
    EXPECT_TRUE(cloud.updateSyncMethodOnServer(SyncMethod::kCloud, user, kCloudAccountPassword));
    EXPECT_EQ(storedMethod(), SyncMethod::kCloud);
    EXPECT_TRUE(cloud.deleteAccountWithEmailID(user, kCloudAccountPassword, SyncMethod::kNone));
    EXPECT_EQ(storedMethod(), SyncMethod::kNone);
    EXPECT_EQ(accounts->account(user).syncMethod, SyncMethod::kNone);
    EXPECT_FALSE(cloud.updateSyncMethodOnServer(SyncMethod::kWiFiOnly, user, QStringLiteral("wrong")));
    EXPECT_EQ(storedMethod(), SyncMethod::kNone);
    EXPECT_EQ(scripts(),
        QStringList({"saveSyncMethod.php", "saveSyncMethod.php", "deleteAllRecords.php", "saveSyncMethod.php"}));
}

// The report of a sync method runs inside the activity sheet; the service's refusal is NO, and so is nothing else:
// unanswered, it waits for the next unlock (where no service is configured nothing is sent at all).
TEST_F(CloudAccountTest, TheSyncMethodReportAnswersWhatTheServiceSaid)
{
    RecordingController& controller = cloudController();
    const auto report = [&](const QString& password) {
        steps.clear();
        const bool answer = controller.cloudAccount().registerUserInServerForSyncMode2and3WithSyncMethod(
            SyncMethod::kWiFiOnly, user, password);
        EXPECT_EQ(steps.filter(QRegularExpression("ProgressWindow")),
            QStringList({"showProgressWindowWithWindow", "dismissProgressWindow"}));
        return answer;
    };
    EXPECT_TRUE(report(kCloudAccountPassword));
    EXPECT_EQ(storedMethod(), SyncMethod::kWiFiOnly);
    EXPECT_EQ(accounts->account(user).syncMethod, SyncMethod::kWiFiOnly);
    EXPECT_FALSE(report(QStringLiteral("wrong")));
    EXPECT_EQ(scripts(), QStringList({"saveSyncMethod.php", "saveSyncMethod.php"}));

    // Unanswered: the service is gone.
    accounts.reset();
    server.reset();
    EXPECT_TRUE(report(kCloudAccountPassword));
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    EXPECT_TRUE(report(kCloudAccountPassword));

    CloudSettings::setForTesting(CloudSettings());
    steps.clear();
    EXPECT_TRUE(
        controller.cloudAccount().registerUserInServerForSyncMode2and3WithSyncMethod(SyncMethod::kNone, user, "any"));
    EXPECT_TRUE(steps.filter(QRegularExpression("ProgressWindow")).isEmpty());
}

// The unlock of a user without a cloud account reports the method first: only the service's refusal keeps the panel
// up (the failure count stays); unanswered or without a service, the person gets in.
struct UnlockReportCase {
    std::string name;
    std::function<void(CloudAccountTest&)> prepare;
    QString password;
    bool unlocked;
};

class UnlockReportTest : public CloudAccountTest, public ::testing::WithParamInterface<UnlockReportCase> {
public:
    void dropService()
    {
        accounts.reset();
        server.reset();
    }
    void goOffline() { reachability.change(ReachabilityMonitor::Status::NotReachable); }
};

TEST_P(UnlockReportTest, OnlyARefusalKeepsThePanelUp)
{
    const UnlockReportCase& unlock = GetParam();
    RecordingController& controller = cloudController();
    controller.lockFlow().initializePasswordPanel();
    ASSERT_EQ(data->wrapper().setNumberofAttemptsLeft(5, user), FacadeResult::Success);
    if (unlock.prepare)
        unlock.prepare(*this);
    controller.lockFlow().correctPasswordEntered(unlock.password);
    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(data->wrapper().numberofAttemptsLeft(user, &code), unlock.unlocked ? 0 : 5);
    EXPECT_EQ(controller.lockFlow().lockPanel().result() == QDialog::Accepted, unlock.unlocked);
}

INSTANTIATE_TEST_SUITE_P(Services, UnlockReportTest,
    ::testing::Values(UnlockReportCase{"saved", {}, kCloudAccountPassword, true},
        UnlockReportCase{"refused", {}, QStringLiteral("wrong"), false},
        UnlockReportCase{"unanswered",
            [](CloudAccountTest& test) { static_cast<UnlockReportTest&>(test).dropService(); }, kCloudAccountPassword,
            true},
        UnlockReportCase{"offline", [](CloudAccountTest& test) { static_cast<UnlockReportTest&>(test).goOffline(); },
            kCloudAccountPassword, true},
        UnlockReportCase{"no_service", [](CloudAccountTest&) { CloudSettings::setForTesting(CloudSettings()); },
            QStringLiteral("wrong"), true}),
    [](const ::testing::TestParamInfo<UnlockReportCase>& testCase) { return testCase.param.name; });

TEST_F(CloudAccountTest, TheControllersSignUpRegistersTheAccount)
{
    RecordingController& controller = cloudController();
    const QString newUser = QStringLiteral("new@example.com");
    EXPECT_TRUE(controller.cloudAccount().saveUserSynchronouslyWithUsername(newUser, QStringLiteral("New pass 3")));
    EXPECT_EQ(accounts->account(newUser).password, QStringLiteral("New pass 3"));
    EXPECT_FALSE(controller.cloudAccount().saveUserSynchronouslyWithUsername(newUser, QStringLiteral("New pass 3")))
        << "an account that exists is not registered again";
    // Without a service the installation registers nowhere and says yes.
    CloudSettings::setForTesting(CloudSettings());
    EXPECT_TRUE(controller.cloudAccount().saveUserSynchronouslyWithUsername(newUser, QStringLiteral("New pass 3")));
    EXPECT_EQ(server->requests(), 2);
}

// A first run of a Wi-Fi user with a service registers the account there and stores the method through the answer.
TEST_F(CloudAccountTest, AFirstRunRegistersTheAccountAndItsMethod)
{
    accounts = std::make_unique<StandInAccounts>(*server); // no account yet
    useInstalledData();
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    setStored(kDatabaseUpdated, std::nullopt);
    RecordingController& controller = cloudController();
    const QString firstUser = facade().getDefaultUser();
    controller.lockFlow().prepareStartupPasswordPanel();
    StartupPasswordPanel& panel = controller.lockFlow().startupPasswordPanel();
    panel.newPassword()->setText(QStringLiteral("Blue-Kettle-4"));
    panel.confirmPassword()->setText(QStringLiteral("Blue-Kettle-4"));
    panel.hintField()->setText(QStringLiteral("kitchen"));
    EXPECT_TRUE(controller.lockFlow().startupPasswordPanelOK());
    EXPECT_EQ(scripts(), QStringList({"saveUser.php", "saveSyncMethod.php"}));
    ASSERT_TRUE(accounts->has(firstUser));
    EXPECT_EQ(accounts->account(firstUser).password, QStringLiteral("Blue-Kettle-4"));
    EXPECT_EQ(accounts->account(firstUser).hint, QStringLiteral("kitchen"));
    EXPECT_EQ(accounts->account(firstUser).syncMethod, SyncMethod::kWiFiOnly);
    EXPECT_TRUE(facade().validatePasswordForUser(firstUser, QStringLiteral("Blue-Kettle-4"), nullptr));

    // A service that does not answer registers nobody: the password is not set.
    server.reset();
    useInstalledData();
    chooseSyncMethod(SyncMethod::kNone);
    setStored(kDatabaseUpdated, std::nullopt);
    RecordingController& again = cloudController();
    again.lockFlow().prepareStartupPasswordPanel();
    again.lockFlow().startupPasswordPanel().newPassword()->setText(QStringLiteral("Blue-Kettle-5"));
    again.lockFlow().startupPasswordPanel().confirmPassword()->setText(QStringLiteral("Blue-Kettle-5"));
    EXPECT_FALSE(again.lockFlow().startupPasswordPanelOK());
    EXPECT_EQ(messages().last(), QStringLiteral("Please check your network settings and try again."));
    EXPECT_FALSE(facade().validatePasswordForUser(facade().getDefaultUser(), QStringLiteral("Blue-Kettle-5"), nullptr));
}

TEST_F(CloudAccountTest, APatternChangeOfACloudUserReachesTheAccountAndIsReported)
{
    RecordingController& controller = cloudController();
    data->store().setSyncValue(1, CloudKeys::kUserSubscriptionStatus, user);
    accounts->setSignedIn(user);
    data->store().setValue(0, CloudKeys::kCloudPasswordChanged);
    // The pattern window hands the change over in plain text; it goes out enciphered.
    EXPECT_TRUE(
        controller.cloudAccount().updatePasswordToServer({{QStringLiteral("currentPassword"), kCloudAccountPassword},
            {QStringLiteral("newPassword"), QStringLiteral("1235")}}));
    ASSERT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    EXPECT_EQ(accounts->account(user).password, QStringLiteral("1235"));
    EXPECT_EQ(data->store().objectForKey(CloudKeys::kCloudPasswordChanged).toInt(), 1);
    EXPECT_NE(server->log().last().body.indexOf("currentPassword"), -1);
    EXPECT_EQ(server->log().last().body.indexOf(kCloudAccountPassword.toUtf8()), -1);

    // A Wi-Fi user whose account waits for its activation sends nothing.
    data->store().setSyncValue(10, CloudKeys::kUserSubscriptionStatus, user);
    EXPECT_FALSE(controller.cloudAccount().changePasswordInWhenCloudSyncIsDisabled(
        {{QStringLiteral("userName"), user}, {QStringLiteral("syncMethod"), QStringLiteral("2")},
            {QStringLiteral("currentPassword"), QStringLiteral("1235")},
            {QStringLiteral("newPassword"), QStringLiteral("4568")}}));
    EXPECT_EQ(server->requests(), 1);
}

TEST_F(CloudAccountTest, ThePasswordPanelShowsTheAccountsHintDeciphered)
{
    accounts->add(user, {kCloudAccountPassword, 1, 1, QStringLiteral("green gate")});
    RecordingController& controller = cloudController();
    controller.lockFlow().preparePasswordPanel();
    EXPECT_EQ(controller.lockFlow().passwordPanel().hintField()->text(), QStringLiteral("green gate"));
    CloudSettings::setForTesting(CloudSettings());
    controller.lockFlow().preparePasswordPanel();
    EXPECT_EQ(controller.lockFlow().passwordPanel().hintField()->text(), QString()) << "no service, no hint";
}

TEST_F(CloudAccountTest, TheMailedHintTellsWhatTheServiceDid)
{
    RecordingController& controller = cloudController();
    alerts.answerNext(kAlertDefaultReturn);
    controller.lockFlow().emailHint();
    accounts->add(user, {kCloudAccountPassword, 1, 1, QStringLiteral("green gate")});
    alerts.answerNext(kAlertDefaultReturn);
    controller.lockFlow().emailHint();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[1], QStringLiteral("Hint is Empty"));
    EXPECT_EQ(shown[3], QStringLiteral("Mail with Password Hint has been sent to your ID"));
}

TEST_F(CloudAccountTest, TheAccountStatusUpgradeAndDetailsGoThroughTheController)
{
    RecordingController& controller = cloudController();
    // The user's new entry: the service has not answered for the account yet.
    EXPECT_EQ(controller.cloudAccount().savedCloudAccountStatus(), 100);
    data->store().setSyncValue(7, CloudKeys::kUserSubscriptionStatus, user);
    EXPECT_EQ(controller.cloudAccount().savedCloudAccountStatus(), 7);
    data->store().setValue(QStringLiteral("red roof"), CloudKeys::kHint);
    accounts->setSignedIn(user);
    controller.cloudAccount().upgradeExistingUser();
    EXPECT_FALSE(data->store().objectForKey(CloudKeys::kHint).isValid());
    data->store().setValue(true, CloudKeys::kUpgradeNeeded);
    controller.cloudAccount().saveAppDetail();
    ASSERT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    EXPECT_FALSE(data->store().objectForKey(CloudKeys::kUpgradeNeeded).toBool());
    EXPECT_EQ(controller.cloudAccount().lockAccount(), 1);
    EXPECT_EQ(accounts->account(user).status, 3);
    EXPECT_EQ(scripts(), QStringList({"updateUpgradeUser.php", "saveAppDetails.php", "blockAccount.php"}));
}

// --- No log holds a secret ---

// The controller's cloud account members, each called as its callers call it.
struct ControllerCloudCall {
    const char* name;
    std::function<void(RecordingController&, const QString& user, const QString& password)> call;
};

class CloudAccountLogTest : public CloudAccountTest, public ::testing::WithParamInterface<ControllerCloudCall> {
protected:
    QByteArray grown(const QString& path, qint64 from) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(from);
        return file.readAll();
    }
};

// Answered, refused and cut off halfway: the debug log, the event log and the console get neither the account, a
// password, the credential key, a session token nor a request body.
TEST_P(CloudAccountLogTest, NoLogHoldsTheAccountASecretOrABody)
{
    RecordingController& controller = cloudController();
    data->store().setSyncValue(1, CloudKeys::kUserSubscriptionStatus, user);
    data->store().setValue(QStringLiteral("hint 6630"), CloudKeys::kHint);
    accounts->setSignedIn(user);
    const QString debugPath = homePath("DebugLog.txt");
    const qint64 debugBefore = QFileInfo(debugPath).size();
    const qsizetype eventsBefore = eventLog->logArrary().size();
    std::optional<CapturedLog> log(std::in_place, QStringLiteral("tessarin.*=true"));
    GetParam().call(controller, user, kCloudAccountPassword);
    EXPECT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    GetParam().call(controller, user, QStringLiteral("Wrong-8812"));
    EXPECT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    for (const QString& script : QStringList({"login.php", "checkUser.php", "saveUser.php", "saveSyncMethod.php",
             "deleteAllRecords.php", "savePassword.php", "savePasswordOffline.php", "getPwdHint.php", "mailPwdHint.php",
             "blockAccount.php", "updateUpgradeUser.php", "saveAppDetails.php", "closeSession.php"}))
        server->setScript(script,
            {200, R"({"auth":1,"save":"1","status":1,"padding":"........"})", true, false, {},
                StandInHttpsServer::Fault::CloseMidBody});
    GetParam().call(controller, user, kCloudAccountPassword);
    EXPECT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    QString written = log->text();
    log.reset();
    EXPECT_GT(server->requests(), 0);

    written += QString::fromUtf8(grown(debugPath, debugBefore));
    const QVariantList events = eventLog->logArrary();
    for (qsizetype i = eventsBefore; i < events.size(); ++i)
        written += QString::fromUtf8(QJsonDocument::fromVariant(events[i]).toJson());
    QStringList forbidden = {user, kCloudAccountPassword, QStringLiteral("Wrong-8812"), QStringLiteral("New-3390"),
        QStringLiteral("hint 6630"), StandInHttpsServer::kCredentialKey};
    for (const StandInHttpsServer::Request& request : server->log()) {
        if (!request.body.isEmpty())
            forbidden.append(QString::fromUtf8(request.body));
        const QByteArray token = request.header("sesstkn");
        if (!token.isEmpty())
            forbidden.append(QString::fromLatin1(token));
        for (const QVariant& value : request.json.toMap()) {
            if (value.typeId() == QMetaType::QString && value.toString().size() >= 8)
                forbidden.append(value.toString());
        }
    }
    for (const QString& secret : forbidden)
        EXPECT_FALSE(written.contains(secret)) << GetParam().name << ": " << secret.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryCall, CloudAccountLogTest,
    ::testing::Values(ControllerCloudCall{"canLoginWithUserName",
                          [](RecordingController& c, const QString& u, const QString& p) {
                              (void)c.cloudAccount().canLoginWithUserName(u, p);
                          }},
        ControllerCloudCall{"saveUserCloudSyncStatusForEmailId",
            [](RecordingController& c, const QString& u, const QString&) {
                c.cloudAccount().saveUserCloudSyncStatusForEmailId(u);
            }},
        ControllerCloudCall{"updateUserCloudSyncStatusAsynchronouslyForEmailId",
            [](RecordingController& c, const QString& u, const QString&) {
                c.cloudAccount().updateUserCloudSyncStatusAsynchronouslyForEmailId(u, false);
            }},
        ControllerCloudCall{"authenticateUser",
            [](RecordingController& c, const QString&, const QString&) { c.cloudAccount().authenticateUser(); }},
        ControllerCloudCall{"cancelAllOperations",
            [](RecordingController& c, const QString&, const QString&) { c.cloudAccount().cancelAllOperations(); }},
        ControllerCloudCall{"saveUserSynchronouslyWithUsername",
            [](RecordingController& c, const QString& u, const QString& p) {
                (void)c.cloudAccount().saveUserSynchronouslyWithUsername(QStringLiteral("new-") + u, p);
            }},
        ControllerCloudCall{"updateSyncMethodOnServer",
            [](RecordingController& c, const QString& u, const QString& p) {
                (void)c.cloudAccount().updateSyncMethodOnServer(2, u, p);
            }},
        ControllerCloudCall{"registerUserInServerForSyncMode2and3WithSyncMethod",
            [](RecordingController& c, const QString& u, const QString& p) {
                (void)c.cloudAccount().registerUserInServerForSyncMode2and3WithSyncMethod(2, u, p);
            }},
        ControllerCloudCall{"deleteAccountWithEmailID",
            [](RecordingController& c, const QString& u, const QString& p) {
                (void)c.cloudAccount().deleteAccountWithEmailID(u, p, 3);
            }},
        ControllerCloudCall{"updatePasswordToServer",
            [](RecordingController& c, const QString&, const QString& p) {
                (void)c.cloudAccount().updatePasswordToServer({{"currentPassword", p}, {"newPassword", "New-3390"}});
            }},
        ControllerCloudCall{"changePasswordInWhenCloudSyncIsDisabled",
            [](RecordingController& c, const QString& u, const QString& p) {
                (void)c.cloudAccount().changePasswordInWhenCloudSyncIsDisabled(
                    {{"userName", u}, {"syncMethod", "2"}, {"currentPassword", p}, {"newPassword", "New-3390"}});
            }},
        ControllerCloudCall{"getPasswordHint",
            [](RecordingController& c, const QString&, const QString&) { (void)c.cloudAccount().getPasswordHint(); }},
        ControllerCloudCall{"forgotPasswordMailHint",
            [](RecordingController& c, const QString&, const QString&) {
                (void)c.cloudAccount().forgotPasswordMailHint();
            }},
        ControllerCloudCall{"lockAccount",
            [](RecordingController& c, const QString&, const QString&) { (void)c.cloudAccount().lockAccount(); }},
        ControllerCloudCall{"upgradeExistingUser",
            [](RecordingController& c, const QString&, const QString&) { c.cloudAccount().upgradeExistingUser(); }},
        ControllerCloudCall{"saveAppDetail",
            [](RecordingController& c, const QString&, const QString&) { c.cloudAccount().saveAppDetail(); }}),
    [](const ::testing::TestParamInfo<ControllerCloudCall>& testCase) { return std::string(testCase.param.name); });

} // namespace

namespace {

// --- Local changes reach the service ---

QString uploadWiringPlain(const QVariant& cell)
{
    return QString::fromUtf8(QByteArray::fromBase64(cell.toString().toLatin1()));
}

// A change made through one of the facade's entry points, and the row the body must carry for it: a type row by
// UID, or a record row by title (VALUE1), with its deleted flag.
struct UploadEntryPoint {
    const char* name;
    std::function<void(TessarinDataBaseWrapper&)> change;
    bool typeRow;
    QString key;
    bool deleted;
};

class UploadEntryPointTest : public CloudAccountTest, public ::testing::WithParamInterface<UploadEntryPoint> {
protected:
    // The upload signs in first, with the session's cloud password: the account's here, without a master password.
    class AccountSession final : public CloudSession {
    public:
        QString selectedUserTitleInLoackPanel() override
        {
            return CloudLocalUsers::installed() != nullptr ? CloudLocalUsers::installed()->defaultUser() : QString();
        }
        QString cloudSyncPassword() override { return kCloudAccountPassword; }
        QString mPassword() override { return QString(); }
        int visibleWindowCode() override { return 0; }
    };

    void TearDown() override
    {
        EXPECT_TRUE(cloudManager->waitUntilPassThreadsAreFinished(8000));
        CloudSession::install(nullptr);
        CloudAccountTest::TearDown();
    }
    // Installed over the one the controller installs.
    RecordingController& cloudController()
    {
        RecordingController& controller = CloudAccountTest::cloudController();
        CloudSession::install(&m_session);
        return controller;
    }

    // What is flagged now is taken as known to the service, so the body holds only what the change flags.
    void settleEveryFlag()
    {
        TessarinDataBaseWrapper& facade = data->wrapper();
        for (const QVariant& type : facade.readAllNonSyncTypesFromDB())
            (void)facade.clearCloudSyncFlagForType(type.toMap().value(kItemUID).toString());
        for (const QVariant& category : facade.readAllNonSyncCategoriesFromDB())
            (void)facade.clearCloudSyncFlagForCategory(category.toMap().value(kItemUID).toString());
        for (const QVariant& record : facade.readAllNonSyncRecordsFromDB())
            (void)facade.clearCloudSyncFlagForRecord(record.toMap().value(kRecordUniqueID).toUInt());
    }
    bool nothingFlagged()
    {
        TessarinDataBaseWrapper& facade = data->wrapper();
        return facade.readAllNonSyncTypesFromDB().isEmpty() && facade.readAllNonSyncCategoriesFromDB().isEmpty()
            && facade.readAllNonSyncRecordsFromDB().isEmpty();
    }
    static QVariantList rowsOf(const QVariantMap& body, const char* section)
    {
        return body.value(QLatin1String(section)).toMap().value(QStringLiteral("data")).toList();
    }
    // The service: every row of the body accepted (status 1), as "saveSyncDiff.php" answers.
    static StandInHttpsServer::Reply acceptEveryRow(const StandInHttpsServer::Request& request)
    {
        const QVariantMap body = request.json.toMap();
        QJsonObject answer{{QStringLiteral("auth"), 1}};
        QJsonArray types;
        for (const QVariant& row : rowsOf(body, "types"))
            types.append(QJsonArray{uploadWiringPlain(row.toList().value(0)), 1});
        QJsonArray categories;
        for (const QVariant& row : rowsOf(body, "categories"))
            categories.append(QJsonArray{uploadWiringPlain(row.toList().value(0)), 1});
        QJsonArray records;
        for (const QVariant& row : rowsOf(body, "records"))
            records.append(QJsonArray{uploadWiringPlain(row.toList().value(1)).toDouble(), 1});
        answer.insert(QStringLiteral("types"), types);
        answer.insert(QStringLiteral("categories"), categories);
        answer.insert(QStringLiteral("records"), records);
        return {200, QJsonDocument(answer).toJson(QJsonDocument::Compact)};
    }

private:
    AccountSession m_session;
};

// Each entry point that stores a local change hands it to the installed cloud hooks: one "saveSyncDiff.php" goes
// out with the item's row, and the service's acceptance settles every flag it carried.
TEST_P(UploadEntryPointTest, TheChangeGoesUpAndTheAnswerSettlesIt)
{
    const UploadEntryPoint& entry = GetParam();
    cloudController();
    TessarinDataBaseWrapper& facade = data->wrapper();
    data->store().setSyncValue(1, CloudKeys::kUserSubscriptionStatus, user);
    settleEveryFlag();
    ASSERT_TRUE(nothingFlagged());
    server->setHandler(QStringLiteral("saveSyncDiff.php"), acceptEveryRow);

    entry.change(facade);
    // The sign-in before the upload runs off the caller's thread, then queues the upload.
    ASSERT_TRUE(cloudManager->waitUntilPassThreadsAreFinished(8000));
    ASSERT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    ASSERT_EQ(scripts().count(QStringLiteral("saveSyncDiff.php")), 1) << entry.name;
    QVariantMap body;
    for (const StandInHttpsServer::Request& request : server->log())
        if (request.script() == QStringLiteral("saveSyncDiff.php"))
            body = request.json.toMap();
    bool found = false;
    for (const QVariant& row : rowsOf(body, entry.typeRow ? "types" : "records")) {
        const QVariantList cells = row.toList();
        if (uploadWiringPlain(cells.value(entry.typeRow ? 0 : 4)) != entry.key)
            continue;
        found = true;
        EXPECT_EQ(uploadWiringPlain(cells.value(entry.typeRow ? 15 : 18)), entry.deleted ? "1" : "0") << entry.name;
    }
    EXPECT_TRUE(found) << entry.name;
    EXPECT_TRUE(nothingFlagged()) << entry.name << ": the answer settles what the body carried";
}

// The first record of the fixture, as the list holds it.
QVariantMap uploadWiringFirstRecord(TessarinDataBaseWrapper& facade)
{
    return facade.mItems().value(0).toMap();
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, UploadEntryPointTest,
    ::testing::Values(UploadEntryPoint{"addNewItem",
                          [](TessarinDataBaseWrapper& f) {
                              QVariantMap record = uploadWiringFirstRecord(f);
                              record.remove(kItemUID);
                              record.remove(kRecordUniqueID);
                              record.insert(fieldKey(0), QStringLiteral("Brand new"));
                              ASSERT_EQ(f.addNewItem(record), FacadeResult::Success);
                          },
                          false, QStringLiteral("Brand new"), false},
        UploadEntryPoint{"replaceItem",
            [](TessarinDataBaseWrapper& f) {
                QVariantMap record = uploadWiringFirstRecord(f);
                record.insert(fieldKey(0), QStringLiteral("Renamed"));
                ASSERT_EQ(f.replaceItem(record, 0), FacadeResult::Success);
            },
            false, QStringLiteral("Renamed"), false},
        UploadEntryPoint{"removeItemAtIndex",
            [](TessarinDataBaseWrapper& f) { ASSERT_EQ(f.removeItemAtIndex(0), FacadeResult::Success); }, false,
            GuiFixture::recordTitles().value(0), true},
        UploadEntryPoint{"removeItemAtIndexes",
            [](TessarinDataBaseWrapper& f) {
                TKIndexSet one;
                one.addIndex(0);
                ASSERT_EQ(f.removeItemAtIndexes(one), FacadeResult::Success);
            },
            false, GuiFixture::recordTitles().value(0), true},
        UploadEntryPoint{"removeItemAtIndexFromDatabase",
            [](TessarinDataBaseWrapper& f) { ASSERT_EQ(f.removeItemAtIndexFromDatabase(0), FacadeResult::Success); },
            false, GuiFixture::recordTitles().value(0), true},
        UploadEntryPoint{"replaceType",
            [](TessarinDataBaseWrapper& f) {
                // A label: a renamed type waits for the next upload.
                QVariantMap type = f.getFullTypeForUID(GuiFixture::kInsuranceUID).value_or(QVariantMap());
                type.insert(
                    fieldKey(1), QVariantMap{{kFieldName, QStringLiteral("Policy number")}, {kFieldMask, false}});
                ASSERT_EQ(f.replaceType(type, GuiFixture::kInsuranceUID), FacadeResult::Success);
            },
            true, GuiFixture::kInsuranceUID, false},
        UploadEntryPoint{"removeTypeFromID",
            [](TessarinDataBaseWrapper& f) {
                ASSERT_EQ(f.removeTypeFromID(GuiFixture::kInsuranceUID), FacadeResult::Success);
            },
            true, GuiFixture::kInsuranceUID, true}),
    [](const ::testing::TestParamInfo<UploadEntryPoint>& testCase) { return std::string(testCase.param.name); });

// A favourite mark set through the facade goes on its own, its two values plain Base64.
TEST_F(CloudAccountTest, AFavouriteMarkGoesAsPlainBase64)
{
    cloudController();
    TessarinDataBaseWrapper& facade = data->wrapper();
    server->setScript(QStringLiteral("saveFavouriteRecord.php"), {200, R"({"auth":1})"});
    QVariantMap record = uploadWiringFirstRecord(facade);
    record.insert(kRecordFavourite, 1);
    ASSERT_EQ(facade.replaceFavoriteRecordItem(record, 0), FacadeResult::Success);
    ASSERT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    // The flip sends its state on each of its two ways out.
    ASSERT_FALSE(server->log().isEmpty());
    for (const StandInHttpsServer::Request& request : server->log()) {
        EXPECT_EQ(request.script(), QStringLiteral("saveFavouriteRecord.php"));
        const QVariantMap sent = request.json.toMap();
        EXPECT_EQ(sent.value(QStringLiteral("recordId")).toString(),
            QString::fromLatin1(recordIDText(record).toUtf8().toBase64()));
        EXPECT_EQ(sent.value(QStringLiteral("favourite")).toString(), QStringLiteral("MQ=="));
    }
}

// Without cloud synchronisation nothing is read or sent: the change stays flagged for a later upload.
TEST_F(CloudAccountTest, WithoutCloudSynchronisationAChangeStaysFlagged)
{
    cloudController();
    data->store().setSyncValue(10, CloudKeys::kUserSubscriptionStatus, user);
    TessarinDataBaseWrapper& facade = data->wrapper();
    QVariantMap record = uploadWiringFirstRecord(facade);
    record.insert(fieldKey(0), QStringLiteral("Renamed"));
    ASSERT_EQ(facade.replaceItem(record, 0), FacadeResult::Success);
    ASSERT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    EXPECT_EQ(server->requests(), 0);
    bool flagged = false;
    for (const QVariant& entry : facade.readAllNonSyncRecordsFromDB())
        flagged = flagged || entry.toMap().value(fieldKey(0)).toString() == QStringLiteral("Renamed");
    EXPECT_TRUE(flagged);
}

} // namespace

namespace {

// Every caller that starts a synchronisation request: the call returns at once, the request goes out afterwards from
// the cloud client's own threads (the download after its pause on the fake clock).
struct PassEntryPoint {
    const char* name;
    const char* script;
    std::function<void(RecordingController&, TessarinDataBaseWrapper&, const QString& home)> start;
};

class PassEntryPointTest : public CloudAccountTest, public ::testing::WithParamInterface<PassEntryPoint> { };

TEST_P(PassEntryPointTest, EachCallerStartsItsRequestFromTheCloudClientsThreads)
{
    const PassEntryPoint& entry = GetParam();
    RecordingController& controller = cloudController();
    data->store().setSyncValue(1, CloudKeys::kUserSubscriptionStatus, user);
    // The pass stops at its download: this is about who starts it.
    server->setScript(QStringLiteral("getSyncDiff.php"), {200, R"({"auth":0})"});
    server->setScript(QStringLiteral("getRecordIds.php"), {200, R"({"records":{"data":[]}})"});
    server->setScript(QStringLiteral("saveCustomIcon.php"), {200, R"({"icon":[]})"});
    TessarinDataBaseWrapper::setCloudDownloadDelayForTesting(0);
    entry.start(controller, data->wrapper(), home());
    const QString script = QString::fromLatin1(entry.script);
    if (script != QLatin1String("getRecordIds.php")) {
        EXPECT_FALSE(scripts().contains(script)) << entry.name << ": sent before the call returned";
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [this, &script] {
            clock.advance(300);
            return scripts().contains(script);
        },
        5000))
        << entry.name;
    EXPECT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
    TessarinDataBaseWrapper::setCloudDownloadDelayForTesting(1000);
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, PassEntryPointTest,
    ::testing::Values(PassEntryPoint{"record_command", "getSyncDiff.php",
                          [](RecordingController& c, TessarinDataBaseWrapper&, const QString&) { c.deDupe(false); }},
        PassEntryPoint{"category_change", "getSyncDiff.php",
            [](RecordingController&, TessarinDataBaseWrapper& f, const QString&) {
                QString uid;
                ASSERT_EQ(f.addCategory(QStringLiteral("Travel"), &uid), FacadeResult::Success);
            }},
        PassEntryPoint{"removal", "getSyncDiff.php",
            [](RecordingController&, TessarinDataBaseWrapper& f, const QString&) {
                ASSERT_EQ(f.removeItemAtIndex(0), FacadeResult::Success);
            }},
        PassEntryPoint{"opened_file", "getSyncDiff.php",
            [](RecordingController& c, TessarinDataBaseWrapper&, const QString& home) {
                (void)c.applicationOpenFile(QDir(home).filePath(QStringLiteral("records.qrf")));
            }},
        PassEntryPoint{"custom_icons", "saveCustomIcon.php",
            [](RecordingController&, TessarinDataBaseWrapper& f, const QString&) {
                const QString folder = f.pathToCustomCloudSyncIconFolder();
                ASSERT_TRUE(QDir().mkpath(folder));
                QImage icon(48, 48, QImage::Format_ARGB32);
                icon.fill(Qt::red);
                ASSERT_TRUE(icon.save(QDir(folder).filePath(QStringLiteral("10001.png")), "PNG"));
                SettingsScreenHooks::uploadCustomIconToServer();
            }},
        PassEntryPoint{"sqrf_export", "getRecordIds.php",
            [](RecordingController& c, TessarinDataBaseWrapper&, const QString&) { c.checkRecordIDForExport(); }}),
    [](const ::testing::TestParamInfo<PassEntryPoint>& testCase) { return std::string(testCase.param.name); });

} // namespace
