#include "cloud/TSNDeviceInfo.h"

#include "platform/DeviceIdentity.h"

#include <QFile>
#include <QMutex>
#include <QSysInfo>

namespace {

constexpr qint64 kDeviceInfoProductNameLimit = 256;

QMutex& deviceInfoSourcesLock()
{
    static QMutex lock;
    return lock;
}

std::optional<TSNDeviceInfo::Sources>& deviceInfoSourcesForTesting()
{
    static std::optional<TSNDeviceInfo::Sources> sources;
    return sources;
}

} // namespace

TSNDeviceInfo& TSNDeviceInfo::sharedInstance()
{
    static TSNDeviceInfo instance;
    return instance;
}

TSNDeviceInfo::Sources TSNDeviceInfo::sources()
{
    QMutexLocker locker(&deviceInfoSourcesLock());
    return deviceInfoSourcesForTesting().value_or(Sources());
}

void TSNDeviceInfo::setSourcesForTesting(const std::optional<Sources>& sources)
{
    QMutexLocker locker(&deviceInfoSourcesLock());
    deviceInfoSourcesForTesting() = sources;
}

QString TSNDeviceInfo::serialNumber() const
{
    const QString serial = DeviceIdentity::serialNumber(sources().machineIdPath);
    return serial.isEmpty() ? QString() : serial;
}

QString TSNDeviceInfo::name() const
{
    return QSysInfo::machineHostName();
}

QString TSNDeviceInfo::model() const
{
    const QString product = productName();
    return product.isEmpty() ? kUnknownModel : product;
}

QString TSNDeviceInfo::OSVersion() const
{
    return QSysInfo::prettyProductName();
}

QString TSNDeviceInfo::productName()
{
    QFile file(sources().dmiFolder + QStringLiteral("/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kDeviceInfoProductNameLimit)).trimmed();
}
