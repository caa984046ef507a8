#include "sync/TWServer.h"

#include "platform/MainThread.h"
#include "sync/SyncServerDelegate.h"

#include <chrono>

void TWServer::sendData(const QByteArray& text)
{
    SyncChannel* channel = m_channel.get();
    if (!channel)
        throw SessionBroken{};
    switch (channel->send(text, m_settings.stepTimeout)) {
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
    switch (channel->receive(maxBytes, m_settings.stepTimeout, text)) {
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
    if (!channel)
        throw SessionBroken{};
    // The whole chunk within one step time-out: a peer that stalls or trickles ends the session.
    const auto deadline = std::chrono::steady_clock::now() + m_settings.stepTimeout;
    QByteArray chunk;
    chunk.reserve(bytes);
    while (chunk.size() < bytes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw SessionBroken{};
        QByteArray piece;
        if (channel->receive(bytes - chunk.size(), left, piece) != SyncChannel::Result::Done)
            throw SessionBroken{};
        chunk.append(piece);
    }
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
