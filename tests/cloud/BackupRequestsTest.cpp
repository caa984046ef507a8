#include "AccountFixture.h"

#include "portable/MacRoman.h"
#include "support/StandInAccounts.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A user name and passwords whose UTF-8 and Mac OS Roman bytes differ.
const QString kBackupUser = QStringLiteral("änn@example.com");
const QString kBackupCloudPassword = QStringLiteral("Pässwört-é");
const QString kBackupFilePassword = QStringLiteral("Dätei-ü 1");

QByteArray backupRomanBytes(const QString& text)
{
    const std::optional<std::string> bytes = MacRoman::encode(text.toStdU16String());
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

class BackupRequestsTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        users.changeDefaultUser(kBackupUser);
        users.setPasswords(QStringLiteral("local pass"), kBackupCloudPassword);
        accounts->add(kBackupUser, {kBackupCloudPassword, 1, 1, {}});
        accounts->answerAlso({"dashboardRecords.php", "backupList.php", "backupRecords.php", "backupLock.php",
            "backupDownload.php", "backupRestore.php"});
        accounts->addBackup(kBackupUser, QStringLiteral("F1"), false, 1, QStringLiteral("2020-01-05 8:3:9"),
            StandInAccounts::snapshot(QStringLiteral("R1")));
    }
    QString plainField(const char* field) const
    {
        return QString::fromUtf8(
            QByteArray::fromBase64(lastRequest().json.toMap().value(QString::fromLatin1(field)).toString().toLatin1()));
    }
};

struct BackupFieldsCase {
    const char* name;
    std::function<void(TSNRequestManager&)> call;
    QString script;
    QList<QPair<QString, QString>> plain; // the plain fields besides "userName"
};

class BackupFieldsTest : public BackupRequestsTest, public ::testing::WithParamInterface<BackupFieldsCase> { };

TEST_P(BackupFieldsTest, EveryBodyCarriesTheUserInUtf8AndItsPlainFields)
{
    GetParam().call(*manager);
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.script(), GetParam().script);
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_EQ(request.credentialBytes(QStringLiteral("userName")), kBackupUser.toUtf8());
    QStringList keys{QStringLiteral("userName")};
    for (const auto& [key, value] : GetParam().plain) {
        keys.append(key);
        EXPECT_EQ(plainField(key.toLatin1().constData()), value) << key.toStdString();
    }
    keys.sort();
    EXPECT_EQ(request.json.toMap().keys(), keys);
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, BackupFieldsTest,
    ::testing::Values(BackupFieldsCase{"Dashboard",
                          [](TSNRequestManager& m) { (void)m.fetchDashboardDetailsFromDate("2026-12", "2025-12"); },
                          "dashboardRecords.php", {{"dateFrom", "2026-12"}, {"dateTo", "2025-12"}, {"refresh", "1"}}},
        BackupFieldsCase{"List", [](TSNRequestManager& m) { (void)m.fetchListOfBackups(); }, "backupList.php", {}},
        BackupFieldsCase{"Master", [](TSNRequestManager& m) { (void)m.markCurrentDBToBeMaster(); }, "backupRecords.php",
            {{"lock", "1"}}},
        BackupFieldsCase{"Lock", [](TSNRequestManager& m) { (void)m.lockUnlockBackupWithFileID("F1", "1"); },
            "backupLock.php", {{"fileId", "F1"}, {"lock", "1"}}},
        BackupFieldsCase{"Unlock", [](TSNRequestManager& m) { (void)m.lockUnlockBackupWithFileID("F1", "0"); },
            "backupLock.php", {{"fileId", "F1"}, {"lock", "0"}}},
        BackupFieldsCase{"Restore", [](TSNRequestManager& m) { (void)m.restoreBackupWithFileID("F1"); },
            "backupRestore.php", {{"fileId", "F1"}}}),
    [](const ::testing::TestParamInfo<BackupFieldsCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(BackupRequestsTest, TheDownloadSendsBothPasswordsInTheDefaultEncoding)
{
    const std::optional<QVariantMap> answer = manager->downloadQRFForFileID("F1", kBackupFilePassword);
    ASSERT_TRUE(answer);
    const StandInHttpsServer::Request request = lastRequest();
    EXPECT_EQ(request.credentialBytes("pwd"), backupRomanBytes(kBackupCloudPassword));
    EXPECT_EQ(request.credentialBytes("pwdQrf"), backupRomanBytes(kBackupFilePassword));
    EXPECT_NE(backupRomanBytes(kBackupCloudPassword), kBackupCloudPassword.toUtf8());
    EXPECT_EQ(request.credentialBytes("userName"), kBackupUser.toUtf8());
    EXPECT_EQ(plainField("fileId"), QStringLiteral("F1"));
    EXPECT_EQ(answer->value("intStatus").toInt(), 1);
    // The service hands out the backup as it keeps it.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(answer->value("qrf").toString().toLatin1())),
        StandInAccounts::snapshot(QStringLiteral("R1")));
    EXPECT_EQ(answer->value("qrfver").toString(), QStringLiteral("2"));

    // A refusal is handed over whole; no answer is none.
    users.setPasswords(QStringLiteral("local pass"), QStringLiteral("Wrong-1"));
    EXPECT_EQ(manager->downloadQRFForFileID("F1", kBackupFilePassword), (QVariantMap{{"intStatus", 0}}));
    cutOff(QStringLiteral("backupDownload.php"));
    EXPECT_EQ(manager->downloadQRFForFileID("F1", kBackupFilePassword), std::nullopt);
}

