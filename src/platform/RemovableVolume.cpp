#include "platform/RemovableVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

constexpr qint64 kMountTableLimit = 4 * 1024 * 1024;

// The mount table writes space, tab, newline and backslash in names as three-digit octal escapes.
QByteArray unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size() && field.at(i + 1) >= '0' && field.at(i + 1) <= '3'
            && field.at(i + 2) >= '0' && field.at(i + 2) <= '7' && field.at(i + 3) >= '0' && field.at(i + 3) <= '7') {
            out.append(static_cast<char>(
                ((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3) | (field.at(i + 3) - '0')));
            i += 3;
        } else {
            out.append(field.at(i));
        }
    }
    return out;
}

bool isInside(const QString& path, const QString& mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

bool readsOne(const QString& file)
{
    QFile flag(file);
    return flag.open(QIODevice::ReadOnly) && flag.read(16).trimmed() == "1";
}

} // namespace

RemovableVolume::RemovableVolume(QString mountTable, QString blockDevices)
    : m_mountTable(std::move(mountTable))
    , m_blockDevices(std::move(blockDevices))
{
}

bool RemovableVolume::isOnRemovableVolume(const QString& folder) const
{
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString device = deviceOf(path);
    return !device.isEmpty() && isRemovableDevice(device);
}

bool RemovableVolume::isWritableFolder(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString RemovableVolume::deviceOf(const QString& path) const
{
    QFile table(m_mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = table.read(kMountTableLimit);
    QString device;
    qsizetype bestLength = -1;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const QString mountPoint = QString::fromUtf8(unescapeMountField(fields.at(1)));
        // Later lines mount over earlier ones, so an equally long mount point replaces the one found before.
        if (isInside(path, mountPoint) && mountPoint.size() >= bestLength) {
            bestLength = mountPoint.size();
            device = QString::fromUtf8(unescapeMountField(fields.at(0)));
        }
    }
    return device;
}

bool RemovableVolume::isRemovableDevice(const QString& device) const
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false; // tmpfs, overlays, network shares
    // "/dev/disk/by-label/STICK" and the like are links to the device node.
    const QString node = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(node.isEmpty() ? device : node).fileName();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return false;
    const QString entry = QDir(m_blockDevices).filePath(name);
    if (QFileInfo::exists(entry + QStringLiteral("/removable")))
        return readsOne(entry + QStringLiteral("/removable"));
    // A partition has no flag of its own; its entry lies inside the entry of its disk.
    if (QFileInfo::exists(entry + QStringLiteral("/partition"))) {
        const QString disk = QFileInfo(QFileInfo(entry).canonicalFilePath()).path();
        return readsOne(disk + QStringLiteral("/removable"));
    }
    return false;
}
