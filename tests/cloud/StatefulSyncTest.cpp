// Two installations of one account converge through the stateful stand-in service (tools/cloud-standin), whose
// rows live in its SQLite file: records, an attachment, an icon, an edit and a deletion each travel.
#include "SyncRoundTripFixture.h"

#include "cloud-standin/StandInService.h"
#include "support/CapturedLog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StatefulSyncTest : public SyncRoundTripFixture {
protected:
    void SetUp() override
    {
        SyncRoundTripFixture::SetUp();
        ASSERT_TRUE(m_state.isValid());
        StandInService::Options options;
        options.newAccountStatus = 1;
        options.outbox = m_state.filePath(QStringLiteral("outbox"));
        service = std::make_unique<StandInService>(m_state.filePath(QStringLiteral("standin.sqlite")), options);
        ASSERT_TRUE(service->store().isOpen());
        service->install(*server);
        ASSERT_TRUE(service->putAccount(kUser, kMasterPassword));
        // The application's sign-in before a pass: its session goes with the pass's queued requests.
        ASSERT_TRUE(manager->canLoginWithUserName(kUser, kMasterPassword));
    }
    void TearDown() override
    {
        // The server answering from the service ends first.
        SyncRoundTripFixture::TearDown();
        service.reset();
    }

    QTemporaryDir m_state;
    std::unique_ptr<StandInService> service;
};

TEST_F(StatefulSyncTest, TwoInstallationsOfOneAccountConvergeThroughTheKeptRows)
{
    useA();
    attachFileAndIcon();
    passOf(*manager);
    // The icon upload was answered with the icon it held, so A no longer waits to send it.
    EXPECT_TRUE(QDir(facade().pathToCustomCloudSyncIconFolder()).entryList({QStringLiteral("*.png")}).isEmpty());

    useB();
    passOf(*managerB);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
    EXPECT_EQ(namesOf(guiB->wrapper().categories()), namesOf(gui->wrapper().categories()));
    EXPECT_EQ(namesOf(guiB->wrapper().types()), namesOf(gui->wrapper().types()));
    EXPECT_EQ(attachmentOf(guiB->wrapper(), kAttachedTitle, QStringLiteral("b-attachment")), attachmentBytes());
    EXPECT_TRUE(guiB->wrapper().getCustomIcon(kPassIcon).has_value());

    // An edit on B reaches A.
    const QString title = GuiFixture::recordTitles().value(1);
    const qsizetype edited = indexOfTitle(guiB->wrapper(), title);
    ASSERT_GE(edited, 0);
    QVariantMap record = guiB->wrapper().mItems().value(edited).toMap();
    record.insert(fieldKey(1), QStringLiteral("changed on B"));
    record.insert(kItemIsSyncedWithCloud, 1);
    record.insert(kItemTimestamp, record.value(kItemTimestamp).toDouble() + 60);
    ASSERT_EQ(guiB->wrapper().replaceItem(record, std::uint32_t(edited)), FacadeResult::Success);
    passOf(*managerB);
    useA();
    passOf(*manager);
    const qsizetype arrived = indexOfTitle(facade(), title);
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(facade().mItems().value(arrived).toMap().value(fieldKey(1)), QStringLiteral("changed on B"));

    // A deletion on A removes B's copy.
    ASSERT_EQ(facade().removeItemAtIndex(std::uint32_t(arrived)), FacadeResult::Success);
    passOf(*manager);
    useB();
    passOf(*managerB);
    EXPECT_EQ(indexOfTitle(guiB->wrapper(), title), -1);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
}

