#include "platform/RemovableVolume.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A block-device tree laid out as the kernel does: entries in class/block are links into devices/, and a
// partition's entry lies inside its disk's entry.
class RemovableVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        addDisk("devices/usb/block/sdb", "sdb", "1", {"sdb1"});
        addDisk("devices/usb/block/sdc", "sdc", "1", {});
        addDisk("devices/pci/block/nvme0n1", "nvme0n1", "0", {"nvme0n1p2"});
        writeFile("mounts",
            "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
            "proc /proc proc rw 0 0\n"
            "tmpfs /run/media tmpfs rw 0 0\n"
            "/dev/sdb1 /run/media/user/MY\\040STICK vfat rw 0 0\n"
            "/dev/sdc /run/media/user/WHOLE exfat rw 0 0\n"
            "/dev/nvme0n1p2 /run/media/user/WHOLE/bound ext4 rw 0 0\n"
            "/dev/sdb1 /mnt/over vfat rw 0 0\n"
            "/dev/nvme0n1p2 /mnt/over ext4 rw 0 0\n"
            "/dev/sdd1 /mnt/gone vfat rw 0 0\n");
    }

    void writeFile(const QString& relative, const QByteArray& contents)
    {
        const QString path = m_root.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    void link(const QString& name, const QString& target)
    {
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("class/block")));
        ASSERT_TRUE(QFile::link("../../" + target, m_root.filePath("class/block/" + name)));
    }

    void addDisk(const QString& device, const QString& name, const QByteArray& removable, const QStringList& parts)
    {
        writeFile(device + "/removable", removable + "\n");
        link(name, device);
        for (const QString& part : parts) {
            writeFile(device + "/" + part + "/partition", "1\n");
            link(part, device + "/" + part);
        }
    }

    RemovableVolume volume() const
    {
        return RemovableVolume(m_root.filePath("mounts"), m_root.filePath("class/block"));
    }

    QTemporaryDir m_root;
};

TEST_F(RemovableVolumeTest, TheMountHoldingTheFolderDecides)
{
    struct Case {
        const char* folder;
        bool removable;
    };
    const Case cases[] = {
        {"/run/media/user/MY STICK/Tessarin Dadi", true}, // partition of a removable disk, escaped name
        {"/run/media/user/MY STICK", true},
        {"/run/media/user/MY STICKS/app", false}, // only whole path components match
        {"/run/media/user/WHOLE/app", true}, // a removable disk without partitions
        {"/run/media/user/WHOLE/bound/app", false}, // a fixed disk mounted inside the stick
        {"/run/media/other", false}, // tmpfs
        {"/usr/bin", false}, // fixed disk partition
        {"/mnt/over/app", false}, // the later mount covers the earlier one
        {"/mnt/gone/app", false}, // no block-device entry
    };
    const RemovableVolume probe = volume();
    for (const Case& c : cases)
        EXPECT_EQ(probe.isOnRemovableVolume(QString::fromUtf8(c.folder)), c.removable) << c.folder;
}

TEST_F(RemovableVolumeTest, NoMountTableMeansNotRemovable)
{
    const RemovableVolume probe(m_root.filePath("missing"), m_root.filePath("class/block"));
    EXPECT_FALSE(probe.isOnRemovableVolume("/run/media/user/MY STICK"));
}

TEST_F(RemovableVolumeTest, WritableFolder)
{
    EXPECT_TRUE(RemovableVolume::isWritableFolder(m_root.path()));
    EXPECT_FALSE(RemovableVolume::isWritableFolder(m_root.filePath("missing")));
}

} // namespace
