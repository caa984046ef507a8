// Whole sessions over loopback for each peer kind, sync mode and merge result: the exact bytes the peer sees, the
// delegate's calls on each thread, and the files that arrive on each side.

#include "WifiSessionFixture.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace {

using wifipeer::Kind;
using wifipeer::PeerFile;
using wifipeer::Script;

// What a session of one table row looks like from both sides, written out from the protocol's description.
struct ScriptRow {
    Kind kind;
    int mode;
    int mergeResult;
    QByteArray versionAnswer; // "8.3.2": attachments and icons; "OK": neither (an Android peer then sends none)
};

QByteArray modeCommand(int mode)
{
    static const char* const commands[] = {
        "SyncModeDesktopOverides", "SyncModeIphoneOverides", "SyncModeSynchronization"};
    return commands[mode];
}

QByteArray scriptFailureCode(int mergeResult)
{
    switch (mergeResult) {
    case 7:
        return "00000005";
    case 8:
        return "00000007";
    case 9:
        return "00000001";
    default:
        return "00000000";
    }
}

struct ScriptFiles {
    PeerFile deviceDatabase{"TessarinDataBase.db", QByteArray(5000, 'd'), {}};
    PeerFile deviceAttachment{"2a.tfa", "device attachment", {}};
    PeerFile deviceIcon{"7.png", "device icon", {}};
    PeerFile mergedDatabase{"TessarinDataBase.db", QByteArray(4097, 'm'), {}};
    PeerFile desktopAttachment{"1f.tfa", QByteArray(4096, 'a'), {}};
    PeerFile desktopIcon{"3.png", "desktop icon", {}};
};

struct ScriptPlan {
    Script script;
    QStringList sessionCalls;
    QStringList mainCalls{QStringLiteral("connectionReceived")};
};

ScriptPlan planFor(const ScriptRow& row, const ScriptFiles& files)
{
    ScriptPlan plan;
    Script& s = plan.script;
    QStringList& calls = plan.sessionCalls;
    const bool iPhone = row.kind == Kind::IPhone;
    const bool attachments = iPhone || row.versionAnswer == "8.3.2";
    const bool icons = iPhone || row.versionAnswer == "8.3.2";
    const bool android = !iPhone;

    if (iPhone)
        s.expect("ReceiveDesktopVersion").send("OK");
    s.expect("Tessarinv8.3.2db9").send(row.versionAnswer);
    s.expect("SendiPhoneDatabase").send("OK").expect("OK");
    calls << "getPathToStoreiPhoneDocs"
          << "cleanUpiPhonesDBDirectory";
    s.sendFiles(row.kind, {files.deviceDatabase});
    s.expect(modeCommand(row.mode)).send("OK");
    calls << "syncMode" << QStringLiteral("setMIsAndroidSync %1").arg(android) << "setMIsBlackBerrySync 0";

    const auto failureReport = [&] {
        s.expect("SyncFailed").send("OK").expect(scriptFailureCode(row.mergeResult)).send("OK");
        calls << QStringLiteral("errorString %1").arg(row.mergeResult);
        plan.mainCalls << "SyncFailed";
    };
    const auto databaseDownload = [&] {
        calls << "getFileNamesToSend";
        s.send("SendDesktopDatabase").expect("OK").send("OK");
        s.receiveFiles(row.kind, {files.mergedDatabase});
        if (iPhone)
            s.receiveFiles(row.kind, {files.desktopAttachment});
    };
    const auto deviceIcons = [&] {
        calls << "pathToiPhoneIcons";
        s.expect("SendiPhoneCustomIcons");
        if (android)
            s.send("OK").expect("OK");
        s.sendFiles(row.kind, {files.deviceIcon});
    };

    if (row.mode == 0) {
        calls << "doSync";
        if (row.mergeResult != 0) {
            failureReport();
        } else {
            s.expect("SyncFinalize");
            if (android)
                s.send("OK").expect("OK");
            databaseDownload();
            s.expect("OK").send("SyncSuccess");
            calls << "finalizeTheSync";
            if (android && attachments) {
                calls << "getandroidFileNamesToSend 0";
                s.receiveFiles(row.kind, {files.desktopAttachment});
            }
            calls << "customIconsToiPhone";
            s.send("SendDesktopCustomIcons").receiveFiles(row.kind, {files.desktopIcon});
            plan.mainCalls << "SyncHasSuccessfullyCompleted";
        }
    } else if (row.mode == 1) {
        calls << "backupDocument";
        if (attachments) {
            calls << "getPathToStoreiPhoneAttachments";
            s.expect("OK").sendFiles(row.kind, {files.deviceAttachment});
        }
        calls << "doSync";
        if (row.mergeResult != 0) {
            failureReport();
        } else {
            calls << "finalizeTheSync";
            s.expect("SyncFinalize").send("SyncSuccess");
            calls << "removeDesktopCustomIcons";
            if (icons)
                deviceIcons();
            if (iPhone) {
                calls << "isVirginSync"
                      << "setHint my hint";
                s.expect("StartPasswordHintSync").send("OK").expect("SendPasswordHint").send("my hint");
            }
            plan.mainCalls << "SyncHasSuccessfullyCompleted";
        }
    } else {
        if (attachments) {
            calls << "getPathToStoreiPhoneAttachments";
            s.expect("SendNewAndModifiedAttachments").sendFiles(row.kind, {files.deviceAttachment}).send("OK");
        }
        calls << "setMIsAndroidSync 0";
        if (android)
            calls << "setMIsAndroidSync 1";
        calls << "setMIsBlackBerrySync 0"
              << "doSync";
        if (row.mergeResult != 0) {
            failureReport();
        } else {
            s.expect("SyncFinalize").send("OK").expect("OK");
            databaseDownload();
            s.expect("OK").send("SyncFinalize");
            calls << "finalizeTheSync";
            if (android && attachments) {
                calls << "getandroidFileNamesToSend 0";
                s.receiveFiles(row.kind, {files.desktopAttachment});
            }
            if (icons)
                deviceIcons();
            calls << "customIconsForSync";
            s.send("SendDesktopCustomIcons").receiveFiles(row.kind, {files.desktopIcon});
            plan.mainCalls << "SyncHasSuccessfullyCompleted";
        }
    }
    s.expect("EndConnection").send("OK");
    return plan;
}

