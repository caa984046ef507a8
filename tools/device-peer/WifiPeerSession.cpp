#include "device-peer/WifiPeerSession.h"

#include "device-peer/PeerConnection.h"

#include "sync/ReceivedFile.h"
#include "sync/SyncChannel.h"
#include "sync/SyncSettings.h"
#include "sync/WifiSyncTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>
#include <utility>

namespace devicepeer {

namespace {

namespace Texts = WifiSyncTexts;

// The longest text the application sends outside a file body (a file name is the longest).
constexpr qsizetype kWifiPeerLongestText = 4096;
// The hint a device sends when it has none.
constexpr char kWifiPeerNoHint[] = "\r      \r";
// Where the protocol has the device speak twice in a row, the application must have read the first text before
// the second arrives, or it reads both as one.
constexpr std::chrono::milliseconds kWifiPeerSecondTextPause{500};

// What the application's failure code means.
QString wifiPeerRefusal(const QByteArray& code)
{
    if (code == "00000001")
        return QStringLiteral("the application refused the sync password");
    if (code == "00000005")
        return QStringLiteral("the application does not sync with devices now (choose Wi-Fi sync in its settings, "
                              "and unlock it)");
    if (code == "00000007")
        return QStringLiteral("the application could not read or write a database");
    return QStringLiteral("the application refused the sync (is the peer's user the application's user?)");
}

} // namespace

WifiPeerSession::WifiPeerSession(WifiKind kind, std::chrono::milliseconds stepTimeout)
    : m_kind(kind)
    , m_stepTimeout(stepTimeout)
{
}

WifiPeerSession::~WifiPeerSession() = default;

WifiPeerOutcome WifiPeerSession::run(const QString& host, quint16 port, const QString& database,
    const QStringList& attachments, const QString& receiveFolder)
{
    m_outcome = {};
    m_pending.clear();
    m_attachments = attachments;
    m_receiveFolder = receiveFolder;
    try {
        connectTo(host, port);
        if (m_kind == WifiKind::IPhone) {
            expect(Texts::kReceiveDesktopVersion);
            send(Texts::kOK);
        }
        const QByteArray desktopVersion = receive();
        if (!desktopVersion.startsWith("Tessarinv"))
            throw Stopped{QStringLiteral("the other end is not the application's Wi-Fi sync (it said \"%1\")")
                              .arg(QString::fromLatin1(desktopVersion.left(40)))};
        send(kPeerVersion);
        expect(Texts::kSendiPhoneDatabase);
        send(Texts::kOK);
        expect(Texts::kOK);
        sendFileList({database});
        runModes();
        m_outcome.synced = true;
        m_outcome.message = QStringLiteral("synchronised");
    } catch (const Stopped& stopped) {
        m_outcome.message = stopped.message;
    }
    if (m_channel)
        m_channel->close();
    return m_outcome;
}

void WifiPeerSession::connectTo(const QString& host, quint16 port)
{
    QString failure;
    m_channel = connectToApplication(host, port, failure);
    if (!m_channel)
        throw Stopped{failure};
}

void WifiPeerSession::send(const QByteArray& text)
{
    if (m_channel->send(text, m_stepTimeout) != SyncChannel::Result::Done)
        throw Stopped{QStringLiteral("the application closed the connection")};
}

QByteArray WifiPeerSession::receiveMore()
{
    QByteArray text;
    switch (m_channel->receive(kWifiPeerLongestText, m_stepTimeout, text)) {
    case SyncChannel::Result::Done:
        return text;
    case SyncChannel::Result::TimedOut:
        throw Stopped{QStringLiteral("the application said nothing for %1 seconds (is a question waiting in its "
                                     "window?)")
                          .arg(m_stepTimeout.count() / 1000)};
    default:
        throw Stopped{QStringLiteral("the application closed the connection")};
    }
}

QByteArray WifiPeerSession::receive()
{
    if (m_pending.isEmpty())
        return receiveMore();
    return std::exchange(m_pending, {});
}

void WifiPeerSession::expect(const QByteArray& wanted)
{
    // The application sends some texts back to back (an "OK" and the next command): the wanted text is taken from
    // the front of what arrived, and the rest waits for the next receive.
    while (m_pending.size() < wanted.size() && wanted.startsWith(m_pending))
        m_pending += receiveMore();
    if (m_pending.startsWith(wanted)) {
        m_pending.remove(0, wanted.size());
        return;
    }
    const QByteArray text = std::exchange(m_pending, {});
    stopOnRefusal(text, true);
    throw Stopped{QStringLiteral("the application said \"%1\" where \"%2\" was expected")
                      .arg(QString::fromLatin1(text.left(40)), QString::fromLatin1(wanted))};
}

QByteArray WifiPeerSession::receiveBytes(qsizetype bytes)
{
    QByteArray body = m_pending.left(bytes);
    m_pending.remove(0, body.size());
    if (body.size() < bytes) {
        QByteArray rest;
        if (m_channel->receiveExactly(bytes - body.size(), m_stepTimeout, rest) != SyncChannel::Result::Done)
            throw Stopped{QStringLiteral("a file from the application was cut short")};
        body += rest;
    }
    return body;
}

void WifiPeerSession::stopOnRefusal(const QByteArray& text, bool twoTexts)
{
    if (text == Texts::kEndConnection) {
        send(Texts::kOK);
        throw Stopped{QStringLiteral("the application ended the session")};
    }
    if (text != Texts::kSyncFailed)
        return;
    send(Texts::kOK);
    QByteArray code;
    if (twoTexts) {
        const QByteArray next = receive();
        if (next != Texts::kEndConnection) {
            code = next;
            send(Texts::kOK);
            expect(Texts::kEndConnection);
        }
    } else {
        expect(Texts::kEndConnection);
    }
    send(Texts::kOK);
    throw Stopped{wifiPeerRefusal(code)};
}

void WifiPeerSession::sendFileList(const QStringList& paths)
{
    for (const QString& path : paths)
        sendFile(path);
    send(Texts::kEndOfFiles);
    expect(Texts::kOK);
}

void WifiPeerSession::sendFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Stopped{QStringLiteral("cannot read %1").arg(path)};
    send(Texts::kFileSend);
    expect(Texts::kOK);
    send(QFileInfo(path).fileName().toUtf8());
    expect(Texts::kOK);
    const qint64 size = file.size();
    send(Texts::itoa(size));
    expect(Texts::kOK);
    for (qint64 left = size; left > 0;) {
        const QByteArray chunk = file.read(qMin<qint64>(left, Texts::kChunkBytes));
        if (chunk.isEmpty())
            throw Stopped{QStringLiteral("cannot read %1").arg(path)};
        send(chunk);
        // The iPhone edition waits for each piece's answer, the Android edition for one after the last.
        if (m_kind == WifiKind::IPhone)
            expect(Texts::kOK);
        left -= chunk.size();
    }
    if (m_kind == WifiKind::Android)
        expect(Texts::kOK);
}

