#include "sync/TWServer.h"

#include "platform/MainThread.h"
#include "sync/SyncServerDelegate.h"

std::chrono::milliseconds TWServer::stepWait() const
{
    const std::optional<std::chrono::milliseconds> wait = m_peerLimits.stepWait(m_settings.stepTimeout);
    if (!wait)
        throw SessionBroken{};
    return *wait;
}

void TWServer::sendData(const QByteArray& text)
{
    SyncChannel* channel = m_channel.get();
    if (!channel)
        throw SessionBroken{};
    switch (channel->send(text, stepWait())) {
    case SyncChannel::Result::Done:
        return;
    case SyncChannel::Result::PeerGone:
        peerWentAway();
        throw SessionBroken{};
    default:
        throw SessionBroken{};
    }
}

QByteArray TWServer::readText(qsizetype maxBytes)
{
    SyncChannel* channel = m_channel.get();
    if (!channel)
        throw SessionBroken{};
    QByteArray text;
    switch (channel->receive(maxBytes, stepWait(), text)) {
    case SyncChannel::Result::Done:
        return text;
    case SyncChannel::Result::PeerClosed:
        // An empty text matches no command; the next send finds the peer gone.
        return {};
    default:
        throw SessionBroken{};
    }
}

QByteArray TWServer::readChunkInFull(qsizetype bytes)
{
    SyncChannel* channel = m_channel.get();
    // The whole chunk within one step time-out: a peer that stalls or trickles ends the session.
    QByteArray chunk;
    if (!channel || channel->receiveExactly(bytes, stepWait(), chunk) != SyncChannel::Result::Done)
        throw SessionBroken{};
    return chunk;
}

void TWServer::peerWentAway()
{
    // The peer is gone while this side was sending: the sync is marked broken, both servers' connections close,
    // and the session ends as broken.
    if (SyncServerDelegate* d = delegate())
        d->setForSyncCanelled();
    closeConnection();
    requestHandheldClose();
}

void TWServer::onMainDelegate(void (SyncServerDelegate::*report)())
{
    if (SyncServerDelegate* d = delegate())
        onMain([d, report] { (d->*report)(); });
}
