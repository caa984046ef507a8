// The device peer's own sync (tools/device-peer, as `td-device-peer sync` runs it) against DeviceSync serving the
// Wi-Fi server's listeners on loopback, with the real merge and facade: what each side holds afterwards.
#include "DeviceSyncFixture.h"

#include "device-peer/PeerDatabase.h"
#include "device-peer/WifiPeerSync.h"
#include "exchange/FacadeExchange.h"
#include "exchange/UnpackedQRFArchive.h"
#include "model/DebugLogWriter.h"
#include "model/SettingsKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using devicepeer::SyncDirection;
using devicepeer::WifiKind;

class DevicePeerSyncTest : public DeviceSyncFixture {
protected:
    void SetUp() override
    {
        DeviceSyncFixture::SetUp();
        useFixtureData();
        chooseSyncMethod(SyncMethod::kWiFiOnly);
        DeviceSync& sync = makeAwakeDeviceSync();
        sync.setSyncPauseForTesting([](int) {});
        sync.startListner();
    }

    // The peer with records of its own, one per title.
    PeerDatabase& peerWith(const QStringList& titles)
    {
        m_peer = std::make_unique<PeerDatabase>(homePath(QStringLiteral("peer")));
        EXPECT_EQ(m_peer->ensure(), QString());
        for (const QString& title : titles)
            EXPECT_EQ(
                m_peer->add({title, QStringLiteral("deckhand"), QStringLiteral("Gangway-5"), QString()}), QString());
        return *m_peer;
    }

    // One `sync` of the peer as the edition, while the main thread serves DeviceSync; the question about the
    // unprotected database is answered Allow.
    devicepeer::WifiSyncReport peerSyncs(WifiKind kind)
    {
        const TWServer::ListenerPorts ports = wifiServer->listenerPorts();
        const quint16 port = kind == WifiKind::IPhone ? ports.iPhoneAnnounced : ports.androidSecond;
        EXPECT_NE(port, 0);
        alerts.answerNext(kAlertDefaultReturn);
        devicepeer::WifiSyncReport report;
        std::atomic<bool> done{false};
        std::thread peer([&] {
            report = devicepeer::syncOverWifi(*m_peer, homePath(QStringLiteral("peer")),
                {kind, QStringLiteral("127.0.0.1"), port, m_password, facade().getDefaultUser(),
                    std::chrono::seconds(20)});
            done = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!done && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        peer.join();
        // The session's last reports, queued to the main thread.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return report;
    }

    // The titles of the desktop's records that sync with devices (those kept on this computer only do not).
    QStringList desktopSyncedTitles()
    {
        QStringList titles;
        const QVariantMap content = facade().databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
        for (const QVariant& item : content.value(kSyncRecords).toList())
            titles << item.toMap().value(fieldKey(0)).toString();
        titles.sort();
        return titles;
    }

    QStringList peerTitles()
    {
        QStringList titles;
        for (const PeerDatabase::Record& record : m_peer->records().value_or(QList<PeerDatabase::Record>()))
            titles << record.title;
        titles.sort();
        return titles;
    }

    // The peer's sync under another password than the desktop's (which has none).
    devicepeer::WifiSyncReport peerSyncsWithPassword(const QString& password)
    {
        m_password = password;
        return peerSyncs(WifiKind::IPhone);
    }

    std::unique_ptr<PeerDatabase> m_peer;
    QString m_password;
};

QStringList sortedUnion(QStringList a, const QStringList& b)
{
    a += b;
    a.sort();
    a.removeDuplicates();
    return a;
}

// A device's first sync with the open user, whatever direction is chosen or none, merges both ways: neither side
// loses a record, the choice stays as it was, and the next sync follows it.
struct FirstSyncRow {
    const char* name;
    WifiKind kind;
    std::optional<int> chosen; // "selected sync mode"; none: never chosen
    SyncDirection next; // the direction of the second sync
};

void PrintTo(const FirstSyncRow& row, std::ostream* os)
{
    *os << row.name;
}

class FirstPeerSyncTest : public DevicePeerSyncTest, public ::testing::WithParamInterface<FirstSyncRow> { };

TEST_P(FirstPeerSyncTest, KeepsTheRecordsOfBothSidesAndThenFollowsTheChoice)
{
    const FirstSyncRow& row = GetParam();
    setStored(SettingsKeys::kSelectedSyncMode, row.chosen ? std::optional<QVariant>(*row.chosen) : std::nullopt);
    const QStringList peerOwn{QStringLiteral("Ferry pass"), QStringLiteral("Locker"), QStringLiteral("Wharf gate")};
    peerWith(peerOwn);
    const QStringList desktopOwn = recordTitles();
    const QStringList desktopShared = desktopSyncedTitles();
    ASSERT_FALSE(desktopShared.isEmpty());

    const devicepeer::WifiSyncReport first = peerSyncs(row.kind);

    ASSERT_TRUE(first.synced) << first.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first.direction, SyncDirection::TwoWay);
    const QStringList both = sortedUnion(desktopOwn, peerOwn);
    const QStringList shared = sortedUnion(desktopShared, peerOwn);
    EXPECT_EQ(recordTitles(), both);
    EXPECT_EQ(peerTitles(), shared);
    EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode).toInt(), row.chosen.value_or(2));

    const devicepeer::WifiSyncReport second = peerSyncs(row.kind);

    ASSERT_TRUE(second.synced) << second.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(second.direction, row.next);
    EXPECT_EQ(peerTitles(), shared);
    // Records kept on this computer only stay on it also where the device's records replace the desktop's.
    EXPECT_EQ(recordTitles(), both);
    // Only the sync in which the device's records replaced the desktop's says so in the event log.
    QStringList events{QStringLiteral("Sync Completed"), QStringLiteral("Sync Completed")};
    if (row.next == SyncDirection::DeviceOverridesDesktop)
        events.append(DeviceSync::kDesktopReplacedEvent);
    EXPECT_EQ(syncEvents(), events);
}

