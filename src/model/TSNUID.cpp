#include "model/TSNUID.h"

#include "portable/ItemUID.h"
#include "portable/RandomNumber.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

namespace {
Q_LOGGING_CATEGORY(lcUID, "tessarin.uid", QtWarningMsg)
}

const QString TSNUID::kUnfilledUID = QStringLiteral("0000000000000000");

QString TSNUID::uniqueUID()
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    QString text(kUIDTextLength, Qt::Uninitialized);
    for (QChar& c : text)
        c = QChar(digits[QRandomGenerator::system()->bounded(16)]);
    return text;
}

QString TSNUID::giveMeNewUID()
{
    // Drawn from the shared stream as it stands: reseeding it here (from an unseeded C library generator) made
    // every later draw of a run, record numbers among them, the same in every run.
    const std::uint32_t drawn = RandomNumber();

    // Bytes 2 to 7 come from a fresh UID_Create: its sequence number keeps UIDs made in one second apart.
    UID uid;
    UID_Create(uid);
    uid[0] = static_cast<std::uint8_t>(drawn); // low byte first, as the host stores it
    uid[1] = static_cast<std::uint8_t>(drawn >> 8);

    char text[kUIDTextLength + 1];
    UID_ToString(uid, text);
    const QString result = QString::fromLatin1(text, kUIDTextLength);
    qCDebug(lcUID, "giveMeNewUID : %s %d: %s", Q_FUNC_INFO, __LINE__, qPrintable(result));
    return result;
}

QString TSNUID::giveMeUnfilledUID()
{
    return kUnfilledUID;
}
