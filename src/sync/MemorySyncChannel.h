#pragma once

#include "sync/SyncChannel.h"

#include <QByteArray>
#include <QList>

#include <atomic>

// A channel whose peer is a recorded stream: what the peer says is a list of texts, each answering one receive
// (a receive asking for fewer bytes leaves the rest for the next), and the end of the list is a peer that closed
// its side. What the session sends is kept. Used to run sessions on arbitrary bytes (fuzzing).
class MemorySyncChannel final : public SyncChannel {
public:
    explicit MemorySyncChannel(QList<QByteArray> peerTexts);

    // The peer's texts from a byte stream of pieces, each a two-byte big-endian length and that many bytes (a
    // short last piece is taken as it is).
    static QList<QByteArray> piecesOf(const QByteArray& stream);
    // The stream form of the texts (the inverse of piecesOf).
    static QByteArray streamOf(const QList<QByteArray>& texts);

    Result send(const QByteArray& text, std::chrono::milliseconds timeout) override;
    Result receive(qsizetype maxBytes, std::chrono::milliseconds timeout, QByteArray& text) override;
    void close() override;
    void interrupt() override;

    const QByteArray& sent() const { return m_sent; }

private:
    QList<QByteArray> m_peerTexts;
    qsizetype m_next = 0;
    qsizetype m_offset = 0;
    bool m_peerClosed = false;
    std::atomic<bool> m_closed{false};
    QByteArray m_sent;
};
