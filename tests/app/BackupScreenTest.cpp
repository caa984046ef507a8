// The cloud backups screen against the stand-in service: the list, the download window, the file it saves, the
// master and restore questions, and what a restore does to the local records.
#include "StandInServiceFixture.h"

#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardBackupView.h"
#include "cloud/CloudPreferenceKeys.h"
#include "platform/AtomicFile.h"
#include "support/FakeFileChooser.h"
#include "support/FakeWorkspace.h"
#include "widgets/WaitOverlay.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

namespace {

const QString kBackupAccount = QStringLiteral("ann@example.com");
const QString kBackupAccountPassword = QStringLiteral("Cloud pass 1");

// The account's user and cloud password as the request manager asks for them.
class BackupScreenAccount final : public CloudLocalUsers, public CloudSession {
public:
    QString defaultUser() override { return kBackupAccount; }
    void changeDefaultUser(const QString&) override { }
    QString selectedUserTitleInLoackPanel() override { return kBackupAccount; }
    QString cloudSyncPassword() override { return kBackupAccountPassword; }
    QString mPassword() override { return kBackupAccountPassword; }
    int visibleWindowCode() override { return 0; }
};

class BackupScreenTest : public StandInServiceFixture {
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        useFixtureData();
        startService(kBackupAccount, {kBackupAccountPassword, 1, 1, {}});
        m_previousUsers = CloudLocalUsers::install(&m_account);
        m_previousSession = CloudSession::install(&m_account);
        accounts->answerAlso(
            {"backupList.php", "backupRecords.php", "backupLock.php", "backupDownload.php", "backupRestore.php"});
    }
    void TearDown() override
    {
        screen.reset();
        AtomicFile::setFaultInjectorForTesting({});
        CloudSession::install(m_previousSession);
        CloudLocalUsers::install(m_previousUsers);
        StandInServiceFixture::TearDown();
    }

    // Five backups, the third of them locked (the master): four recent rows. The service lists the newest first;
    // they were made from F5 to F1, so that it lists F1 to F5. Fn holds the record row "Rn".
    void addFiveBackups()
    {
        for (int i = 5; i >= 1; --i)
            accounts->addBackup(kBackupAccount, QStringLiteral("F%1").arg(i), i == 3, 10 * i,
                QStringLiteral("2020-0%1-05 8:3:9").arg(i), StandInAccounts::snapshot(QStringLiteral("R%1").arg(i)));
    }
    QStringList backups() const { return accounts->backups(kBackupAccount); }

    // The screen as on the first visit, its list loaded.
    TSNBackupViewController& shownScreen()
    {
        screen = std::make_unique<TSNBackupViewController>(
            TSNBackupViewController::Hooks{.performSyncingWithCloudServer = [this] { ++passes; }});
        screen->resize(760, 620);
        screen->show();
        screen->awakeFromNib();
        EXPECT_TRUE(screen->waitForRequests());
        EXPECT_EQ(viewWithIdentifier(*screen, kWaitOverlayIdentifier), nullptr) << "the wait overlay is gone";
        return *screen;
    }

    qlonglong lastSyncTime()
    {
        return store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp, kBackupAccount).toLongLong();
    }

    int requestsTo(const QString& script) const { return int(scripts().count(script)); }

    // Opens the download window of the first row and types the two passwords.
    void typePasswords(const QString& password, const QString& confirmation)
    {
        screen->rows().at(0)->download();
        QCoreApplication::processEvents();
        QTest::keyClicks(screen->downloadAlertPasswordField(), password);
        QTest::keyClicks(screen->downloadAlertConfirmPasswordField(), confirmation);
    }

    QStringList alertTexts() const
    {
        QStringList texts;
        for (const FakeAlertPresenter::Alert& alert : alerts.alerts())
            texts << alert.title + QStringLiteral(": ") + alert.message;
        return texts;
    }

    std::unique_ptr<TSNBackupViewController> screen;
    int passes = 0;

private:
    BackupScreenAccount m_account;
    CloudLocalUsers* m_previousUsers = nullptr;
    CloudSession* m_previousSession = nullptr;
};

