// The rules that read a Wi-Fi sync peer's texts: a version number, a file size and a received file's name. A name
// that is accepted is one path component that cannot lead out of its folder.

#include "FuzzSupport.h"

#include "platform/SafePath.h"
#include "sync/WifiSyncTexts.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FUZZ_REQUIRE(WifiSyncTexts::versionStringToInt(QString::fromLatin1(text)) >= 0);
    const qint64 fileSize = WifiSyncTexts::sizeOfText(text);
    FUZZ_REQUIRE(fileSize >= 0);
    FUZZ_REQUIRE(WifiSyncTexts::sizeOfText(WifiSyncTexts::itoa(fileSize)) == fileSize);
    if (!text.isEmpty() && (text[0] < '0' || text[0] > '9'))
        FUZZ_REQUIRE(fileSize == 0);
    const QString name = WifiSyncTexts::receivedFileName(text);
    if (name.isEmpty())
        return 0;
    FUZZ_REQUIRE(SafePath::isSafeName(name));
    FUZZ_REQUIRE(!name.contains(QLatin1Char('/')) && !name.contains(QChar(0)));
    FUZZ_REQUIRE(name != QLatin1String(".") && name != QLatin1String(".."));
    FUZZ_REQUIRE(name.toUtf8().size() <= WifiSyncTexts::kMaxFileNameBytes);
    FUZZ_REQUIRE(QString::fromLatin1(text).endsWith(name));
    return 0;
}
