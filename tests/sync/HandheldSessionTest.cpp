// The handheld sync (BlackBerry, Windows Phone) over a real loopback connection against a scripted device: the
// bytes of each mode and merge result, the file framings both ways, and a device that fails at any point.
#include "HandheldSessionFixture.h"

#include "sync/TSNBBDataBase.h"

#include <QFile>

#include <optional>

#include <gtest/gtest.h>

namespace {

using HandheldDevice = handheldpeer::Device;
using HandheldScript = handheldpeer::Script;

QString handheldTestKindName(HandheldDevice kind)
{
    return kind == HandheldDevice::BlackBerry ? QStringLiteral("BlackBerry") : QStringLiteral("WindowsPhone");
}

class HandheldSessionTest : public HandheldSessionFixture {
protected:
    void useSettings(const SyncSettings& changed)
    {
        settings = changed;
        server = std::make_unique<TSNBlackBerryServer>(settings);
        server->setWifiServer(wifi.get());
        server->setDelegate(delegate.get());
        server->setSourcePath(attachmentFolder());
    }
};

TEST_F(HandheldSessionTest, EachKindModeAndResultSendsItsBytes)
{
    struct Result {
        int code;
        QByteArray text; // empty: the device is told nothing
    };
    const QList<Result> results = {{0, "00000000"}, {10, "00000004"}, {8, "00000007"}, {9, "00000001"}, {7, {}}};
    // 4,097 bytes: a whole piece and one byte.
    const QByteArray deviceDatabase = QByteArray(4096, 'd') + 'e';
    for (const HandheldDevice kind : {HandheldDevice::BlackBerry, HandheldDevice::WindowsPhone}) {
        for (int mode = 0; mode <= 2; ++mode) {
            for (const Result& result : results) {
                const QString name =
                    QStringLiteral("%1-mode%2-result%3").arg(handheldTestKindName(kind)).arg(mode).arg(result.code);
                SCOPED_TRACE(name.toStdString());
                useFreshDelegate(mode, result.code);
                QFile::remove(attachmentPath(QStringLiteral("10.tfa")));
                writeFile(attachmentPath(QStringLiteral("ff.tfa")), "to the device");
                server->setRequiredAttachmentInDest({255});
                server->setRequiredAttachmentInSrc({16});
                const bool success = result.code == 0 || result.code == 10;

                HandheldScript script;
                handheldpeer::opening(script, deviceDatabase);
                if (!result.text.isEmpty())
                    script.expect(result.text);
                if (success) {
                    if (mode != 1)
                        handheldpeer::receiveFile(script, kind, deviceDatabase);
                    handheldpeer::attachments(
                        script, kind, {{"ff.tfa", "to the device"}}, {{"10.tfa", "from the device"}});
                }
                QByteArray databaseAtMerge;
                delegate->onSessionCall = [&databaseAtMerge](const QString& call) {
                    if (call == QLatin1String("doSync"))
                        databaseAtMerge = readFile(TSNBBDataBase::databasePath());
                };
                const Outcome outcome = runSession(kind, script);
                writeSessionSeed(name, kind, mode, result.code, outcome.sent);

                EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
                EXPECT_EQ(outcome.received, script.expectedBytes());
                EXPECT_EQ(databaseAtMerge, deviceDatabase);
                // A sync that fails leaves no database of the device behind.
                EXPECT_EQ(QFile::exists(TSNBBDataBase::databasePath()), success);
                const QStringList sessionCalls = delegate->sessionCalls();
                const QStringList mainCalls = delegate->mainCalls();
                EXPECT_TRUE(sessionCalls.contains("setMIsBlackBerrySync 1"));
                EXPECT_EQ(sessionCalls.contains("backupDocument"), mode == 1);
                EXPECT_EQ(mainCalls.contains("SyncHasSuccessfullyCompleted"), success);
                EXPECT_EQ(mainCalls.contains("SyncFailed"), !success);
                EXPECT_EQ(sessionCalls.contains("connectionClosed"), !success);
                EXPECT_EQ(
                    sessionCalls.contains("setForSyncCanelled"), !success && kind == HandheldDevice::WindowsPhone);
                EXPECT_EQ(outcome.end,
                    success ? TSNBlackBerryServer::SyncEnd::Finished : TSNBlackBerryServer::SyncEnd::Broken);
                EXPECT_EQ(readFile(attachmentPath(QStringLiteral("10.tfa"))),
                    success ? QByteArray("from the device") : QByteArray());
            }
        }
    }
}

TEST_F(HandheldSessionTest, NoBackupEndsTheOverrideBeforeTheMerge)
{
    useFreshDelegate(1, 0);
    delegate->answers.backupDocument = false;
    HandheldScript script;
    handheldpeer::opening(script, "device database");
    const Outcome outcome = runSession(HandheldDevice::BlackBerry, script);
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
    EXPECT_EQ(outcome.received, script.expectedBytes());
    EXPECT_FALSE(delegate->sessionCalls().contains("doSync"));
    EXPECT_TRUE(delegate->mainCalls().contains("SyncFailed"));
    EXPECT_EQ(outcome.end, TSNBlackBerryServer::SyncEnd::Broken);
}

TEST_F(HandheldSessionTest, ANewerDeviceTakesThePanelAwayAndTheSyncGoesOn)
{
    useFreshDelegate(2, 9);
    HandheldScript script;
    handheldpeer::opening(script, "device database", "DesktopVersionIsOlder").expect("00000001");
    const Outcome outcome = runSession(HandheldDevice::BlackBerry, script);
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
    EXPECT_EQ(outcome.received, script.expectedBytes());
    const QStringList calls = delegate->sessionCalls();
    EXPECT_LT(calls.indexOf("connectionClosed"), calls.indexOf("doSync"));
    EXPECT_NE(calls.indexOf("connectionClosed"), -1);
}

TEST_F(HandheldSessionTest, DeviceSizesDecideWhatIsWritten)
{
    struct Row {
        const char* what;
        QByteArray sizeText;
        QByteArray body;
        bool written; // the database file holds the body afterwards
        bool ends; // the size ends the sync before the desktop's "OK"
    };
    const QList<Row> rows = {
        {"zero", "0", {}, false, false},
        {"not a number", "abc", {}, false, false},
        {"negative", "-3", {}, false, false},
        {"one piece", {}, QByteArray(4096, 'p'), true, false},
        {"a piece and a byte", {}, QByteArray(4096, 'p') + 'q', true, false},
        {"at the limit", {}, QByteArray(5000, 'l'), true, false},
        {"over the limit", "5001", {}, false, true},
        {"far over the limit", "99999999999999999999", {}, false, true},
    };
    SyncSettings limited = settings;
    limited.maxReceivedDatabaseBytes = 5000;
    useSettings(limited);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A merge that fails ends the sync right after the database arrived.
        useFreshDelegate(2, 9);
        std::optional<QByteArray> databaseAtMerge;
        delegate->onSessionCall = [&databaseAtMerge](const QString& call) {
            if (call == QLatin1String("doSync") && QFile::exists(TSNBBDataBase::databasePath()))
                databaseAtMerge = readFile(TSNBBDataBase::databasePath());
        };
        HandheldScript script;
        script.expect(handheldpeer::kDesktopVersion).send("OK").expect("sendDatabase");
        if (row.ends)
            script.send(row.sizeText);
        else
            handheldpeer::sendFile(script, row.body, row.sizeText).expect("00000001");
        const Outcome outcome = runSession(HandheldDevice::BlackBerry, script);
        EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
        EXPECT_EQ(outcome.received, script.expectedBytes());
        EXPECT_EQ(databaseAtMerge.has_value(), row.written);
        if (row.written) {
            EXPECT_EQ(databaseAtMerge, row.body);
        }
        EXPECT_FALSE(QFile::exists(TSNBBDataBase::databasePath()));
        EXPECT_EQ(delegate->sessionCalls().contains("doSync"), !row.ends);
    }
}