TEST_F(BackupScreenTest, TheListShowsItsMasterAndRecentRowsShadedByRow)
{
    addFiveBackups();
    TSNBackupViewController& shown = shownScreen();
    ASSERT_TRUE(shown.masterBackup());
    EXPECT_TRUE(shown.masterBackupHolder()->isVisible());
    EXPECT_EQ(shown.masterBackupDateLabel()->text(), QStringLiteral("30 records"));
    EXPECT_EQ(shown.masterBackupRecordLabel()->text(), QStringLiteral("Mar 05, 2020"));
    const QList<TSNBackupTableCellView*> rows = shown.rows();
    ASSERT_EQ(rows.size(), 4);
    const QStringList dates{"Jan 05, 2020", "Feb 05, 2020", "Apr 05, 2020", "May 05, 2020"};
    for (int row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows.at(row)->dateLabel()->text(), dates.at(row));
        // The strip's white level: 0.30, 0.35, 0.40, 0.45.
        EXPECT_NEAR(rows.at(row)->leftStrip()->backgroundColor().redF(), 0.30 + 0.05 * row, 0.005);
    }
    EXPECT_NEAR(1.0 - TSNBackupTableCellView::stripValueForRow(4), 0.50, 1e-9);

    // A list that cannot be had leaves an empty table and no master pane.
    server->setScript(QStringLiteral("backupList.php"),
        {200, R"({"intStatus":1,"padding":"........"})", true, false, {}, StandInHttpsServer::Fault::CloseMidBody});
    shown.refreshData();
    ASSERT_TRUE(shown.waitForRequests());
    EXPECT_EQ(shown.rows().size(), 4) << "the queued load keeps the list when no answer comes";
    shown.loadBackupData(std::nullopt);
    EXPECT_TRUE(shown.rows().isEmpty());
    EXPECT_FALSE(shown.masterBackupHolder()->isVisible());
}

TEST_F(BackupScreenTest, OkIsEnabledByThePasswordFieldAloneAndDifferentPasswordsAskNothing)
{
    addFiveBackups();
    shownScreen();
    screen->rows().at(0)->download();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->downloadAlertWindow()->isVisible());
    EXPECT_EQ(screen->currentDownloadRecordID(), QStringLiteral("F1"));
    EXPECT_FALSE(screen->downloadAlertOkButton()->isEnabled());
    QTest::keyClicks(screen->downloadAlertConfirmPasswordField(), QStringLiteral("abc"));
    EXPECT_FALSE(screen->downloadAlertOkButton()->isEnabled());
    QTest::keyClicks(screen->downloadAlertPasswordField(), QStringLiteral("abd"));
    EXPECT_TRUE(screen->downloadAlertOkButton()->isEnabled());
    EXPECT_TRUE(screen->downloadAlertPasswordMismatchLabel()->isHidden());

    QTest::mouseClick(screen->downloadAlertOkButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_FALSE(screen->downloadAlertPasswordMismatchLabel()->isHidden());
    EXPECT_TRUE(screen->downloadAlertWindow()->isVisible());
    EXPECT_EQ(requestsTo(QStringLiteral("backupDownload.php")), 0);

    // Cancel empties both fields.
    screen->downloadCancel();
    EXPECT_FALSE(screen->downloadAlertWindow()->isVisible());
    EXPECT_TRUE(screen->downloadAlertPasswordField()->text().isEmpty());
    EXPECT_TRUE(screen->downloadAlertConfirmPasswordField()->text().isEmpty());
}

struct DownloadCase {
    const char* name;
    QByteArray answer; // empty: the stand-in's own
    QString savedTo; // the save panel's answer; empty: cancelled
    bool failWrite;
    QString fileType; // the save panel's only type; empty: no save panel
    QByteArray file; // what the chosen file holds afterwards; empty: no file
    bool error; // the "Error" alert
};

class BackupDownloadTest : public BackupScreenTest, public ::testing::WithParamInterface<DownloadCase> { };

