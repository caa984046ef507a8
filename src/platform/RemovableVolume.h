#pragma once

#include <QString>

// Tells whether a folder lies on a removable drive (a USB stick, a memory card): the mount table names the device
// of the mount that holds the folder, and the kernel's block-device information says whether that device (or the
// disk a partition belongs to) is removable.
class RemovableVolume {
public:
    // The roots are fixed on a real system and replaced by tests.
    explicit RemovableVolume(QString mountTable = QStringLiteral("/proc/self/mounts"),
        QString blockDevices = QStringLiteral("/sys/class/block"));

    bool isOnRemovableVolume(const QString& folder) const;

    // Whether the process may create files in the folder (a read-only mount answers no, also for root).
    static bool isWritableFolder(const QString& folder);

private:
    // The device of the mount that holds the path, "" when no mount does.
    QString deviceOf(const QString& path) const;
    bool isRemovableDevice(const QString& device) const;

    QString m_mountTable;
    QString m_blockDevices;
};
