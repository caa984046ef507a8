#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The connection of one Wi-Fi sync session: whole texts out, at most n bytes in, each within a time-out. The
// protocol has no framing of its own, so one receive is one command only because both sides alternate strictly.
class SyncChannel {
public:
    enum class Result {
        Done, // sent whole, or at least one byte received
        PeerClosed, // receive: the peer closed its side (no bytes)
        PeerGone, // send: the peer went away (reset, broken pipe, or it had closed its side)
        TimedOut,
        Failed, // closed or interrupted here
    };

    SyncChannel() = default;
    virtual ~SyncChannel();
    SyncChannel(const SyncChannel&) = delete;
    SyncChannel& operator=(const SyncChannel&) = delete;

    virtual Result send(const QByteArray& text, std::chrono::milliseconds timeout) = 0;
    // Receives between 1 and maxBytes bytes into `text` (empty unless the result is Done).
    virtual Result receive(qsizetype maxBytes, std::chrono::milliseconds timeout, QByteArray& text) = 0;
    // Receives exactly `bytes` bytes into `text` within one time-out for all of them, however the peer splits
    // them: Done, or the result of the receive that failed (TimedOut once the time-out is spent).
    Result receiveExactly(qsizetype bytes, std::chrono::milliseconds timeout, QByteArray& text);
    // Closes the connection; later sends and receives fail.
    virtual void close() = 0;

    // Thread-safe: makes a send or receive waiting on another thread return at once, failed.
    virtual void interrupt() = 0;
    // The thread that used the channel is done with it; another thread may use it next.
    virtual void releaseThread() { }
    // Thread-safe: the peer's address as text; empty when there is none (a channel in memory).
    virtual QString peerAddress() const { return {}; }
};