INSTANTIATE_TEST_SUITE_P(Choices, FirstPeerSyncTest,
    ::testing::Values(FirstSyncRow{"IPhoneNothingChosen", WifiKind::IPhone, std::nullopt, SyncDirection::TwoWay},
        FirstSyncRow{"IPhoneDesktopOverridesDevice", WifiKind::IPhone, 0, SyncDirection::DesktopOverridesDevice},
        FirstSyncRow{"AndroidDeviceOverridesDesktop", WifiKind::Android, 1, SyncDirection::DeviceOverridesDesktop},
        FirstSyncRow{"AndroidNothingChosen", WifiKind::Android, std::nullopt, SyncDirection::TwoWay}),
    [](const ::testing::TestParamInfo<FirstSyncRow>& row) { return std::string(row.param.name); });

// Back Up and Restore on a desktop that synced with the device before: the next sync finds the same records on both
// sides, so neither holds a record twice.
TEST_F(DevicePeerSyncTest, AfterARestoreTheNextSyncHoldsEachRecordOnce)
{
    const QStringList peerOwn{QStringLiteral("Ferry pass"), QStringLiteral("Locker")};
    peerWith(peerOwn);
    ASSERT_TRUE(peerSyncs(WifiKind::IPhone).synced);
    const QStringList desktopBefore = recordTitles();
    const QStringList peerBefore = peerTitles();
    ASSERT_EQ(desktopBefore, sortedUnion(desktopBefore, peerOwn));

    const QString archive = homePath(QStringLiteral("backup.zip"));
    const QString password = QStringLiteral("Backup pass 7");
    ASSERT_EQ(FacadeExchange(facade()).exportBackupArchive(archive, password, FacadeExchange::kQRFArchiveToo),
        FacadeExchange::kSuccess);
    {
        const UnpackedQRFArchive unpacked(archive);
        ASSERT_EQ(unpacked.result(), ZipArchive::Result::Ok);
        ASSERT_EQ(FacadeExchange(facade()).restoreQRFFile(
                      QDir(unpacked.qrfFolder()).filePath(QStringLiteral("backup.qrf")), password),
            FacadeExchange::kSuccess);
    }
    ASSERT_EQ(recordTitles(), desktopBefore);

    const devicepeer::WifiSyncReport after = peerSyncs(WifiKind::IPhone);

    ASSERT_TRUE(after.synced) << after.lines.join(QLatin1Char('\n')).toStdString();
    const auto shown = [](const QStringList& titles) { return titles.join(QLatin1Char('|')).toStdString(); };
    EXPECT_EQ(shown(recordTitles()), shown(desktopBefore));
    EXPECT_EQ(shown(peerTitles()), shown(peerBefore));
}

