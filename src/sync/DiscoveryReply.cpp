#include "sync/DiscoveryReply.h"

namespace DiscoveryReply {

std::optional<quint16> replyPort(const QByteArray& request)
{
    const qsizetype bar = request.indexOf('|');
    if (bar < 0)
        return std::nullopt;
    int value = 0;
    qsizetype at = bar + 1;
    for (; at < request.size() && request[at] >= '0' && request[at] <= '9'; ++at) {
        value = value * 10 + (request[at] - '0');
        if (value > 65535)
            return std::nullopt;
    }
    if (value == 0)
        return std::nullopt;
    return quint16(value);
}

QByteArray cutOnCharacter(const QByteArray& text, qsizetype maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    qsizetype end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the lead byte of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

QByteArray paddedReply(const QByteArray& name, const QByteArray& marker)
{
    QByteArray reply = cutOnCharacter(name, kDatagramBytes - 1 - marker.size()) + marker;
    reply.append(kDatagramBytes - reply.size(), '\0');
    return reply;
}

QByteArray androidReply(const QByteArray& request, const QString& hostName, quint16& port)
{
    if (!request.contains(kAndroidRequest))
        return {};
    const std::optional<quint16> answerPort = replyPort(request);
    if (!answerPort)
        return {};
    port = *answerPort;
    return paddedReply(hostName.toUtf8(), kAndroidMarker);
}

QByteArray blackBerryReply(const QByteArray& request, const QString& hostName, const QString& userName, quint16& port)
{
    if (!request.contains(kBlackBerryRequest))
        return {};
    const std::optional<quint16> answerPort = replyPort(request);
    if (!answerPort)
        return {};
    port = *answerPort;
    const QByteArray host =
        cutOnCharacter(hostName.toUtf8(), kDatagramBytes - 1 - qsizetype(sizeof kBlackBerryMarker - 1));
    const QByteArray text = host + kBlackBerryMarker + userName.toUtf8();
    QByteArray reply = cutOnCharacter(text, kDatagramBytes - 1);
    reply.append(kDatagramBytes - reply.size(), '\0');
    return reply;
}

QByteArray windowsReply(const QByteArray& request, const QString& hostName)
{
    if (!request.contains(kWindowsRequest))
        return {};
    return paddedReply(hostName.toUtf8(), {});
}

} // namespace DiscoveryReply
