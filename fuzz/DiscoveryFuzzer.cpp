// A discovery datagram, of each kind: parsed and answered with one reply of exactly 100 bytes, or none; a reply's
// text is whole UTF-8 characters followed by at least one zero byte, an Android one ends in its marker, a
// BlackBerry one holds its marker, and both go to a port from 1 to 65535.

#include "FuzzSupport.h"

#include "sync/DiscoveryReply.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte's length of the rest is the host name, the remainder the datagram (its first 100 bytes).
    const std::size_t nameBytes = std::min<std::size_t>(data[0], size - 1);
    // A host name never holds a zero character.
    const QString hostName =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(nameBytes)).remove(QChar(0));
    const QByteArray request =
        QByteArray(reinterpret_cast<const char*>(data + 1 + nameBytes), qsizetype(size - 1 - nameBytes))
            .left(DiscoveryReply::kDatagramBytes);
    const auto wholeCharacters = [](const QByteArray& text) { return QString::fromUtf8(text).toUtf8() == text; };

    quint16 blackBerryPort = 0;
    // The same text as the user name: both are cut when they are long.
    const QByteArray blackBerry = DiscoveryReply::blackBerryReply(request, hostName, hostName, blackBerryPort);
    FUZZ_REQUIRE(blackBerry.isEmpty() == (blackBerryPort == 0));
    if (!blackBerry.isEmpty()) {
        FUZZ_REQUIRE(blackBerry.size() == DiscoveryReply::kDatagramBytes);
        const qsizetype end = blackBerry.indexOf('\0');
        FUZZ_REQUIRE(end >= 0 && blackBerry.left(end).contains(DiscoveryReply::kBlackBerryMarker));
        FUZZ_REQUIRE(wholeCharacters(blackBerry.left(end)));
    }
    const QByteArray windows = DiscoveryReply::windowsReply(request, hostName);
    if (!windows.isEmpty()) {
        FUZZ_REQUIRE(windows.size() == DiscoveryReply::kDatagramBytes && windows.back() == '\0');
        FUZZ_REQUIRE(wholeCharacters(windows.left(windows.indexOf('\0'))));
    }

    quint16 port = 0;
    const QByteArray reply = DiscoveryReply::androidReply(request, hostName, port);
    if (reply.isEmpty()) {
        FUZZ_REQUIRE(port == 0);
        return 0;
    }
    FUZZ_REQUIRE(reply.size() == DiscoveryReply::kDatagramBytes);
    FUZZ_REQUIRE(port >= 1);
    const qsizetype end = reply.indexOf('\0');
    FUZZ_REQUIRE(end >= 2 && end < DiscoveryReply::kDatagramBytes);
    FUZZ_REQUIRE(reply.left(end).endsWith(DiscoveryReply::kAndroidMarker));
    FUZZ_REQUIRE(QString::fromUtf8(reply.left(end - 2)).toUtf8() == reply.left(end - 2));
    return 0;
}
