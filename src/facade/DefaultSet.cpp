#include "facade/DefaultSet.h"

#include "platform/PropertyList.h"

#include <QMutex>
#include <QMutexLocker>

namespace DefaultSet {

namespace {

QMutex gPathLock;
QString gPathForTesting;

} // namespace

QString resourceFolder()
{
    return QStringLiteral(":/defaults");
}

QString path()
{
    {
        const QMutexLocker hold(&gPathLock);
        if (!gPathForTesting.isEmpty())
            return gPathForTesting;
    }
    return QStringLiteral("%1/%2").arg(resourceFolder(), QLatin1String(kFileName));
}

void setPathForTesting(const QString& path)
{
    const QMutexLocker hold(&gPathLock);
    gPathForTesting = path;
}

QVariantMap read()
{
    return PropertyList::readFile(path()).toMap();
}

} // namespace DefaultSet
