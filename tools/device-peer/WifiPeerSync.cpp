#include "device-peer/WifiPeerSync.h"

#include "device-peer/PeerDatabase.h"
#include "sync/TSNDataBase.h"

#include <QDir>
#include <QFile>

namespace devicepeer {

QString directionText(SyncDirection direction)
{
    switch (direction) {
    case SyncDirection::DesktopOverridesDevice:
        return QStringLiteral("desktop overrides device (the application's records replaced the peer's)");
    case SyncDirection::DeviceOverridesDesktop:
        return QStringLiteral("device overrides desktop (the peer's records replaced the application's)");
    case SyncDirection::TwoWay:
        return QStringLiteral("two-way (both now hold the records of both)");
    case SyncDirection::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

WifiSyncReport syncOverWifi(PeerDatabase& database, const QString& stateFolder, const WifiSyncRequest& request)
{
    WifiSyncReport report;
    const bool android = request.kind == WifiKind::Android;
    const QString outgoing = QDir(stateFolder).filePath(QStringLiteral("outgoing"));
    // What the application sends lands here and is taken into the database and "Files"; the folder then goes.
    const QString received = QDir(stateFolder).filePath(QStringLiteral("received"));
    QDir(outgoing).removeRecursively();
    QDir(received).removeRecursively();
    QDir().mkpath(outgoing);
    const QString sent = QDir(outgoing).filePath(TSNDataBase::kDataBaseName);
    report.error = database.writeSentCopy(sent, request.password, request.desktopUser, android);
    if (!report.error.isEmpty())
        return report;
    const std::optional<QStringList> attachments = database.attachmentFiles();
    if (!attachments) {
        report.error = QStringLiteral("cannot read %1").arg(database.path());
        return report;
    }
    WifiPeerSession session(request.kind, request.stepTimeout);
    const WifiPeerOutcome outcome = session.run(request.host, request.port, sent, *attachments, received);
    QDir(outgoing).removeRecursively();
    const auto fail = [&](const QString& message) {
        report.lines.append(QStringLiteral("SYNC FAILED: %1").arg(message));
        QDir(received).removeRecursively();
        return report;
    };
    if (!outcome.synced)
        return fail(outcome.message);
    report.direction = outcome.direction;
    report.lines.append(QStringLiteral("MODE %1").arg(directionText(outcome.direction)));
    QStringList kept;
    // Where the device's records replaced the desktop's, the device keeps its own and nothing comes back.
    if (outcome.direction != SyncDirection::DeviceOverridesDesktop) {
        if (outcome.mergedDatabase.isEmpty())
            return fail(QStringLiteral("the application sent no database back"));
        if (const QString failed = database.takeMergedCopy(outcome.mergedDatabase, request.password, android);
            !failed.isEmpty())
            return fail(failed);
        if (const QString failed = database.takeAttachments(outcome.receivedFiles, &kept); !failed.isEmpty())
            return fail(failed);
    }
    QDir(received).removeRecursively();
    report.synced = true;
    report.lines.append(QStringLiteral("SYNC DONE"));
    for (const QString& file : kept)
        report.lines.append(QStringLiteral("RECEIVED %1").arg(QDir(stateFolder).relativeFilePath(file)));
    return report;
}

} // namespace devicepeer