TEST_F(HandheldSessionTest, OnlyAnOkToTheSizeBringsTheBody)
{
    const QByteArray database = QByteArray(4097, 'm');
    for (const QByteArray& answer : {QByteArray("ok"), QByteArray("OK"), QByteArray("oK"), QByteArray("no")}) {
        for (const HandheldDevice kind : {HandheldDevice::BlackBerry, HandheldDevice::WindowsPhone}) {
            SCOPED_TRACE((QString::fromLatin1(answer) + u' ' + handheldTestKindName(kind)).toStdString());
            useFreshDelegate(0, 0);
            server->setRequiredAttachmentInDest({});
            server->setRequiredAttachmentInSrc({});
            HandheldScript script;
            handheldpeer::opening(script, database).expect("00000000");
            handheldpeer::receiveFile(script, kind, database, answer);
            handheldpeer::attachments(script, kind, {}, {});
            const Outcome outcome = runSession(kind, script);
            EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
            EXPECT_EQ(outcome.received, script.expectedBytes());
            EXPECT_EQ(outcome.end, TSNBlackBerryServer::SyncEnd::Finished);
        }
    }
}

TEST_F(HandheldSessionTest, MissingFilesGoAsEmptyOnes)
{
    // The attachment to send is not on the disk, and no folder is set for the received one.
    useFreshDelegate(1, 0);
    server->setRequiredAttachmentInDest({0x1234});
    server->setRequiredAttachmentInSrc({});
    HandheldScript script;
    handheldpeer::opening(script, "device database").expect("00000000");
    handheldpeer::attachments(script, HandheldDevice::WindowsPhone, {{"1234.tfa", {}}}, {});
    const Outcome outcome = runSession(HandheldDevice::WindowsPhone, script);
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join('\n').toStdString();
    EXPECT_EQ(outcome.received, script.expectedBytes());
}

