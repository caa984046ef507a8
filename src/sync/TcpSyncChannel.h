#pragma once

#include "sync/SyncChannel.h"

#include <atomic>
#include <memory>

class QTcpSocket;

// A session's channel over an accepted TCP connection: a QTcpSocket made from the descriptor on the thread that
// runs the session, used with blocking waits (no event loop needed). When that thread is done with an open channel
// it lets go of the socket (`releaseThread`), and the next thread that uses it takes it over.
class TcpSyncChannel final : public SyncChannel {
public:
    explicit TcpSyncChannel(qintptr descriptor);
    ~TcpSyncChannel() override;

    // Whether the descriptor could be taken over.
    bool isOpen() const;

    Result send(const QByteArray& text, std::chrono::milliseconds timeout) override;
    Result receive(qsizetype maxBytes, std::chrono::milliseconds timeout, QByteArray& text) override;
    void close() override;
    void interrupt() override;
    void releaseThread() override;
    QString peerAddress() const override { return m_peerAddress; }

private:
    void takeOverThread();

    std::unique_ptr<QTcpSocket> m_socket;
    std::atomic<qintptr> m_descriptor{-1};
    std::atomic<bool> m_interrupted{false};
    bool m_peerClosed = false;
    QString m_peerAddress; // taken when the connection is
};