TEST_F(BackupRequestsTest, TheStoreFollowsMasterLockAndRestore)
{
    // The service lists the newest backup first.
    const std::optional<QVariantMap> list = manager->markCurrentDBToBeMaster();
    ASSERT_TRUE(list);
    const QString master = list->value("0").toMap().value("fid").toString();
    EXPECT_EQ(list->value("lockedFileId").toString(), master);
    EXPECT_EQ(list->value("1").toMap().value("fid").toString(), QStringLiteral("F1"));
    EXPECT_EQ(accounts->backups(kBackupUser), (QStringList{master + ":1", "F1:0"}));
    EXPECT_EQ(manager->lockUnlockBackupWithFileID("F1", "1"), 1);
    EXPECT_EQ(manager->lockUnlockBackupWithFileID(master, "0"), 1);
    EXPECT_EQ(accounts->backups(kBackupUser), (QStringList{master + ":0", "F1:1"}));
    EXPECT_EQ(manager->lockUnlockBackupWithFileID("nope", "1"), 0);
    EXPECT_EQ(manager->restoreBackupWithFileID("F1"), 1);
    EXPECT_EQ(accounts->rows(kBackupUser), QStringList{"record/R1"});
    const std::optional<QVariantMap> listed = manager->fetchListOfBackups();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->value("0").toMap().value("fid").toString(), master);
    EXPECT_EQ(listed->value("lockedFileId").toString(), QStringLiteral("F1"));
    // The figures count the rows the restore brought back.
    const std::optional<QVariantMap> dashboard = manager->fetchDashboardDetailsFromDate("2026-12", "2025-12");
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->value("r").toInt(), 1);
    EXPECT_EQ(dashboard->value("h").toMap().size(), 13);
}

struct BackupStatusCase {
    const char* name;
    QByteArray answer; // empty: the answer is cut off
    int status; // what the status requests answer
    bool objects; // whether the object requests answer one
};

class BackupStatusTest : public BackupRequestsTest, public ::testing::WithParamInterface<BackupStatusCase> { };

