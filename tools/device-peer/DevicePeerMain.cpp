// td-device-peer: a mobile edition a person can run against the application on the same computer. It keeps a mobile
// database in a state folder, adds and lists records in it, and syncs it with the running application over the
// Wi-Fi sync protocol as the iPhone or the Android edition does, or over the handheld sync protocol as the BlackBerry
// or the Windows Phone edition does.
#include "device-peer/HandheldDocument.h"
#include "device-peer/HandheldPeerSession.h"
#include "device-peer/PeerDatabase.h"
#include "device-peer/PeerDiscovery.h"
#include "device-peer/WifiPeerSession.h"
#include "device-peer/WifiPeerSync.h"
#include "sync/SyncSettings.h"
#include "sync/TSNDataBase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPeerUsageError = 2;
constexpr std::chrono::seconds kPeerStepTimeout{120};
constexpr std::chrono::seconds kPeerBrowseTime{3};
constexpr std::chrono::seconds kPeerStateWait{60};
const QString kPeerModes = QStringLiteral("wifi-iphone, wifi-android, handheld-blackberry or handheld-windows-phone");

void peerPrint(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int peerFail(const QString& message, int status = 1)
{
    std::fputs(qPrintable(QStringLiteral("td-device-peer: ") + message + QLatin1Char('\n')), stderr);
    return status;
}

// What the peer holds: one line per record (its title and user name; the password is never printed).
int peerList(PeerDatabase& database)
{
    const auto records = database.records();
    if (!records)
        return peerFail(QStringLiteral("cannot read %1").arg(database.path()));
    peerPrint(QStringLiteral("The peer holds %1 record(s) in %2").arg(records->size()).arg(database.path()));
    for (const PeerDatabase::Record& record : *records) {
        QString line = QStringLiteral("RECORD %1 | %2").arg(record.title, record.user);
        if (!record.attachment.isEmpty())
            line += QStringLiteral(" | attachment %1").arg(record.attachment);
        peerPrint(line);
    }
    return 0;
}

// The port given, or the mode's own when none is: 0 for a port that is not one.
quint16 peerPort(const QCommandLineParser& options, quint16 modePort)
{
    if (!options.isSet(QStringLiteral("port")))
        return modePort;
    bool number = false;
    const uint given = options.value(QStringLiteral("port")).toUInt(&number);
    return number && given <= 65535 ? quint16(given) : quint16(0);
}

// The peer's attachment files as a handheld offers them: each under its file name.
std::optional<QList<devicepeer::handheld::Attachment>> peerHandheldAttachments(PeerDatabase& database)
{
    const std::optional<QStringList> files = database.attachmentFiles();
    if (!files)
        return std::nullopt;
    QList<devicepeer::handheld::Attachment> attachments;
    for (const QString& path : *files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        attachments.append({QFileInfo(path).fileName().toUtf8(), file.readAll()});
    }
    return attachments;
}

int peerHandheldSync(
    PeerDatabase& database, const QString& state, devicepeer::handheld::Device kind, const QCommandLineParser& options)
{
    const bool windowsPhone = kind == devicepeer::handheld::Device::WindowsPhone;
    const SyncSettings protocol;
    const quint16 port = peerPort(options, windowsPhone ? protocol.windowsPort : protocol.blackBerryPort);
    if (port == 0)
        return peerFail(QStringLiteral("the port must be a number from 1 to 65535"), kPeerUsageError);
    const QString password = options.value(QStringLiteral("password"));
    const QString desktopUser = options.value(QStringLiteral("desktop-user"));
    QString failed;
    const std::optional<QVariantMap> content = database.syncContent(failed);
    if (!content)
        return peerFail(failed);
    // The application asks for the files it takes by name.
    const std::optional<QList<devicepeer::handheld::Attachment>> offered = peerHandheldAttachments(database);
    if (!offered)
        return peerFail(QStringLiteral("cannot read the attachments in %1").arg(database.attachmentFolder()));
    const QByteArray sent =
        devicepeer::handheld::documentToSend(*content, {password, desktopUser, desktopUser, desktopUser}, failed);
    if (sent.isEmpty())
        return peerFail(failed);
    // The attachments of the last sync only, as the Wi-Fi modes keep their received files.
    const QString received = QDir(state).filePath(QStringLiteral("received"));
    QDir(received).removeRecursively();
    const QString host = options.value(QStringLiteral("host"));
    peerPrint(QStringLiteral("Syncing as the %1 edition with %2 port %3 ...")
                  .arg(windowsPhone ? QStringLiteral("Windows Phone") : QStringLiteral("BlackBerry"), host)
                  .arg(port));
    devicepeer::HandheldPeerSession session(kind, kPeerStepTimeout, protocol.maxReceivedDatabaseBytes);
    const devicepeer::HandheldPeerOutcome outcome = session.run(host, port, sent, *offered);
    if (!outcome.synced) {
        peerPrint(QStringLiteral("SYNC FAILED: %1").arg(outcome.message));
        peerList(database);
        return 1;
    }
    // A handheld learns the mode only from whether the merged records come back.
    if (outcome.mergedDatabase.isEmpty()) {
        peerPrint(QStringLiteral("MODE %1").arg(
            devicepeer::directionText(devicepeer::SyncDirection::DeviceOverridesDesktop)));
    } else {
        peerPrint(QStringLiteral("MODE merged (the application sent back the records both now hold)"));
        const std::optional<QVariantMap> merged =
            devicepeer::handheld::contentReceived(outcome.mergedDatabase, password, failed);
        if (merged)
            failed = database.takeContent(*merged);
        if (!failed.isEmpty()) {
            peerPrint(QStringLiteral("SYNC FAILED: %1").arg(failed));
            return 1;
        }
    }
    const QStringList kept = devicepeer::keepAttachments(received, outcome.receivedAttachments);
    QStringList taken;
    const QString notTaken = database.takeAttachments(kept, &taken);
    QDir(received).removeRecursively();
    if (!notTaken.isEmpty()) {
        peerPrint(QStringLiteral("SYNC FAILED: %1").arg(notTaken));
        return 1;
    }
    peerPrint(QStringLiteral("SYNC DONE"));
    for (const QString& file : taken)
        peerPrint(QStringLiteral("RECEIVED %1").arg(QDir(state).relativeFilePath(file)));
    if (kept.size() < outcome.receivedAttachments.size())
        peerPrint(QStringLiteral("NOT KEPT %1 attachment(s) without a usable name or that could not be written")
                      .arg(outcome.receivedAttachments.size() - kept.size()));
    return peerList(database);
}

int peerSync(PeerDatabase& database, const QString& state, const QCommandLineParser& options)
{
    const QString mode = options.value(QStringLiteral("mode"));
    if (mode == QLatin1String("handheld-blackberry"))
        return peerHandheldSync(database, state, devicepeer::handheld::Device::BlackBerry, options);
    if (mode == QLatin1String("handheld-windows-phone"))
        return peerHandheldSync(database, state, devicepeer::handheld::Device::WindowsPhone, options);
    const SyncSettings protocol;
    devicepeer::WifiKind kind = devicepeer::WifiKind::IPhone;
    if (mode == QLatin1String("wifi-android"))
        kind = devicepeer::WifiKind::Android;
    else if (mode != QLatin1String("wifi-iphone"))
        return peerFail(QStringLiteral("unknown mode \"%1\" (%2)").arg(mode, kPeerModes), kPeerUsageError);
    const quint16 port =
        peerPort(options, kind == devicepeer::WifiKind::Android ? protocol.androidPort : protocol.iPhonePort);
    if (port == 0)
        return peerFail(QStringLiteral("the port must be a number from 1 to 65535"), kPeerUsageError);
    const bool android = kind == devicepeer::WifiKind::Android;
    const QString host = options.value(QStringLiteral("host"));
    peerPrint(QStringLiteral("Syncing as the %1 edition with %2 port %3 ...")
                  .arg(android ? QStringLiteral("Android") : QStringLiteral("iPhone"), host)
                  .arg(port));
    const devicepeer::WifiSyncReport report = devicepeer::syncOverWifi(database, state,
        {kind, host, port, options.value(QStringLiteral("password")), options.value(QStringLiteral("desktop-user")),
            kPeerStepTimeout});
    if (!report.error.isEmpty())
        return peerFail(report.error);
    for (const QString& line : report.lines)
        peerPrint(line);
    if (!report.synced) {
        peerList(database);
        return 1;
    }
    return peerList(database);
}

int peerDiscover()
{
    const devicepeer::DiscoveryResult result = devicepeer::browseForApplication(kPeerBrowseTime);
    if (!result.unavailable.isEmpty()) {
        peerPrint(QStringLiteral("Cannot discover: %1. Give the address and port to sync instead (the application "
                                 "listens on port %2 for the iPhone edition and %3 for the Android edition).")
                      .arg(result.unavailable)
                      .arg(SyncSettings{}.iPhonePort)
                      .arg(SyncSettings{}.androidPort));
        return 1;
    }
    if (result.found.isEmpty()) {
        peerPrint(
            QStringLiteral("No application announced Wi-Fi sync within %1 seconds.").arg(kPeerBrowseTime.count()));
        return 1;
    }
    for (const devicepeer::Announcement& found : result.found)
        peerPrint(
            QStringLiteral("FOUND %1 on %2 at %3 port %4").arg(found.name, found.host, found.address).arg(found.port));
    return 0;
}

// One peer process at a time works on a state folder: each add, list and sync may make or rewrite its database
// file, so a second one waits for the first (a sync may take a while) and gives up with a message after that.
std::unique_ptr<QLockFile> peerHoldState(const QString& state, QString& failed)
{
    if (!QDir().mkpath(state)) {
        failed = QStringLiteral("cannot make the folder %1").arg(state);
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(QDir(state).filePath(QStringLiteral("td-device-peer.lock")));
    // Stale only when its process is gone, never by age: a sync holds it for as long as it runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(kPeerStateWait))
        return lock;
    failed = lock->error() == QLockFile::LockFailedError
        ? QStringLiteral("another td-device-peer is still working on %1; try again when it has finished").arg(state)
        : QStringLiteral("cannot lock the folder %1").arg(state);
    return nullptr;
}

// The mobile database's diagnostics (default items made without time stamps, for one) are for its developers; a
// person sees them with TD_DEVICE_PEER_VERBOSE set.
void peerMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("TD_DEVICE_PEER_VERBOSE"))
        qInstallMessageHandler(peerMessages);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("td-device-peer"));
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Plays a mobile edition against the application's Wi-Fi sync, or a handheld against its handheld sync.\n"
        "Commands:\n"
        "  add --title T --user U --password P [--attachment FILE]\n"
        "                                        adds a web login, with the file attached\n"
        "  list                                  lists the records the peer holds\n"
        "  sync [--host H] [--port N] [--password P] [--mode MODE] [--desktop-user NAME]\n"
        "                                        syncs with the application and lists the records\n"
        "  discover                              looks for the application's announcement (Avahi)"));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("command"), QStringLiteral("add, list, sync or discover"));
    options.addOptions({
        {QStringLiteral("state"), QStringLiteral("The peer's state folder."), QStringLiteral("folder"),
            QStringLiteral("device-peer")},
        {QStringLiteral("title"), QStringLiteral("add: the record's title."), QStringLiteral("text")},
        {QStringLiteral("user"), QStringLiteral("add: the record's user name."), QStringLiteral("text")},
        {QStringLiteral("attachment"), QStringLiteral("add: a file to attach to the record."), QStringLiteral("file")},
        {QStringLiteral("password"),
            QStringLiteral("add: the record's password; sync: the application's master password (none when it has "
                           "none)."),
            QStringLiteral("text")},
        {QStringLiteral("host"), QStringLiteral("sync: the application's address."), QStringLiteral("address"),
            QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"),
            QStringLiteral("sync: the application's port (6674 for wifi-iphone, 5698 for wifi-android, 6676 for "
                           "handheld-blackberry, 6677 for handheld-windows-phone)."),
            QStringLiteral("number")},
        {QStringLiteral("mode"), QStringLiteral("sync: ") + kPeerModes + QLatin1Char('.'), QStringLiteral("mode"),
            QStringLiteral("wifi-iphone")},
        {QStringLiteral("desktop-user"),
            QStringLiteral("sync: the application's user the device belongs to (as the application names it)."),
            QStringLiteral("name"), QStringLiteral("Stand alone")},
    });
    options.process(application);
    const QStringList positional = options.positionalArguments();
    if (positional.size() != 1)
        return peerFail(QStringLiteral("give one command: add, list, sync or discover (--help)"), kPeerUsageError);
    const QString command = positional.first();
    // Record and category objects take "now" from the mobile database's clock.
    TSNDataBase::installClock();
    const QString state = options.value(QStringLiteral("state"));
    std::unique_ptr<QLockFile> held;
    if (command == QLatin1String("add") || command == QLatin1String("list") || command == QLatin1String("sync")) {
        QString failed;
        if (held = peerHoldState(state, failed); !held)
            return peerFail(failed);
    }
    PeerDatabase database(state);
    if (command == QLatin1String("add")) {
        if (!options.isSet(QStringLiteral("title")))
            return peerFail(QStringLiteral("add needs --title"), kPeerUsageError);
        const QString failed =
            database.add({options.value(QStringLiteral("title")), options.value(QStringLiteral("user")),
                             options.value(QStringLiteral("password")), QString()},
                options.value(QStringLiteral("attachment")));
        if (!failed.isEmpty())
            return peerFail(failed);
        return peerList(database);
    }
    if (command == QLatin1String("list"))
        return peerList(database);
    if (command == QLatin1String("sync"))
        return peerSync(database, state, options);
    if (command == QLatin1String("discover"))
        return peerDiscover();
    return peerFail(QStringLiteral("unknown command \"%1\" (--help)").arg(command), kPeerUsageError);
}
