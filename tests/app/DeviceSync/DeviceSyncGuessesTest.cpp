// A hostile peer guessing the sync password over loopback, at every road a password arrives by from the network
// (the Wi-Fi server's iPhone and Android sessions, the handheld server's BlackBerry and Windows Phone sessions),
// through DeviceSync on a fake host and the real merge: wrong passwords beyond the limit are refused for a growing
// time, a right one too while the refusal lasts, and one after it passes is taken. The clock is injected, nothing
// sleeps.
#include "../SessionThread.h"
#include "DeviceSyncFixture.h"

#include "model/SettingsKeys.h"
#include "support/FakeClock.h"
#include "support/MobileDbBuilder.h"
#include "support/ScriptedHandheldPeer.h"
#include "support/ScriptedWifiPeer.h"
#include "support/XmlDbBuilder.h"
#include "sync/PasswordGuessLimit.h"
#include "sync/TcpSyncChannel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using wifipeer::Kind;
using wifipeer::PeerFile;
using wifipeer::Script;

const QString kMasterPassword = QStringLiteral("Correct-Horse-7");

class DeviceSyncGuessesTest : public DeviceSyncFixture {
protected:
    void SetUp() override
    {
        DeviceSyncFixture::SetUp();
        // A script that goes astray ends at once rather than after the protocol's step time-out.
        SyncSettings loopback = loopbackSyncSettings();
        loopback.stepTimeout = std::chrono::seconds(5);
        loopback.exitExchangeTimeout = std::chrono::milliseconds(300);
        installServers(loopback);
        useFixtureData(kMasterPassword);
        // The phones and handhelds belong to the protected default user.
        ASSERT_NE(facade().addiPhoneUser(facade().getDefaultUser(), QStringLiteral("device")),
            TessarinDataBaseWrapper::DeviceUserResult::Refused);
        chooseSyncMethod(SyncMethod::kWiFiOnly);
        setStored(SettingsKeys::kSelectedSyncMode, 2);
        PasswordGuessLimit::installShared(&limit);
    }

    void TearDown() override
    {
        PasswordGuessLimit::installShared(nullptr);
        DeviceSyncFixture::TearDown();
    }

    DeviceSync& makeSync()
    {
        DeviceSync& made = makeAwakeDeviceSync();
        made.setSyncPauseForTesting([](int) {});
        session.setPassword(kMasterPassword);
        return made;
    }

    // The peer's database, its check value under the password.
    QByteArray deviceFile(int kind, const QString& password)
    {
        if (kind == TWServer::kBlackBerry || kind == TWServer::kWindowsPhone) {
            XmlDbBuilder device;
            device.userMailId = facade().getDefaultUser();
            device.password = password;
            return device.xml();
        }
        MobileDbBuilder file;
        file.android = kind == TWServer::kAndroid;
        file.userId = facade().getDefaultUser();
        file.userName = facade().getDefaultUser();
        file.password = password;
        const QString path = m_files.filePath(QStringLiteral("phone.db"));
        EXPECT_TRUE(file.write(path));
        QFile written(path);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return written.readAll();
    }

    // The session up to the merge's answer: a refusal ("00000001") ends it, an accepted password is answered with
    // the merge's success, where the peer leaves.
    Script guessScript(int kind, const QString& password, bool refused)
    {
        Script s;
        if (kind == TWServer::kBlackBerry || kind == TWServer::kWindowsPhone) {
            handheldpeer::opening(s, deviceFile(kind, password));
            if (refused)
                s.expect("00000001");
            else
                s.expect("00000000").drop();
            return s;
        }
        const Kind peer = kind == TWServer::kAndroid ? Kind::Android : Kind::IPhone;
        if (peer == Kind::IPhone)
            s.expect("ReceiveDesktopVersion").send("OK");
        s.expect("Tessarinv8.3.2db9").send("8.3.2");
        s.expect("SendiPhoneDatabase").send("OK").expect("OK");
        s.sendFiles(peer, {PeerFile{"TessarinDataBase.db", deviceFile(kind, password), {}}});
        s.expect("SyncModeSynchronization").send("OK");
        s.expect("SendNewAndModifiedAttachments").sendFiles(peer, {}).send("OK");
        if (refused) {
            s.expect("SyncFailed").send("OK").expect("00000001").send("OK");
            s.expect("EndConnection").send("OK");
        } else {
            s.expect("SyncFinalize").drop();
        }
        return s;
    }