TEST_P(BackupDownloadTest, TheFileIsSavedWholeOrNotAtAll)
{
    const DownloadCase& c = GetParam();
    addFiveBackups();
    FakeFileChooser chooser;
    FakeWorkspace workspace;
    const QString path = c.savedTo.isEmpty() ? QString() : homePath(c.savedTo);
    if (!path.isEmpty())
        chooser.answerNextSave(path);
    if (!c.answer.isEmpty())
        server->setScript(QStringLiteral("backupDownload.php"), {200, c.answer});
    if (c.failWrite)
        AtomicFile::setFaultInjectorForTesting([](const QString&) { return true; });
    shownScreen();
    typePasswords(QStringLiteral("file pw"), QStringLiteral("file pw"));
    QTest::mouseClick(screen->downloadAlertOkButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->waitForRequests());

    EXPECT_FALSE(screen->downloadAlertWindow()->isVisible());
    EXPECT_TRUE(screen->downloadAlertPasswordField()->text().isEmpty());
    EXPECT_TRUE(screen->downloadAlertConfirmPasswordField()->text().isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("backupDownload.php")), 1);
    EXPECT_EQ(viewWithIdentifier(*screen, kWaitOverlayIdentifier), nullptr);
    if (c.fileType.isEmpty()) {
        EXPECT_TRUE(chooser.typedSaveRequests.isEmpty());
    } else {
        ASSERT_EQ(chooser.typedSaveRequests.size(), 1);
        EXPECT_EQ(chooser.typedSaveRequests.at(0).fileType, c.fileType);
    }
    if (c.file.isEmpty()) {
        EXPECT_TRUE(path.isEmpty() || !QFile::exists(path));
        EXPECT_TRUE(workspace.revealed.isEmpty());
    } else {
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), c.file);
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(workspace.revealed, QStringList{path});
    }
    const QStringList expected = c.error ? QStringList{TSNBackupViewController::kErrorTitle + QStringLiteral(": ")
                                     + TSNBackupViewController::kDownloadFailed}
                                         : QStringList{};
    EXPECT_EQ(alertTexts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, BackupDownloadTest,
    ::testing::Values(
        DownloadCase{"TheServicesFile", {}, "b.qrf", false, "qrf", R"([["record","R1","[]","[]"]])", false},
        DownloadCase{"VersionFourIsAZip", R"({"intStatus":1,"qrf":"UEsDBA==","qrfver":4})", "b.zip", false, "zip",
            "PK\x03\x04", false},
        DownloadCase{
            "VersionThreeIsAQrf", R"({"intStatus":1,"qrf":"QUJD","qrfver":"3"})", "b.qrf", false, "qrf", "ABC", false},
        DownloadCase{"NoVersionIsAQrf", R"({"intStatus":1,"qrf":"QUJD"})", "b.qrf", false, "qrf", "ABC", false},
        DownloadCase{"SavePanelCancelled", R"({"intStatus":1,"qrf":"QUJD"})", "", false, "qrf", {}, false},
        DownloadCase{"WriteFails", R"({"intStatus":1,"qrf":"QUJD"})", "b.qrf", true, "qrf", {}, true},
        DownloadCase{"Undecodable", R"({"intStatus":1,"qrf":"*not base64*"})", "b.qrf", false, "", {}, true},
        DownloadCase{"EmptyFile", R"({"intStatus":1,"qrf":""})", "b.qrf", false, "", {}, true},
        DownloadCase{"Refused", R"({"intStatus":0})", "b.qrf", false, "", {}, true},
        DownloadCase{"NoStatus", R"({"qrf":"QUJD"})", "b.qrf", false, "", {}, true}),
    [](const ::testing::TestParamInfo<DownloadCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(BackupScreenTest, AFileLargerThanTheCapIsNeitherDecodedNorSaved)
{
    addFiveBackups();
    settings.backupFileCap = 2;
    CloudSettings::setForTesting(settings);
    FakeFileChooser chooser;
    chooser.answerNextSave(homePath("b.qrf"));
    server->setScript(QStringLiteral("backupDownload.php"), {200, R"({"intStatus":1,"qrf":"QUJD"})"});
    shownScreen();
    typePasswords(QStringLiteral("pw"), QStringLiteral("pw"));
    QTest::mouseClick(screen->downloadAlertOkButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_TRUE(chooser.typedSaveRequests.isEmpty());
    EXPECT_FALSE(QFile::exists(homePath("b.qrf")));
    EXPECT_EQ(alertTexts().size(), 1);
}

TEST_F(BackupScreenTest, MakeMasterUnlockAndMakeCurrentMasterAskAndFollowTheService)
{
    addFiveBackups();
    shownScreen();
    // "No" sends nothing.
    screen->rows().at(0)->makeMaster();
    EXPECT_EQ(alerts.alerts().last().message, TSNBackupViewController::kMakeMasterQuestion);
    EXPECT_EQ(alerts.alerts().last().defaultButton, QStringLiteral("No"));
    EXPECT_EQ(alerts.alerts().last().alternateButton, QStringLiteral("Yes"));
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(requestsTo(QStringLiteral("backupLock.php")), 0);

    alerts.answerNext(kAlertAlternateReturn);
    screen->rows().at(0)->makeMaster();
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(backups(), (QStringList{"F1:1", "F2:0", "F3:1", "F4:0", "F5:0"}));
    // The list was loaded again: the newest locked backup is the master.
    ASSERT_TRUE(screen->masterBackup());
    EXPECT_EQ(screen->masterBackup()->value("fid").toString(), QStringLiteral("F1"));

    alerts.answerNext(kAlertAlternateReturn);
    screen->unlock();
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(alerts.alerts().last().message, TSNBackupViewController::kUnlockQuestion);
    EXPECT_EQ(backups(), (QStringList{"F1:0", "F2:0", "F3:1", "F4:0", "F5:0"}));
    EXPECT_EQ(screen->masterBackup()->value("fid").toString(), QStringLiteral("F3"));
    EXPECT_EQ(screen->rows().size(), 4);

    // The service refuses: the error, the list as it was.
    server->setScript(QStringLiteral("backupLock.php"), {200, R"({"intStatus":2})"});
    alerts.answerNext(kAlertAlternateReturn);
    screen->rows().at(0)->makeMaster();
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(alertTexts().last(),
        TSNBackupViewController::kErrorTitle + QStringLiteral(": ") + TSNBackupViewController::kLockFailed);
    EXPECT_EQ(screen->masterBackup()->value("fid").toString(), QStringLiteral("F3"));

    // Make current master asks nothing; its answer is the new list: a new backup, the only one locked, listed first
    // of five.
    const qsizetype asked = alerts.alerts().size();
    screen->makeCurrentDatabaseAsMasterBackup();
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(alerts.alerts().size(), asked);
    const QStringList made = backups();
    ASSERT_EQ(made.size(), 6);
    EXPECT_EQ(made.mid(1), (QStringList{"F1:0", "F2:0", "F3:0", "F4:0", "F5:0"}));
    ASSERT_TRUE(screen->masterBackup());
    EXPECT_EQ(made.first(), screen->masterBackup()->value("fid").toString() + QStringLiteral(":1"));
    EXPECT_EQ(screen->rows().size(), 4);
}

struct RestoreTitleCase {
    const char* name;
    QString title;
    QString question;
};

class RestoreQuestionTest : public BackupScreenTest, public ::testing::WithParamInterface<RestoreTitleCase> { };

TEST_P(RestoreQuestionTest, TheTitleGoesIntoTheQuestionAsItIs)
{
    addFiveBackups();
    shownScreen();
    if (GetParam().title.isNull())
        screen->masterbackupRestore();
    else
        screen->restore(QStringLiteral("F1"), GetParam().title);
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_EQ(alerts.alerts().last().message, GetParam().question);
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(requestsTo(QStringLiteral("backupRestore.php")), 0) << "No was pressed";
}

INSTANTIATE_TEST_SUITE_P(Titles, RestoreQuestionTest,
    ::testing::Values(
        RestoreTitleCase{"Master", QString(), "Are you sure you want to restore Mar 05, 2020 master backup?"},
        RestoreTitleCase{"Row", "Jan 05, 2020", "Are you sure you want to restore Jan 05, 2020 backup?"},
        RestoreTitleCase{"PerCentOne", "50%1 off", "Are you sure you want to restore 50%1 off backup?"},
        RestoreTitleCase{"PerCentAt", "a %@ b", "Are you sure you want to restore a %@ b backup?"}),
    [](const ::testing::TestParamInfo<RestoreTitleCase>& testCase) { return std::string(testCase.param.name); });

struct RestoreStatusCase {
    const char* name;
    QByteArray answer; // empty: the stand-in's own (status 1)
    bool restored;
};

class RestoreStatusTest : public BackupScreenTest, public ::testing::WithParamInterface<RestoreStatusCase> { };

TEST_P(RestoreStatusTest, OnlyARestoredAccountReplacesTheLocalRecordsWithoutDeletingAnythingOnTheService)
{
    addFiveBackups();
    facade().createCloudSyncUserWithEmailId(kBackupAccount);
    store().setSyncValue(qlonglong(1700000000), CloudKeys::kLastUpdatedTimestamp, kBackupAccount);
    ASSERT_EQ(lastSyncTime(), 1700000000);
    const qsizetype records = facade().mItems().size();
    ASSERT_GT(records, 0);
    if (!GetParam().answer.isEmpty())
        server->setScript(QStringLiteral("backupRestore.php"), {200, GetParam().answer});
    shownScreen();
    alerts.answerNext(kAlertAlternateReturn);
    screen->rows().at(1)->restore();
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(requestsTo(QStringLiteral("backupRestore.php")), 1);

    if (GetParam().restored) {
        EXPECT_EQ(accounts->rows(kBackupAccount), QStringList{"record/R2"});
        EXPECT_EQ(facade().mItems().size(), 0);
        // Removed without a trace: no deletion in the file, nothing waiting for upload.
        EXPECT_TRUE(facade().readAllIncludingDelRecordsFromDB().isEmpty());
        EXPECT_TRUE(facade().readAllNonSyncRecordsFromDB().isEmpty());
        EXPECT_EQ(lastSyncTime(), 0);
        EXPECT_EQ(passes, 1);
        EXPECT_EQ(alertTexts().last(),
            TSNBackupViewController::kRestoredTitle + QStringLiteral(": ") + TSNBackupViewController::kRestored);
        // The file says the same after a reload.
        facade().reloadData();
        EXPECT_EQ(facade().mItems().size(), 0);
        EXPECT_TRUE(facade().readAllIncludingDelRecordsFromDB().isEmpty());
    } else {
        EXPECT_EQ(facade().mItems().size(), records);
        EXPECT_EQ(lastSyncTime(), 1700000000);
        EXPECT_EQ(passes, 0);
        EXPECT_EQ(alertTexts().last(),
            TSNBackupViewController::kRestoreFailedTitle + QStringLiteral(": ")
                + TSNBackupViewController::kRestoreFailed);
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, RestoreStatusTest,
    ::testing::Values(RestoreStatusCase{"One", {}, true}, RestoreStatusCase{"Zero", R"({"intStatus":0})", false},
        RestoreStatusCase{"Two", R"({"intStatus":2})", false}, RestoreStatusCase{"Absent", R"({})", false}),
    [](const ::testing::TestParamInfo<RestoreStatusCase>& testCase) { return std::string(testCase.param.name); });

struct OfflineCase {
    const char* name;
    std::function<void(TSNBackupViewController&)> act;
    QString text;
};

class BackupOfflineTest : public BackupScreenTest, public ::testing::WithParamInterface<OfflineCase> { };

// Every request of the screen first asks for a connection; without one it says so and sends nothing.
TEST_P(BackupOfflineTest, EachActionSaysItsOfflineTextAndSendsNothing)
{
    addFiveBackups();
    shownScreen();
    const int sent = int(server->log().size());
    const qsizetype shown = alerts.alerts().size();
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    GetParam().act(*screen);
    ASSERT_TRUE(screen->waitForRequests());
    ASSERT_EQ(alerts.alerts().size(), shown + 1);
    EXPECT_EQ(alerts.alerts().last().title, QStringLiteral("Tessarin"));
    EXPECT_EQ(alerts.alerts().last().message, GetParam().text);
    EXPECT_EQ(alerts.alerts().last().defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(int(server->log().size()), sent);
    EXPECT_FALSE(screen->downloadAlertWindow()->isVisible());
    EXPECT_EQ(screen->rows().size(), 4);

    // Without a service, the same action says so instead.
    settings.baseAddress.clear();
    CloudSettings::setForTesting(settings);
    GetParam().act(*screen);
    ASSERT_TRUE(screen->waitForRequests());
    EXPECT_EQ(alerts.alerts().last().message, TSNRequestManager::kNotConfiguredMessage);
}

INSTANTIATE_TEST_SUITE_P(Actions, BackupOfflineTest,
    ::testing::Values(OfflineCase{"View", [](TSNBackupViewController& s) { s.downloadBackupData(); },
                          TSNBackupViewController::kOfflineView},
        OfflineCase{"Download", [](TSNBackupViewController& s) { s.downloadMaster(); },
            TSNBackupViewController::kOfflineDownload},
        OfflineCase{"MakeMaster", [](TSNBackupViewController& s) { s.rows().at(0)->makeMaster(); },
            TSNBackupViewController::kOfflineMakeMaster},
        OfflineCase{"Unlock", [](TSNBackupViewController& s) { s.unlock(); }, TSNBackupViewController::kOfflineUnlock},
        OfflineCase{"MakeCurrentMaster", [](TSNBackupViewController& s) { s.makeCurrentDatabaseAsMasterBackup(); },
            TSNBackupViewController::kOfflineUnlock},
        OfflineCase{"Restore", [](TSNBackupViewController& s) { s.rows().at(0)->restore(); },
            TSNBackupViewController::kOfflineRestore}),
    [](const ::testing::TestParamInfo<OfflineCase>& testCase) { return std::string(testCase.param.name); });

// A backup list of `recent` recent backups dated in months 1, 2, ..., and, with `master`, a master backup.
QVariantMap dashboardBackupList(int recent, bool master)
{
    QVariantMap list;
    int key = 0;
    if (master) {
        list.insert(QStringLiteral("lockedFileId"), QStringLiteral("M"));
        list.insert(QString::number(key++), QVariantMap{{"fid", "M"}, {"recs", "42"}, {"ts", "2019-12-31 12:0:0"}});
    }
    for (int i = 1; i <= recent; ++i)
        list.insert(QString::number(key++),
            QVariantMap{{"fid", QStringLiteral("R%1").arg(i)}, {"recs", "1"},
                {"ts", QStringLiteral("2020-0%1-05 8:3:9").arg(i)}});
    return list;
}

struct DashboardPanelCase {
    const char* name;
    int recent;
    bool master;
    QString caption;
    QStringList dates; // backupField_01 to backupField_04
};

class DashboardBackupPanelTest : public ::testing::TestWithParam<DashboardPanelCase> { };

TEST_P(DashboardBackupPanelTest, TheCaptionCountsTheRecentBackupsAndFourDatesAreListed)
{
    const DashboardPanelCase& c = GetParam();
    TSNDashboardBackupView panel;
    panel.setBackupData(dashboardBackupList(c.recent, c.master));
    EXPECT_EQ(panel.backupLabelField()->text(), c.caption);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel.backupField(i)->text(), c.dates.value(i)) << i;
    EXPECT_EQ(panel.masterBackupRecordsField()->text(), c.master ? QStringLiteral("42 records") : QString());
    EXPECT_EQ(panel.masterBackupDateField()->text(), c.master ? QStringLiteral("Dec 31, 2019") : QString());
    // A list without any backup says what the panel lists and where backups are made; the master's rows and the
    // date fields show only what the list holds.
    EXPECT_EQ(panel.emptyHintField()->isHidden(), c.master || c.recent > 0);
    EXPECT_EQ(panel.masterBackupDateField()->isHidden(), !c.master);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel.backupField(i)->isHidden(), c.dates.value(i).isEmpty()) << i;
}

INSTANTIATE_TEST_SUITE_P(Lists, DashboardBackupPanelTest,
    ::testing::Values(DashboardPanelCase{"Empty", 0, false, "No backups yet", {}},
        DashboardPanelCase{"OnlyMaster", 0, true, "No backups yet", {}},
        DashboardPanelCase{"One", 1, false, "Last Backup", {"Jan 05, 2020"}},
        DashboardPanelCase{"Three", 3, true, "Last 3 Backups", {"Jan 05, 2020", "Feb 05, 2020", "Mar 05, 2020"}},
        DashboardPanelCase{"FourOfFive", 5, false, "Last 5 Backups",
            {"Jan 05, 2020", "Feb 05, 2020", "Mar 05, 2020", "Apr 05, 2020"}}),
    [](const ::testing::TestParamInfo<DashboardPanelCase>& testCase) { return std::string(testCase.param.name); });

TEST(DashboardBackupPanel, AShorterListWritesOnlyTheFieldsItHasAndNoneChangesNothing)
{
    TSNDashboardBackupView panel;
    panel.setBackupData(dashboardBackupList(3, true));
    panel.setBackupData(std::nullopt);
    EXPECT_EQ(panel.backupLabelField()->text(), QStringLiteral("Last 3 Backups"));
    panel.setBackupData(dashboardBackupList(1, false));
    EXPECT_EQ(panel.backupLabelField()->text(), QStringLiteral("Last Backup"));
    EXPECT_EQ(panel.backupField(0)->text(), QStringLiteral("Jan 05, 2020"));
    EXPECT_EQ(panel.backupField(2)->text(), QStringLiteral("Mar 05, 2020"));
    EXPECT_EQ(panel.masterBackupRecordsField()->text(), QStringLiteral("42 records"));
}

} // namespace