// A device whose sync password the desktop refuses: the peer is told, both sides keep what they held, the event log
// says why, and the debug log says the session left nothing to put back.
TEST_F(DevicePeerSyncTest, ARefusedPasswordIsLoggedAndNothingIsPutBack)
{
    DebugLogWriter debugLog(homePath(QStringLiteral("DebugLog.txt")));
    debugLog.installAsPortableSink();
    peerWith({QStringLiteral("Ferry pass")});
    const QStringList desktopOwn = recordTitles();

    const devicepeer::WifiSyncReport refused = peerSyncsWithPassword(QStringLiteral("not-the-password"));

    EXPECT_FALSE(refused.synced);
    EXPECT_EQ(refused.lines, QStringList{QStringLiteral("SYNC FAILED: the application refused the sync password")});
    EXPECT_EQ(recordTitles(), desktopOwn);
    EXPECT_EQ(peerTitles(), QStringList{QStringLiteral("Ferry pass")});
    EXPECT_EQ(syncEvents(), QStringList({DeviceSync::kSyncPasswordRefusedEvent, QStringLiteral("Sync Failed")}));
    const QString lines = QString::fromUtf8(debugLog.fileData());
    EXPECT_TRUE(lines.contains(QStringLiteral("nothing to put back"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("could not be put back"))) << lines.toStdString();
}

// The peer names each attachment it took where it keeps it: the file in "Files" that `list` and the application's
// record name, and no folder is left behind empty.
TEST_F(DevicePeerSyncTest, TheReceivedLinesNameTheFilesThePeerKeeps)
{
    peerWith({QStringLiteral("Ferry pass")});
    const QString attached = homePath(QStringLiteral("Tide table.txt"));
    QFile file(attached);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("High water at 06:10 and 18:40; low water, 12:25.");
    file.close();
    ASSERT_EQ(
        m_peer->add({QStringLiteral("Tide"), QStringLiteral("mate"), QStringLiteral("Ebb-4"), QString()}, attached),
        QString());
    // The peer's attachment reaches the desktop at the first sync and comes back to a fresh peer at the next.
    ASSERT_TRUE(peerSyncs(WifiKind::IPhone).synced);
    QDir(homePath(QStringLiteral("peer"))).removeRecursively();
    peerWith({});

    const devicepeer::WifiSyncReport report = peerSyncs(WifiKind::IPhone);

    ASSERT_TRUE(report.synced) << report.lines.join(QLatin1Char('\n')).toStdString();
    const QStringList received = report.lines.filter(QStringLiteral("RECEIVED "));
    ASSERT_EQ(received.size(), 1) << report.lines.join(QLatin1Char('\n')).toStdString();
    const QString named = received.front().mid(QStringLiteral("RECEIVED ").size());
    EXPECT_TRUE(named.startsWith(QStringLiteral("Files/"))) << named.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(homePath(QStringLiteral("peer"))).filePath(named)).isFile());
    EXPECT_FALSE(QFileInfo::exists(homePath(QStringLiteral("peer/received"))));
    EXPECT_EQ(m_peer->attachmentContent(QStringLiteral("Tide")).value_or(QByteArray()).left(48),
        QByteArray("High water at 06:10 and 18:40; low water, 12:25."));
}

} // namespace
