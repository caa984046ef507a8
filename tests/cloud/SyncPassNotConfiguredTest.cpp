// Every member of the synchronisation pass that starts a request, on an installation without a cloud service: it
// does nothing (no request, no report, no alert, the last sync time and every flag as they were) and answers as
// without a connection. The same member on the configured installation does send, so each row can fail.
#include "SyncPassFixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NotConfiguredPassMember {
    const char* name;
    // Calls the member (moving the fake clock past a pause it waits for); answers what it returned, if anything.
    std::function<QString(TSNRequestManager&, FakeClockScheduler&)> run;
    const char* script; // what it sends once configured
    const char* answer = ""; // what it returns without a service
};

void PrintTo(const NotConfiguredPassMember& member, std::ostream* out)
{
    *out << member.name;
}

const NotConfiguredPassMember kNotConfiguredPassMembers[] = {
    {"downloadSyncData",
        [](TSNRequestManager& manager, FakeClockScheduler& clock) {
            manager.downloadSyncData();
            clock.advance(300);
            return QString();
        },
        "getSyncDiff.php"},
    {"uploadSyncDataToServer",
        [](TSNRequestManager& manager, FakeClockScheduler&) {
            manager.uploadSyncDataToServer({{QStringLiteral("records"), QVariantMap()}});
            return QString();
        },
        "login.php"},
    {"getCustomIcon",
        [](TSNRequestManager& manager, FakeClockScheduler&) {
            manager.getCustomIcon();
            return QString();
        },
        "getCustomIcon.php"},
    {"uploadCustomIconToServer",
        [](TSNRequestManager& manager, FakeClockScheduler&) {
            manager.uploadCustomIconToServer();
            return QString();
        },
        "saveCustomIcon.php"},
    {"downloadRecordAttachment",
        [](TSNRequestManager& manager, FakeClockScheduler&) {
            manager.downloadRecordAttachment();
            return QString();
        },
        "getAttachment.php"},
    // Without an attachment archive it goes on to the icon step.
    {"sendAttachments",
        [](TSNRequestManager& manager, FakeClockScheduler&) {
            manager.sendAttachments();
            return QString();
        },
        "saveCustomIcon.php"},
    {"saveFavouriteRecord",
        [](TSNRequestManager& manager, FakeClockScheduler&) {
            manager.saveFavouriteRecord({{QStringLiteral("recordId"), QStringLiteral("MQ==")}});
            return QString();
        },
        "saveFavouriteRecord.php"},
    {"getRecordIdsForExport",
        [](TSNRequestManager& manager, FakeClockScheduler&) {
            return QString::number(manager.getRecordIdsForExport().size()) + QStringLiteral(" identifiers");
        },
        "getRecordIds.php", "0 identifiers"},
};

class SyncPassNotConfiguredTest : public SyncPassFixture,
                                  public ::testing::WithParamInterface<NotConfiguredPassMember> {
protected:
    // The records waiting for an upload.
    qsizetype flaggedRecords() { return facade().readAllNonSyncRecordsFromDB().size(); }
};

TEST_P(SyncPassNotConfiguredTest, DoesNothingWithoutAServiceAndSendsOnceOneIsSet)
{
    attachFileAndIcon();
    prefs().setSyncValue(qint64(1600000000), CloudKeys::kLastUpdatedTimestamp);
    const qsizetype flagged = flaggedRecords();
    ASSERT_GT(flagged, 0);
    CloudSettings unconfigured = settings;
    unconfigured.baseAddress.clear();
    CloudSettings::setForTesting(unconfigured);
    const QStringList postedBefore = postNames();

    EXPECT_EQ(GetParam().run(*manager, clock), QString::fromLatin1(GetParam().answer));
    settle();
    clock.advance(200);
    EXPECT_EQ(server->requests(), 0);
    EXPECT_EQ(postNames().join(' ').toStdString(), postedBefore.join(' ').toStdString());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(storedSyncTime(), 1600000000);
    EXPECT_EQ(flaggedRecords(), flagged);
    EXPECT_TRUE(QFileInfo::exists(
        QDir(facade().pathToCustomCloudSyncIconFolder()).filePath(QStringLiteral("%1.png").arg(kPassIcon))));

    applySettings();
    (void)GetParam().run(*manager, clock);
    settle();
    EXPECT_TRUE(scripts().contains(QString::fromLatin1(GetParam().script))) << scripts().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Members, SyncPassNotConfiguredTest, ::testing::ValuesIn(kNotConfiguredPassMembers),
    [](const ::testing::TestParamInfo<NotConfiguredPassMember>& member) { return std::string(member.param.name); });

} // namespace