void WifiPeerSession::receiveFileList(bool database)
{
    bool first = true;
    for (;;) {
        const QByteArray command = receive();
        if (command == Texts::kEndOfFiles) {
            send(Texts::kOK);
            return;
        }
        if (command != Texts::kFileSend)
            throw Stopped{QStringLiteral("the application said \"%1\" in a file list")
                              .arg(QString::fromLatin1(command.left(40)))};
        send(Texts::kOK);
        receiveFile(database && first);
        first = false;
    }
}

void WifiPeerSession::receiveFile(bool database)
{
    const QByteArray name = receive();
    send(Texts::kOK);
    const QByteArray sizeText = receive();
    send(Texts::kOK);
    const qint64 size = Texts::sizeOfText(sizeText);
    const SyncSettings limits;
    if (size > (database ? limits.maxReceivedDatabaseBytes : limits.maxReceivedFileBytes))
        throw Stopped{QStringLiteral("the application sent a file too large to take (%1 bytes)").arg(size)};
    QDir().mkpath(m_receiveFolder);
    ReceivedFile file(m_receiveFolder, Texts::receivedFileName(name));
    for (qint64 left = size; left > 0;) {
        const qsizetype bytes = static_cast<qsizetype>(qMin<qint64>(left, Texts::kChunkBytes));
        if (!file.write(receiveBytes(bytes)))
            throw Stopped{QStringLiteral("cannot write into %1").arg(m_receiveFolder)};
        if (m_kind == WifiKind::IPhone)
            send(Texts::kOK);
        left -= bytes;
    }
    if (file.isWritten() && !file.commit())
        throw Stopped{QStringLiteral("cannot write into %1").arg(m_receiveFolder)};
    if (m_kind == WifiKind::Android)
        send(Texts::kOK);
    if (file.path().isEmpty())
        return;
    if (database)
        m_outcome.mergedDatabase = file.path();
    else
        m_outcome.receivedFiles.append(file.path());
}

