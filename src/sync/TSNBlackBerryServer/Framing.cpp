#include "sync/TSNBlackBerryServer.h"

#include "platform/AtomicFile.h"
#include "portable/DebugLogSink.h"
#include "sync/TWServer.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr qsizetype kHandheldPieceBytes = 4096;
constexpr qsizetype kHandheldSizeFieldBytes = 10;
constexpr qsizetype kHandheldNameFieldBytes = 260;
constexpr qsizetype kHandheldDeviceSizeBytes = 32;
constexpr qsizetype kHandheldAnswerBytes = 2;
constexpr char kHandheldOK[] = "OK";

QByteArray handheldZeroFilled(QByteArray text, qsizetype fieldBytes)
{
    text.truncate(fieldBytes);
    text.append(fieldBytes - text.size(), '\0');
    return text;
}

QByteArray handheldSizeField(qint64 size)
{
    return handheldZeroFilled(QByteArray::number(size), kHandheldSizeFieldBytes);
}

// The device's size text up to its first zero byte; anything but a whole decimal number counts as 0, and digits
// too many for a number as the largest size.
qint64 handheldDeviceSize(const QByteArray& text)
{
    const qsizetype end = text.indexOf('\0');
    const QByteArray digits = (end < 0 ? text : text.left(end)).trimmed();
    bool ok = false;
    const qint64 size = digits.toLongLong(&ok);
    if (ok)
        return size;
    const bool allDigits =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return allDigits ? std::numeric_limits<qint64>::max() : 0;
}

// A record unique id as its attachment file is named: lower-case hexadecimal without leading zeros, ".tfa".
QString handheldAttachmentName(const QVariant& id)
{
    return QString::number(id.toULongLong(), 16) + QStringLiteral(".tfa");
}

} // namespace

std::chrono::milliseconds TSNBlackBerryServer::stepWait() const
{
    const std::optional<std::chrono::milliseconds> wait = m_peerLimits.stepWait(m_settings.stepTimeout);
    if (!wait)
        throw SyncBroken{};
    return *wait;
}

void TSNBlackBerryServer::sendData(const QByteArray& text)
{
    SyncChannel* channel = m_channel.get();
    if (!channel || channel->send(text, stepWait()) != SyncChannel::Result::Done)
        throw SyncBroken{};
}

QByteArray TSNBlackBerryServer::readAnswer(qsizetype maxBytes)
{
    SyncChannel* channel = m_channel.get();
    QByteArray text;
    // A device that closed its side returns nothing: the sync ends rather than reading on.
    if (!channel || channel->receive(maxBytes, stepWait(), text) != SyncChannel::Result::Done)
        throw SyncBroken{};
    return text;
}

QByteArray TSNBlackBerryServer::readPieceInFull(qsizetype bytes)
{
    SyncChannel* channel = m_channel.get();
    // The whole piece within one step time-out: a device that stalls or trickles ends the sync.
    QByteArray piece;
    if (!channel || channel->receiveExactly(bytes, stepWait(), piece) != SyncChannel::Result::Done)
        throw SyncBroken{};
    return piece;
}

void TSNBlackBerryServer::receiveFileToPath(const QString& path, qint64 maxBytes)
{
    const qint64 size = handheldDeviceSize(readAnswer(kHandheldDeviceSizeBytes));
    if (size > maxBytes) {
        WriteDebugLog("Handheld sync: the device announced a file over the size limit; the sync ends");
        throw SyncBroken{};
    }
    if (!m_peerLimits.admit(size))
        throw SyncBroken{};
    sendData(kHandheldOK);
    if (size <= 0)
        return;
    // The body goes to a private temporary file as it arrives, never into memory whole; it replaces the file at the
    // path once complete, so a transfer cut short leaves that file as it was. Without a path it is read and dropped.
    std::optional<AtomicFile::Replacement> file;
    if (!path.isEmpty())
        file.emplace(path, AtomicFile::Replacement::Access::OwnerOnly);
    const auto failed = [] {
        WriteDebugLog("Handheld sync: a received file could not be written; the sync ends");
        throw SyncBroken{};
    };
    if (file && !file->isOpen())
        failed();
    for (qint64 received = 0; received < size;) {
        const QByteArray piece = readPieceInFull(std::min<qint64>(kHandheldPieceBytes, size - received));
        if (file && !file->append(piece))
            failed();
        received += piece.size();
    }
    if (file && !file->commit())
        failed();
    m_peerLimits.noteReceived(path);
    sendData(kHandheldOK);
}

void TSNBlackBerryServer::sendFileAtPath(const QString& path)
{
    if (m_sessionKind == TWServer::kWindowsPhone)
        sendToWindowsAtPath(path);
    else
        sendToBlackBerryAtPath(path);
}

void TSNBlackBerryServer::sendToBlackBerryAtPath(const QString& path)
{
    sendFileInPieces(path, false);
}

void TSNBlackBerryServer::sendToWindowsAtPath(const QString& path)
{
    sendFileInPieces(path, true);
}

void TSNBlackBerryServer::sendFileInPieces(const QString& path, bool ackEachPiece)
{
    QFile file(path);
    // A missing or unreadable file goes as an empty one.
    const qint64 length = !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.size() : 0;
    sendData(handheldSizeField(std::max<qint64>(length, 0)));
    if (length <= 0) {
        readAnswer(kHandheldAnswerBytes);
        readAnswer(kHandheldAnswerBytes);
        return;
    }
    if (readAnswer(kHandheldAnswerBytes).toLower() != "ok")
        return;
    for (qint64 sent = 0; sent < length;) {
        const QByteArray piece = file.read(std::min<qint64>(kHandheldPieceBytes, length - sent));
        if (piece.isEmpty()) {
            // The file shrank while it was sent: the device would wait for bytes that never come.
            WriteDebugLog("Handheld sync: a file to send could not be read whole; the sync ends");
            throw SyncBroken{};
        }
        sendData(piece);
        sent += piece.size();
        if (ackEachPiece)
            readAnswer(kHandheldAnswerBytes);
    }
    readAnswer(kHandheldAnswerBytes);
}

void TSNBlackBerryServer::sendReceiveAttachments()
{
    QString folder;
    QVariantList toDevice;
    QVariantList fromDevice;
    {
        std::lock_guard lock(m_fieldsMutex);
        folder = m_sourcePath;
        toDevice = m_requiredAttachmentInDest;
        fromDevice = m_requiredAttachmentInSrc;
    }
    // Without a folder nothing is read from or written to the disk; the exchange keeps its shape.
    const auto pathOf = [&folder](const QString& name) { return folder.isEmpty() ? QString() : folder + u'/' + name; };

    sendData(handheldSizeField(toDevice.size()));
    readAnswer(kHandheldAnswerBytes);
    for (const QVariant& id : toDevice) {
        const QString name = handheldAttachmentName(id);
        sendData(handheldZeroFilled(name.toLatin1(), kHandheldNameFieldBytes));
        readAnswer(kHandheldAnswerBytes);
        sendFileAtPath(pathOf(name));
    }
    sendData(handheldSizeField(fromDevice.size()));
    readAnswer(kHandheldAnswerBytes);
    for (const QVariant& id : fromDevice) {
        const QString name = handheldAttachmentName(id);
        sendData(handheldZeroFilled(name.toLatin1(), kHandheldNameFieldBytes));
        readAnswer(kHandheldAnswerBytes);
        sendData(kHandheldOK);
        receiveFileToPath(pathOf(name), m_settings.maxReceivedFileBytes);
    }
}
