#include "cloud/RelayReplyScanner.h"

bool RelayReplyScanner::feed(QByteArrayView piece)
{
    if (m_gibberish)
        return false;
    QByteArray window = m_carry;
    window.append(piece);
    m_gibberish = window.contains(kGibberishMarker);
    m_sent = m_sent || window.contains(kSentMarker);
    m_invalidAddress = m_invalidAddress || window.contains(kInvalidAddressMarker);
    m_carry = window.right(kCarryBytes);
    return !m_gibberish;
}

RelayReplyScanner::Outcome RelayReplyScanner::outcome() const
{
    if (m_gibberish)
        return {false, kTextRefused};
    if (m_sent)
        return {true, kTransportFailure};
    if (m_invalidAddress)
        return {false, kAddressInvalid};
    return {};
}

RelayReplyScanner::Outcome RelayReplyScanner::scanWhole(QByteArrayView reply)
{
    RelayReplyScanner scanner;
    (void)scanner.feed(reply);
    return scanner.outcome();
}
