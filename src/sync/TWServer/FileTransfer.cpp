#include "sync/TWServer.h"

#include "sync/ReceivedFile.h"
#include "sync/SyncServerDelegate.h"
#include "sync/WifiSyncTexts.h"

#include <QFile>
#include <QFileInfo>

bool TWServer::peerCancelled(const QByteArray& answer)
{
    if (answer != WifiSyncTexts::kSyncHasToStop)
        return false;
    onMainDelegate(&SyncServerDelegate::SyncHasCancelled);
    m_cancelCurrentTransfer = true;
    return true;
}

bool TWServer::receiveFileList(const QString& folder, qint64 maxFileBytes)
{
    int unknownInARow = 0;
    for (;;) {
        const QByteArray command = readText(200);
        if (peerCancelled(command))
            return false;
        sendData(WifiSyncTexts::kOK);
        if (command == WifiSyncTexts::kFileSend) {
            unknownInARow = 0;
            receiveFileToPath(folder, maxFileBytes);
        } else if (command == WifiSyncTexts::kEndOfFiles) {
            return true;
        } else if (++unknownInARow >= m_settings.maxUnknownTextsInARow) {
            throw SessionBroken{};
        }
    }
}

bool TWServer::recieveiPhoneFilesToPath(const QString& folder)
{
    if (isAndroidSync()) {
        // The Android edition's answer to the icon request, not interpreted.
        readText(3);
        sendData(WifiSyncTexts::kOK);
    }
    return receiveFileList(folder, m_settings.maxReceivedFileBytes);
}

void TWServer::receiveFileToPath(const QString& folder, qint64 maxFileBytes)
{
    const QByteArray nameText = readText(1024);
    sendData(WifiSyncTexts::kOK);
    const QByteArray sizeText = readText(32);
    sendData(WifiSyncTexts::kOK);
    // The size is known before the file is made, so a refused size leaves nothing behind.
    const qint64 size = WifiSyncTexts::sizeOfText(sizeText);
    if (size > maxFileBytes || !m_peerLimits.admit(size))
        throw SessionBroken{};
    ReceivedFile file(folder, WifiSyncTexts::receivedFileName(nameText));
    for (qint64 left = size; left > 0;) {
        const qsizetype bytes = static_cast<qsizetype>(qMin<qint64>(left, WifiSyncTexts::kChunkBytes));
        if (!file.write(readChunkInFull(bytes)))
            throw SessionBroken{false, true};
        if (!isAndroidSync())
            sendData(WifiSyncTexts::kOK);
        left -= bytes;
    }
    if (!file.commit())
        throw SessionBroken{false, true};
    m_peerLimits.noteReceived(file.path());
    if (isAndroidSync())
        sendData(WifiSyncTexts::kOK);
}

void TWServer::sendFiles(const QStringList& paths)
{
    try {
        for (const QString& path : paths) {
            sendOneFile(path);
            if (m_cancelCurrentTransfer)
                return;
        }
        sendData(WifiSyncTexts::kEndOfFiles);
        peerCancelled(readText(200));
    } catch (const SessionBroken& broken) {
        // A file list ends its session itself.
        if (broken.reported)
            throw;
        closeConnection();
        onMainDelegate(&SyncServerDelegate::connectionClosed);
        throw SessionBroken{true, false};
    }
}

void TWServer::sendOneFile(const QString& path)
{
    // Paths that name no readable file are skipped.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    sendData(WifiSyncTexts::kFileSend);
    if (peerCancelled(readText(200)))
        return;
    sendData(info.fileName().toUtf8());
    readText(2);
    const qint64 size = file.size();
    sendData(WifiSyncTexts::itoa(size));
    readText(2);
    // Exactly the announced bytes follow; a file that shrank meanwhile cannot keep that promise.
    for (qint64 left = size; left > 0;) {
        const qsizetype bytes = static_cast<qsizetype>(qMin<qint64>(left, WifiSyncTexts::kChunkBytes));
        const QByteArray chunk = file.read(bytes);
        if (chunk.size() != bytes)
            throw SessionBroken{false, true};
        sendData(chunk);
        if (!isAndroidSync())
            readText(32);
        left -= bytes;
    }
    if (isAndroidSync())
        readText(2);
}