// A device that goes away after any step of a whole sync: the sync ends as broken at once, the delegate is told,
// and the desktop's attachment file that was being received is as it was until its body arrived whole.
TEST_F(HandheldSessionTest, ADeviceDroppingAtAnyStepEndsTheSyncAndKeepsTheDesktopFile)
{
    const QByteArray desktopCopy = "the desktop's attachment";
    const QByteArray received = QByteArray(4096, 'a') + "rest";
    HandheldScript whole;
    handheldpeer::opening(whole, "device database").expect("00000000");
    handheldpeer::receiveFile(whole, HandheldDevice::BlackBerry, "device database");
    handheldpeer::attachments(whole, HandheldDevice::BlackBerry, {{"ff.tfa", "to the device"}}, {{"10.tfa", received}});
    const QList<HandheldScript::Step> steps = whole.steps();
    for (qsizetype cut = 0; cut < steps.size(); ++cut) {
        SCOPED_TRACE(cut);
        useFreshDelegate(2, 0);
        writeFile(attachmentPath(QStringLiteral("ff.tfa")), "to the device");
        writeFile(attachmentPath(QStringLiteral("10.tfa")), desktopCopy);
        server->setRequiredAttachmentInDest({255});
        server->setRequiredAttachmentInSrc({16});
        HandheldScript script;
        for (qsizetype at = 0; at < cut; ++at) {
            if (steps[at].op == HandheldScript::Step::Op::Expect)
                script.expect(steps[at].text);
            else
                script.send(steps[at].text);
        }
        script.drop();
        const Outcome outcome = runSession(HandheldDevice::BlackBerry, script);
        EXPECT_EQ(outcome.end, TSNBlackBerryServer::SyncEnd::Broken);
        EXPECT_TRUE(delegate->sessionCalls().contains("connectionClosed"));
        EXPECT_FALSE(delegate->mainCalls().contains("SyncHasSuccessfullyCompleted"));
        // Only a body that arrived whole (the device then misses the desktop's last "OK") replaces the file.
        EXPECT_EQ(readFile(attachmentPath(QStringLiteral("10.tfa"))), cut == steps.size() - 1 ? received : desktopCopy);
    }
}

TEST_F(HandheldSessionTest, ASilentDeviceEndsTheSyncAtTheStepTimeOut)
{
    SyncSettings quick = settings;
    quick.stepTimeout = std::chrono::milliseconds(200);
    useSettings(quick);
    useFreshDelegate(2, 0);
    HandheldScript script;
    script.expect(handheldpeer::kDesktopVersion).stall();
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = runSession(HandheldDevice::BlackBerry, script);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(outcome.end, TSNBlackBerryServer::SyncEnd::Broken);
    EXPECT_TRUE(delegate->sessionCalls().contains("connectionClosed"));
}

TEST(HandheldResultTextTest, EveryResultHasItsTextOrNone)
{
    const QList<std::pair<int, QByteArray>> rows = {
        {0, "00000000"}, {8, "00000007"}, {9, "00000001"}, {10, "00000004"}, {7, {}}, {2, {}}, {-1, {}}};
    for (const auto& [code, text] : rows)
        EXPECT_EQ(TSNBlackBerryServer::stringForErrorCode(code), text) << code;
}

} // namespace
