#include "platform/DeviceIdentity.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DeviceIdentityTest : public ::testing::Test {
protected:
    QString machineIdFile(const QByteArray& contents)
    {
        const QString path = m_dir.filePath(QStringLiteral("machine-id-%1").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

const QByteArray kMachineId = "4f1d2c3b4a5968778695a4b3c2d1e0f0";

TEST_F(DeviceIdentityTest, SerialIsStableHashedAndNeverTheRawId)
{
    const QString serial = DeviceIdentity::serialNumber(machineIdFile(kMachineId + "\n"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(serial).hasMatch()) << serial.toStdString();
    EXPECT_EQ(DeviceIdentity::serialNumber(machineIdFile(kMachineId)), serial);
    EXPECT_NE(serial.toLower(), QString::fromLatin1(kMachineId));
    EXPECT_FALSE(serial.contains(QString::fromLatin1(kMachineId.left(8)), Qt::CaseInsensitive));
    // Upper-case digits name the same machine.
    EXPECT_EQ(DeviceIdentity::serialNumber(machineIdFile(kMachineId.toUpper())), serial);

    QByteArray other = kMachineId;
    other[31] = '1';
    EXPECT_NE(DeviceIdentity::serialNumber(machineIdFile(other)), serial);
}

TEST_F(DeviceIdentityTest, NoSerialWithoutAReadableMachineId)
{
    const QByteArray cases[] = {
        "",
        "uninitialized\n",
        kMachineId.left(31),
        kMachineId + "0",
        "4f1d2c3b4a5968778695a4b3c2d1e0fg",
        "00000000000000000000000000000000",
    };
    for (const QByteArray& contents : cases)
        EXPECT_TRUE(DeviceIdentity::serialNumber(machineIdFile(contents)).isEmpty()) << contents.toStdString();
    EXPECT_TRUE(DeviceIdentity::serialNumber(m_dir.filePath("missing")).isEmpty());
    EXPECT_TRUE(DeviceIdentity::serialNumber(m_dir.path()).isEmpty());
}

} // namespace
