#include "platform/DeviceIdentity.h"

#include <QFile>
#include <QMessageAuthenticationCode>

#include <cctype>

namespace {

// Fixed for this application: changing it changes every device's identifier at the cloud service.
constexpr char kApplicationKey[] = "TessarinDadi.DeviceIdentity.v1";

constexpr qint64 kMachineIdFileLimit = 256;

} // namespace

namespace DeviceIdentity {

QString serialNumber(const QString& machineIdPath)
{
    QFile file(machineIdPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(kMachineIdFileLimit).trimmed();
    // A machine id is 128 bits written as 32 hexadecimal digits; "uninitialized" and anything else is refused.
    if (text.size() != 32)
        return {};
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    const QByteArray machineId = QByteArray::fromHex(text.toLower());
    if (machineId.count('\0') == machineId.size())
        return {};
    // The machine id is the key and the application's own text the message, the way application-specific ids
    // are derived from it elsewhere on the system.
    const QByteArray digest =
        QMessageAuthenticationCode::hash(QByteArray(kApplicationKey), machineId, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex().toUpper());
}

} // namespace DeviceIdentity