class WifiSessionScriptTest : public WifiSessionFixture,
                              public ::testing::WithParamInterface<std::tuple<Kind, int, int, const char*>> { };

TEST_P(WifiSessionScriptTest, PeerSeesTheProtocolsBytesAndTheDelegateItsCalls)
{
    const auto [kind, mode, mergeResult, version] = GetParam();
    const ScriptRow row{kind, mode, mergeResult, version};
    const ScriptFiles files;
    delegate->answers.syncMode = mode;
    delegate->answers.doSyncResult = mergeResult;
    delegate->answers.isVirginSync = true;
    delegate->answers.filesToSend = {writeHomeFile("outbox/" + files.mergedDatabase.name, files.mergedDatabase.body),
        writeHomeFile("outbox/" + files.desktopAttachment.name, files.desktopAttachment.body)};
    delegate->answers.customIcons = {writeHomeFile("outbox/icons/" + files.desktopIcon.name, files.desktopIcon.body)};
    const ScriptPlan plan = planFor(row, files);
    // What the session received by the time the merge is asked for.
    std::optional<QByteArray> databaseAtMerge;
    QStringList stagedAtMerge;
    delegate->onSessionCall = [&](const QString& call) {
        if (call != QLatin1String("doSync"))
            return;
        databaseAtMerge = readFile(Paths::deviceWorkingFolder() + "/TessarinDataBase.db");
        stagedAtMerge = filesIn(Paths::deviceStagingFolder());
    };

    const Outcome outcome = runSession(kind, plan.script);

    EXPECT_EQ(outcome.end, TWServer::SessionEnd::Closed);
    EXPECT_EQ(outcome.failures, QStringList());
    EXPECT_EQ(outcome.received, plan.script.expectedBytes());
    EXPECT_EQ(delegate->sessionCalls(), plan.sessionCalls);
    EXPECT_EQ(delegate->mainCalls(), plan.mainCalls);
    // What the peer sent arrived whole in the folders its step names before the merge; it stays only when the
    // sync succeeds.
    ASSERT_TRUE(databaseAtMerge.has_value());
    EXPECT_EQ(*databaseAtMerge, files.deviceDatabase.body);
    const bool attachments = kind == Kind::IPhone || QByteArray(version) == "8.3.2";
    // The device's attachments come before the merge, so also when it fails.
    const bool attachmentsAsked = mode != 0 && attachments;
    EXPECT_EQ(stagedAtMerge, attachmentsAsked ? QStringList{"2a.tfa"} : QStringList{});
    const bool succeeded = plan.mainCalls.contains("SyncHasSuccessfullyCompleted");
    EXPECT_EQ(QFile::exists(Paths::deviceWorkingFolder() + "/TessarinDataBase.db"), succeeded);
    EXPECT_EQ(
        filesIn(Paths::deviceStagingFolder()), attachmentsAsked && succeeded ? QStringList{"2a.tfa"} : QStringList{});
    const bool iconsArrive = mode != 0 && mergeResult == 0 && attachments;
    EXPECT_EQ(filesIn(FakeSyncDelegate::iconsFolder()), iconsArrive ? QStringList{"7.png"} : QStringList{});

    const QString seedName = QStringLiteral("%1-mode%2-result%3-%4")
                                 .arg(kind == Kind::IPhone ? "iphone" : "android")
                                 .arg(mode)
                                 .arg(mergeResult)
                                 .arg(QString::fromLatin1(version).replace('.', '_'));
    writeSessionSeed(seedName, kind, mode, mergeResult, true, outcome.sent);
}

INSTANTIATE_TEST_SUITE_P(KindModeResult, WifiSessionScriptTest,
    ::testing::Combine(::testing::Values(Kind::IPhone, Kind::Android), ::testing::Values(0, 1, 2),
        ::testing::Values(0, 2, 7, 8, 9), ::testing::Values("8.3.2", "OK")));

} // namespace
