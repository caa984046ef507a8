#include "device-peer/HandheldPeerSession.h"

#include "device-peer/PeerConnection.h"
#include "sync/ReceivedFile.h"
#include "sync/SyncChannel.h"
#include "sync/WifiSyncTexts.h"

#include <QDir>

#include <memory>

namespace devicepeer {

namespace {

// The session stops with a message for the person.
struct HandheldPeerStopped {
    QString message;
};

// What the application's result text after the device's database says: empty for a merge that went through.
QString handheldPeerRefusal(const QByteArray& result)
{
    if (result == "00000000" || result == "00000004")
        return {};
    if (result == "00000001")
        return QStringLiteral("the application refused the sync password");
    if (result == "00000007")
        return QStringLiteral("the application could not read or write a database");
    return QStringLiteral("the application answered \"%1\" where a result was expected")
        .arg(QString::fromLatin1(result.left(40)));
}

// The steps over a live connection: each text of the application is read whole, and what arrived early waits for
// the next read.
class HandheldLiveWire : public handheld::DeviceWire {
public:
    HandheldLiveWire(SyncChannel& channel, std::chrono::milliseconds stepTimeout, qint64 maxReceivedBytes)
        : m_channel(channel)
        , m_stepTimeout(stepTimeout)
        , m_bytesLeft(maxReceivedBytes)
    {
    }

    void send(const QByteArray& text) override
    {
        if (m_channel.send(text, m_stepTimeout) != SyncChannel::Result::Done)
            throw HandheldPeerStopped{QStringLiteral("the application closed the connection")};
    }

    QByteArray receive(qsizetype bytes, const QByteArray&) override
    {
        m_bytesLeft -= bytes;
        if (m_bytesLeft < 0)
            throw HandheldPeerStopped{QStringLiteral("the application sent more than the peer takes in")};
        QByteArray text = m_pending.left(bytes);
        m_pending.remove(0, text.size());
        if (text.size() < bytes) {
            QByteArray rest;
            const SyncChannel::Result result = m_channel.receiveExactly(bytes - text.size(), m_stepTimeout, rest);
            if (result == SyncChannel::Result::TimedOut)
                throw HandheldPeerStopped{QStringLiteral("the application said nothing for %1 seconds (is a "
                                                         "question waiting in its window?)")
                                              .arg(m_stepTimeout.count() / 1000)};
            if (result != SyncChannel::Result::Done)
                throw HandheldPeerStopped{QStringLiteral("the application closed the connection")};
            text += rest;
        }
        return text;
    }

    void unexpected(const QByteArray& wanted, const QByteArray& got) override
    {
        throw HandheldPeerStopped{QStringLiteral("the application said \"%1\" where \"%2\" was expected")
                                      .arg(QString::fromLatin1(got.left(40)), QString::fromLatin1(wanted.left(40)))};
    }

    // The first bytes of the application's next text, left to be read again.
    char peek()
    {
        if (m_pending.isEmpty()) {
            const SyncChannel::Result result = m_channel.receive(handheld::kPieceBytes, m_stepTimeout, m_pending);
            if (result != SyncChannel::Result::Done || m_pending.isEmpty())
                throw HandheldPeerStopped{QStringLiteral("the application closed the connection")};
        }
        return m_pending.front();
    }

private:
    SyncChannel& m_channel;
    const std::chrono::milliseconds m_stepTimeout;
    qint64 m_bytesLeft;
    QByteArray m_pending;
};

} // namespace

HandheldPeerSession::HandheldPeerSession(
    handheld::Device kind, std::chrono::milliseconds stepTimeout, qint64 maxReceivedBytes)
    : m_kind(kind)
    , m_stepTimeout(stepTimeout)
    , m_maxReceivedBytes(maxReceivedBytes)
{
}

HandheldPeerOutcome HandheldPeerSession::run(
    const QString& host, quint16 port, const QByteArray& database, const QList<handheld::Attachment>& attachments)
{
    HandheldPeerOutcome outcome;
    QString failure;
    const std::unique_ptr<SyncChannel> channel = connectToApplication(host, port, failure);
    if (!channel) {
        outcome.message = failure;
        return outcome;
    }
    try {
        HandheldLiveWire wire(*channel, m_stepTimeout, m_maxReceivedBytes);
        handheld::opening(wire, database);
        const QByteArray result = wire.receive(8, {});
        if (const QString refusal = handheldPeerRefusal(result); !refusal.isEmpty())
            throw HandheldPeerStopped{refusal};
        // The application's mode decides whether the merged database comes next or the attachment exchange: both
        // open with a size field, and a database's body opens with its XML declaration.
        const qint64 first = handheld::fieldNumber(wire.receive(handheld::kSizeFieldBytes, {}));
        wire.send("ok");
        qint64 toDeviceCount = first;
        if (first > 0 && wire.peek() == '<') {
            outcome.mergedDatabase = handheld::receiveBody(wire, m_kind, first);
            toDeviceCount = handheld::fieldNumber(wire.receive(handheld::kSizeFieldBytes, {}));
            wire.send("ok");
        }
        outcome.receivedAttachments = handheld::attachmentsAfterCount(wire, m_kind, toDeviceCount, {}, attachments);
        outcome.synced = true;
        outcome.message = QStringLiteral("synchronised");
    } catch (const HandheldPeerStopped& stopped) {
        outcome.message = stopped.message;
    }
    channel->close();
    return outcome;
}

QStringList keepAttachments(const QString& folder, const QList<handheld::Attachment>& attachments)
{
    QStringList kept;
    if (attachments.isEmpty() || !QDir().mkpath(folder))
        return kept;
    for (const handheld::Attachment& attachment : attachments) {
        // The name comes from the application: only a plain file name inside the folder is written.
        ReceivedFile file(folder, WifiSyncTexts::receivedFileName(attachment.name));
        if (file.isWritten() && file.write(attachment.body) && file.commit())
            kept.append(file.path());
    }
    return kept;
}

} // namespace devicepeer
