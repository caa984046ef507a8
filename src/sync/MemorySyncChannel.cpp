#include "sync/MemorySyncChannel.h"

namespace {

// What a fuzzed session may send is kept only up to here, so a long run does not grow without end.
constexpr qsizetype kMemoryChannelKeptBytes = 1 << 20;

} // namespace

MemorySyncChannel::MemorySyncChannel(QList<QByteArray> peerTexts)
    : m_peerTexts(std::move(peerTexts))
{
}

QList<QByteArray> MemorySyncChannel::piecesOf(const QByteArray& stream)
{
    QList<QByteArray> pieces;
    qsizetype at = 0;
    while (at + 2 <= stream.size()) {
        const qsizetype length =
            (static_cast<unsigned char>(stream[at]) << 8) | static_cast<unsigned char>(stream[at + 1]);
        at += 2;
        pieces.append(stream.mid(at, length));
        at += length;
    }
    return pieces;
}

QByteArray MemorySyncChannel::streamOf(const QList<QByteArray>& texts)
{
    QByteArray stream;
    const auto appendPiece = [&stream](const QByteArray& piece) {
        stream.append(static_cast<char>((piece.size() >> 8) & 0xFF));
        stream.append(static_cast<char>(piece.size() & 0xFF));
        stream.append(piece);
    };
    for (const QByteArray& text : texts) {
        if (text.isEmpty())
            appendPiece(text);
        // Longer texts go as several pieces: a receive asking for more takes one piece at a time anyway.
        for (qsizetype at = 0; at < text.size(); at += 0xFFFF)
            appendPiece(text.mid(at, 0xFFFF));
    }
    return stream;
}

SyncChannel::Result MemorySyncChannel::send(const QByteArray& text, std::chrono::milliseconds)
{
    if (m_closed)
        return Result::Failed;
    if (m_peerClosed)
        return Result::PeerGone;
    if (m_sent.size() < kMemoryChannelKeptBytes)
        m_sent.append(text.left(kMemoryChannelKeptBytes - m_sent.size()));
    return Result::Done;
}

SyncChannel::Result MemorySyncChannel::receive(qsizetype maxBytes, std::chrono::milliseconds, QByteArray& text)
{
    text.clear();
    if (m_closed || maxBytes <= 0)
        return Result::Failed;
    // An empty piece stands for nothing said: it is skipped, as a receive never returns zero bytes of an open peer.
    while (m_next < m_peerTexts.size() && m_offset >= m_peerTexts[m_next].size()) {
        ++m_next;
        m_offset = 0;
    }
    if (m_next >= m_peerTexts.size()) {
        m_peerClosed = true;
        return Result::PeerClosed;
    }
    text = m_peerTexts[m_next].mid(m_offset, maxBytes);
    m_offset += text.size();
    return Result::Done;
}

void MemorySyncChannel::close()
{
    m_closed = true;
}

void MemorySyncChannel::interrupt()
{
    m_closed = true;
}