    // One session of the kind on a thread of its own while the main thread serves DeviceSync; the peer's
    // failures.
    QStringList runSession(int kind, const Script& script)
    {
        TWServer* wifi = wifiServer.get();
        TSNBlackBerryServer* handheld = handheldServer.get();
        const auto serve = [=](int descriptor) {
            if (kind == TWServer::kIPhone)
                wifi->runIPhoneSession(descriptor);
            else if (kind == TWServer::kAndroid)
                wifi->runAndroidSession(descriptor);
            else
                handheld->runSession(kind, std::make_unique<TcpSyncChannel>(descriptor));
        };
        return runScriptedPeer(script, serve, [=] {
            wifi->closeConnection();
            handheld->closeConnection();
        }).failures;
    }

    QByteArray databaseHash()
    {
        FacadeResult code = FacadeResult::Success;
        QFile file(facade().databaseFilePathForUser(facade().getDefaultUser(), &code));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QStringList refusalNotices() const
    {
        QStringList notices;
        for (const QString& text : messages()) {
            if (text.contains(QStringLiteral("wrong sync password")))
                notices << text;
        }
        return notices;
    }

    FakeClock guessClock;
    PasswordGuessLimits limits{2, std::chrono::seconds(10), 3, std::chrono::seconds(60)};
    PasswordGuessLimit limit{limits, &guessClock};
    QTemporaryDir m_files;
};

TEST_F(DeviceSyncGuessesTest, GuessesBeyondTheLimitAreRefusedForAGrowingTimeAtEveryRoad)
{
    const QList<std::pair<const char*, int>> roads = {
        {"iPhone", TWServer::kIPhone},
        {"Android", TWServer::kAndroid},
        {"BlackBerry", TWServer::kBlackBerry},
        {"Windows Phone", TWServer::kWindowsPhone},
    };
    for (const auto& [road, kind] : roads) {
        SCOPED_TRACE(road);
        limit.notePasswordAccepted();
        makeSync();
        const QByteArray before = databaseHash();
        const qsizetype noticesBefore = refusalNotices().size();

        // The free guesses: refused as wrong, nothing more.
        for (const char* guess : {"guess-1", "guess-2"})
            EXPECT_EQ(runSession(kind, guessScript(kind, QString::fromLatin1(guess), true)), QStringList()) << guess;
        EXPECT_EQ(limit.refusedFor(), std::chrono::milliseconds::zero());
        EXPECT_EQ(refusalNotices().size(), noticesBefore);

        // The next wrong one starts the refusal, and the person is told.
        EXPECT_EQ(runSession(kind, guessScript(kind, QStringLiteral("guess-3"), true)), QStringList());
        EXPECT_EQ(limit.refusedFor(), std::chrono::seconds(10));
        ASSERT_EQ(refusalNotices().size(), noticesBefore + 1);
        EXPECT_TRUE(refusalNotices().back().contains(QStringLiteral("3 times")));
        EXPECT_TRUE(refusalNotices().back().contains(QStringLiteral("10 seconds")));

        // While it lasts even the right password gets the wrong password's answer, and nothing is told again.
        guessClock.set(guessClock.nowMs() + 9'000);
        EXPECT_EQ(runSession(kind, guessScript(kind, kMasterPassword, true)), QStringList());
        EXPECT_EQ(limit.wrongPasswords(), 3);
        EXPECT_EQ(refusalNotices().size(), noticesBefore + 1);

        // Past it a wrong password refuses for longer.
        guessClock.set(guessClock.nowMs() + 1'000);
        EXPECT_EQ(runSession(kind, guessScript(kind, QStringLiteral("guess-4"), true)), QStringList());
        EXPECT_EQ(limit.refusedFor(), std::chrono::seconds(30));
        ASSERT_EQ(refusalNotices().size(), noticesBefore + 2);
        EXPECT_TRUE(refusalNotices().back().contains(QStringLiteral("30 seconds")));
        EXPECT_EQ(databaseHash(), before);

        // Past that the right password is taken and the count starts again.
        guessClock.set(guessClock.nowMs() + 30'000);
        EXPECT_EQ(runSession(kind, guessScript(kind, kMasterPassword, false)), QStringList());
        EXPECT_EQ(limit.wrongPasswords(), 0);
        EXPECT_EQ(limit.refusedFor(), std::chrono::milliseconds::zero());
    }
}

} // namespace