// A download that brings back this installation's own changes refuses those rows: a record it deleted after its
// upload (the removal finds it deleted already), and its own upload of a record edited here since (older than the
// edit). The pass goes on: the local edit is kept and uploaded after the download, and the pass's time stored, so
// the next pass does not ask for the same rows again.
TEST_F(StatefulSyncTest, RowsTheDownloadRefusesStopNeitherTheUploadNorTheStoredTime)
{
    useA();
    passOf(*manager);
    const QStringList titles = GuiFixture::recordTitles();
    const qsizetype deleted = indexOfTitle(facade(), titles.value(1));
    ASSERT_GE(deleted, 0);
    ASSERT_EQ(facade().removeItemAtIndex(std::uint32_t(deleted)), FacadeResult::Success);
    passOf(*manager);
    const qsizetype edited = indexOfTitle(facade(), titles.value(0));
    ASSERT_GE(edited, 0);
    QVariantMap record = facade().mItems().value(edited).toMap();
    record.insert(fieldKey(1), QStringLiteral("changed after the upload"));
    record.insert(kItemIsSyncedWithCloud, 1);
    // Later than the service's stamp of the upload, so the download's copy of it is the older one.
    record.insert(kItemTimestamp, double(QDateTime::currentSecsSinceEpoch() + 60));
    ASSERT_EQ(facade().replaceItem(record, std::uint32_t(edited)), FacadeResult::Success);
    // As an installation whose last pass never stored its time: everything the account holds comes back.
    gui->store().setSyncValue(qint64(1), CloudKeys::kLastUpdatedTimestamp);

    QStringList sent;
    QString logged;
    {
        const CapturedLog log(QStringLiteral("tessarin.cloud.sync.info=true"));
        sent = passOf(*manager);
        logged = log.text();
    }
    EXPECT_TRUE(logged.contains(QRegularExpression(QStringLiteral("download applied: \\d+ rows, [1-9]\\d* refused"))))
        << logged.toStdString();
    const qsizetype download = sent.indexOf(QStringLiteral("getSyncDiff.php"));
    ASSERT_GE(download, 0) << sent.join(' ').toStdString();
    EXPECT_GT(sent.indexOf(QStringLiteral("saveSyncDiff.php"), download), download) << sent.join(' ').toStdString();
    QVariantMap uploaded;
    ASSERT_EQ(facade().propertiesofItem(std::uint32_t(indexOfTitle(facade(), titles.value(0))), &uploaded),
        FacadeResult::Success);
    EXPECT_EQ(uploaded.value(fieldKey(1)), QStringLiteral("changed after the upload"));
    EXPECT_GT(gui->store().getSyncObjectForKey(CloudKeys::kLastUpdatedTimestamp).toLongLong(), 1);
}

// A record deleted here while another installation edited it comes back with the download and is stored a second
// time beside its deleted copy. Edited here again, it is uploaded once: the service's acceptance clears the flag of
// the copy the upload read, as it does for a record stored once, and the next pass has nothing to send.
TEST_F(StatefulSyncTest, AnAcceptedUploadClearsTheFlagOfTheCopyItRead)
{
    useA();
    passOf(*manager);
    useB();
    passOf(*managerB);
    const QStringList titles = GuiFixture::recordTitles();
    const QString broughtBack = titles.value(1);
    const QString storedOnce = titles.value(2);
    const qsizetype onB = indexOfTitle(guiB->wrapper(), broughtBack);
    ASSERT_GE(onB, 0);
    QVariantMap record = guiB->wrapper().mItems().value(onB).toMap();
    record.insert(fieldKey(1), QStringLiteral("changed on B"));
    // Later than A's deletion below, so A takes B's copy.
    record.insert(kItemTimestamp, double(QDateTime::currentSecsSinceEpoch() + 600));
    ASSERT_EQ(guiB->wrapper().replaceItem(record, std::uint32_t(onB)), FacadeResult::Success);
    passOf(*managerB);

    useA();
    ASSERT_EQ(facade().removeItemAtIndex(std::uint32_t(indexOfTitle(facade(), broughtBack))), FacadeResult::Success);
    passOf(*manager);
    for (const QString& title : {broughtBack, storedOnce}) {
        const qsizetype index = indexOfTitle(facade(), title);
        ASSERT_GE(index, 0) << title.toStdString();
        record = facade().mItems().value(index).toMap();
        record.insert(fieldKey(2), QStringLiteral("changed on A"));
        record.insert(kItemTimestamp, double(QDateTime::currentSecsSinceEpoch() + 1200));
        ASSERT_EQ(facade().replaceItem(record, std::uint32_t(index)), FacadeResult::Success);
    }
    QStringList sent = passOf(*manager);
    EXPECT_TRUE(sent.contains(QStringLiteral("saveSyncDiff.php"))) << sent.join(' ').toStdString();
    for (const QVariant& flagged : facade().readAllNonSyncRecordsFromDB())
        ADD_FAILURE() << "still flagged: " << flagged.toMap().value(fieldKey(0)).toString().toStdString();
    sent = passOf(*manager);
    EXPECT_FALSE(sent.contains(QStringLiteral("saveSyncDiff.php"))) << sent.join(' ').toStdString();

    useB();
    passOf(*managerB);
    EXPECT_EQ(recordsOf(guiB->wrapper()), recordsOf(gui->wrapper()));
}

} // namespace