void WifiPeerSession::answerIconRequest()
{
    expect(Texts::kSendiPhoneCustomIcons);
    if (m_kind == WifiKind::Android) {
        send(Texts::kOK);
        expect(Texts::kOK);
    }
    // This peer keeps no custom icons of its own.
    send(Texts::kEndOfFiles);
    expect(Texts::kOK);
}

void WifiPeerSession::receiveDesktopDatabase()
{
    send(Texts::kSendDesktopDatabase);
    expect(Texts::kOK);
    send(Texts::kOK);
    receiveFileList(true);
    // The iPhone edition gets the attachments in a list of their own; the Android edition after the finish.
    if (m_kind == WifiKind::IPhone)
        receiveFileList(false);
    expect(Texts::kOK);
}

void WifiPeerSession::endConnection()
{
    expect(Texts::kEndConnection);
    send(Texts::kOK);
}

void WifiPeerSession::runModes()
{
    const QByteArray mode = receive();
    stopOnRefusal(mode, true);
    send(Texts::kOK);
    if (mode == Texts::kSyncModeDesktopOverides) {
        m_outcome.direction = SyncDirection::DesktopOverridesDevice;
        desktopOverrides();
    } else if (mode == Texts::kSyncModeIphoneOverides) {
        m_outcome.direction = SyncDirection::DeviceOverridesDesktop;
        deviceOverrides();
    } else if (mode == Texts::kSyncModeSynchronization) {
        m_outcome.direction = SyncDirection::TwoWay;
        merge();
    } else {
        throw Stopped{
            QStringLiteral("the application asked for an unknown mode \"%1\"").arg(QString::fromLatin1(mode.left(40)))};
    }
}

void WifiPeerSession::desktopOverrides()
{
    const QByteArray finalize = receive();
    stopOnRefusal(finalize, true);
    if (finalize != Texts::kSyncFinalize)
        throw Stopped{
            QStringLiteral("the application said \"%1\" after the merge").arg(QString::fromLatin1(finalize.left(40)))};
    if (m_kind == WifiKind::Android) {
        send(Texts::kOK);
        expect(Texts::kOK);
    }
    receiveDesktopDatabase();
    send(Texts::kSyncSuccess);
    // The Android edition's attachments come after its success, and the list ends with its "OK": either way the
    // device has just spoken and speaks again.
    if (m_kind == WifiKind::Android)
        receiveFileList(false);
    std::this_thread::sleep_for(kWifiPeerSecondTextPause);
    send(Texts::kSendDesktopCustomIcons);
    receiveFileList(false);
    endConnection();
}

void WifiPeerSession::deviceOverrides()
{
    const QByteArray ready = receive();
    stopOnRefusal(ready, false);
    if (ready != Texts::kOK)
        throw Stopped{QStringLiteral("the application said \"%1\" before the attachments")
                          .arg(QString::fromLatin1(ready.left(40)))};
    sendFileList(m_attachments);
    expect(Texts::kSyncFinalize);
    send(Texts::kSyncSuccess);
    answerIconRequest();
    QByteArray next = receive();
    if (next == Texts::kStartPasswordHintSync) {
        send(Texts::kOK);
        expect(Texts::kSendPasswordHint);
        send(kWifiPeerNoHint);
        next = receive();
    }
    if (next != Texts::kEndConnection)
        throw Stopped{QStringLiteral("the application said \"%1\" at the end").arg(QString::fromLatin1(next.left(40)))};
    send(Texts::kOK);
}

void WifiPeerSession::merge()
{
    expect(Texts::kSendNewAndModifiedAttachments);
    sendFileList(m_attachments);
    send(Texts::kOK);
    expect(Texts::kSyncFinalize);
    send(Texts::kOK);
    expect(Texts::kOK);
    receiveDesktopDatabase();
    send(Texts::kSyncFinalize);
    if (m_kind == WifiKind::Android)
        receiveFileList(false);
    answerIconRequest();
    send(Texts::kSendDesktopCustomIcons);
    receiveFileList(false);
    endConnection();
}

} // namespace devicepeer