TEST_P(BackupStatusTest, TheStatusDecidesEveryAnswer)
{
    for (const char* script :
        {"dashboardRecords.php", "backupList.php", "backupRecords.php", "backupLock.php", "backupRestore.php"}) {
        if (GetParam().answer.isEmpty())
            cutOff(QString::fromLatin1(script));
        else
            server->setScript(QString::fromLatin1(script), {200, GetParam().answer});
    }
    EXPECT_EQ(manager->lockUnlockBackupWithFileID("F1", "1"), GetParam().status);
    EXPECT_EQ(manager->restoreBackupWithFileID("F1"), GetParam().status);
    EXPECT_EQ(manager->fetchDashboardDetailsFromDate("2026-12", "2025-12").has_value(), GetParam().objects);
    // A list answered with any status but 1 is none, never an empty list.
    const std::optional<QVariantMap> list = manager->fetchListOfBackups();
    EXPECT_EQ(list.has_value(), GetParam().objects);
    EXPECT_EQ(manager->markCurrentDBToBeMaster().has_value(), GetParam().objects);
    if (list) {
        // An array is read as the entries "0" to "4".
        EXPECT_EQ(*list, (QVariantMap{{"0", QVariantMap{{"fid", "X"}}}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, BackupStatusTest,
    ::testing::Values(BackupStatusCase{"One", R"({"intStatus":1,"bkupList":[{"fid":"X"}]})", 1, true},
        BackupStatusCase{"Zero", R"({"intStatus":0,"bkupList":[{"fid":"X"}]})", 0, false},
        BackupStatusCase{"Null", R"({"intStatus":null,"bkupList":[{"fid":"X"}]})", -1, false},
        BackupStatusCase{"Absent", R"({"bkupList":[{"fid":"X"}]})", -1, false},
        BackupStatusCase{"NoAnswer", QByteArray(), -1, false}),
    [](const ::testing::TestParamInfo<BackupStatusCase>& testCase) { return std::string(testCase.param.name); });

// What the asynchronous fetch's completion saw.
struct BackupCompletions {
    QMutex lock;
    int calls = 0;
    QVariant result;
    QThread* thread = nullptr;
};

TEST_F(BackupRequestsTest, TheAsynchronousFetchRunsItsCompletionOnTheQueueWithoutTheSyncNotice)
{
    auto seen = std::make_shared<BackupCompletions>();
    manager->fetchListOfBackupsAsyncWithCompletion([seen](const QVariant& result) {
        QMutexLocker locker(&seen->lock);
        ++seen->calls;
        seen->result = result;
        seen->thread = QThread::currentThread();
    });
    waitForQueue();
    QMutexLocker locker(&seen->lock);
    EXPECT_EQ(seen->calls, 1);
    EXPECT_NE(seen->thread, QThread::currentThread());
    EXPECT_EQ(seen->result.toMap().value("bkupList").toMap().value("0").toMap().value("fid").toString(),
        QStringLiteral("F1"));
    EXPECT_FALSE(postNames().contains(TSNRequestManager::kCloundSyncInProgress));
    EXPECT_EQ(lastRequest().credentialBytes("userName"), kBackupUser.toUtf8());
}

TEST_F(BackupRequestsTest, TheAsynchronousFetchNeverCallsItsCompletionOfflineOrWithoutAnAnswer)
{
    auto seen = std::make_shared<BackupCompletions>();
    const auto completion = [seen](const QVariant&) {
        QMutexLocker locker(&seen->lock);
        ++seen->calls;
    };
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    manager->fetchListOfBackupsAsyncWithCompletion(completion);
    EXPECT_EQ(manager->numberOfCurrentlyRunningOperation(), 0);
    waitForQueue();
    EXPECT_EQ(server->requests(), 0);

    reachability.change(ReachabilityMonitor::Status::Reachable);
    cutOff(QStringLiteral("backupList.php"));
    manager->fetchListOfBackupsAsyncWithCompletion(completion);
    waitForQueue();
    EXPECT_EQ(server->requests(), 1);
    EXPECT_EQ(reports(), (QList<QPair<int, int>>{{0, int(CloudOperation::TransportFailed)}}));
    QMutexLocker locker(&seen->lock);
    EXPECT_EQ(seen->calls, 0);
}

} // namespace
