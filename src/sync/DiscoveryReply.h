#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The discovery datagrams of the handheld editions: a request names the port its answer goes to after a "|"; the
// answer is always one datagram of 100 bytes, a text ending in a marker, zero-filled, with at least one zero byte.
namespace DiscoveryReply {

inline constexpr qsizetype kDatagramBytes = 100;
inline constexpr char kAndroidRequest[] = "AndroidSyncRequest";
inline constexpr char kAndroidMarker[] = "$#";
inline constexpr char kBlackBerryRequest[] = "BlackBerrySyncRequest";
inline constexpr char kBlackBerryMarker[] = "$#*6.0,";
inline constexpr char kWindowsRequest[] = "WindowsPhone7Sync";

// The decimal number right after the first "|" of the request; none without "|", without digits, or outside
// 1-65535 (an answer to port 0 or a wrapped port reaches nobody who asked).
std::optional<quint16> replyPort(const QByteArray& request);

// The longest prefix of `text` of at most `maxBytes` bytes that does not split a UTF-8 character.
QByteArray cutOnCharacter(const QByteArray& text, qsizetype maxBytes);

// `name`, cut on a character boundary so that it and `marker` fill at most 99 bytes, then `marker`, then zeros up
// to 100 bytes.
QByteArray paddedReply(const QByteArray& name, const QByteArray& marker);

// The answer to an Android request: the host name and "$#", padded; empty (no answer) for a datagram without the
// request marker or without a usable port, which `port` then leaves alone.
QByteArray androidReply(const QByteArray& request, const QString& hostName, quint16& port);

// The answer to a BlackBerry request: the host name, "$#*6.0," and the user name, padded to 100 bytes; the user
// name is cut first (on a character boundary), then the host name. Empty as for androidReply.
QByteArray blackBerryReply(const QByteArray& request, const QString& hostName, const QString& userName, quint16& port);

// The answer to a Windows Phone request (which names no port): the host name, padded to 100 bytes with at least
// one zero byte; empty for a datagram without the request text.
QByteArray windowsReply(const QByteArray& request, const QString& hostName);

} // namespace DiscoveryReply
