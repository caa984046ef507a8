#include "sync/SyncChannel.h"

SyncChannel::~SyncChannel() = default;

SyncChannel::Result SyncChannel::receiveExactly(qsizetype bytes, std::chrono::milliseconds timeout, QByteArray& text)
{
    // A peer that stalls or trickles runs out of the one time-out.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    text.clear();
    text.reserve(bytes);
    while (text.size() < bytes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Result::TimedOut;
        QByteArray piece;
        const Result result = receive(bytes - text.size(), left, piece);
        if (result != Result::Done)
            return result;
        text.append(piece);
    }
    return Result::Done;
}
