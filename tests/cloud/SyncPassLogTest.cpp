// What a whole pass writes to the debug log and to the cloud client's log categories: step names, counts and ids,
// never a record's value, a password, the credential key, a session token or the account.
#include "SyncPassFixture.h"

#include "model/DebugLogWriter.h"
#include "support/CapturedLog.h"

#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>

namespace {

class SyncPassLogTest : public SyncPassFixture { };

TEST_F(SyncPassLogTest, AWholePassLogsStepsCountsAndIdsOnly)
{
    attachFileAndIcon();
    archives->setIconAnswer(R"({"icon":[["10001",1]]})");
    const QByteArray debugBefore = DebugLogWriter::sharedWriter().fileData();
    std::optional<CapturedLog> categories(std::in_place, QStringLiteral("tessarin.*=true"));
    runPass();
    const QString logged = categories->text();
    categories.reset();
    const QString debug = QString::fromUtf8(DebugLogWriter::sharedWriter().fileData().mid(debugBefore.size()));
    ASSERT_TRUE(scripts().contains(QStringLiteral("saveSyncDiff.php"))) << scripts().join(' ').toStdString();
    ASSERT_TRUE(debug.contains(QStringLiteral("uploadSyncDataToServer")));

    // Every debug line, its time, ids and numbers taken out, is one of the pass's step lines.
    const QStringList steps = {QStringLiteral("dataDownloadDidFinish"),
        QStringLiteral("dataDownloadDidFinish - r : #, c: #, t: #"), QStringLiteral("uploadDataToTheCloud : #"),
        QStringLiteral("uploadSyncDataToServer : #")};
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: "));
    const QRegularExpression number(QStringLiteral("\\b([0-9A-F]{16}|\\d+)\\b"));
    for (QString line : debug.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("---")))
            continue;
        line.remove(time).replace(number, QStringLiteral("#"));
        EXPECT_TRUE(steps.contains(line)) << line.toStdString();
    }

    QStringList secrets = {kMasterPassword, kUser, StandInHttpsServer::kCredentialKey, QStringLiteral("policy.bin")};
    secrets.append(accounts->tokens());
    for (const QVariant& entry : facade().mItems()) {
        const QVariantMap record = entry.toMap();
        for (int field = 0; field < kFieldCount - 1; ++field)
            secrets.append(record.value(fieldKey(field)).toString());
        secrets.append(record.value(QStringLiteral("NoteColumn")).toString());
    }
    // What went over the wire: enciphered cells and the bodies' other texts.
    for (const StandInHttpsServer::Request& request : server->log())
        for (const QVariant& value : request.json.toMap())
            if (value.typeId() == QMetaType::QString && value.toString().size() >= 8)
                secrets.append(value.toString());
    secrets.removeAll(QString());
    for (const QString& secret : secrets) {
        EXPECT_FALSE(debug.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(logged.contains(secret)) << secret.toStdString();
    }
}

} // namespace
