#include "cloud/TSNDeviceInfo.h"
#include "cloud/TSNServerCommunicator.h"
#include "platform/CloudSettings.h"
#include "platform/DeviceIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

// A DMI folder and a machine id of the test's own, with or without their files.
class DeviceInfoTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TSNDeviceInfo::Sources sources;
        sources.dmiFolder = m_folder.filePath(QStringLiteral("dmi"));
        sources.machineIdPath = m_folder.filePath(QStringLiteral("machine-id"));
        ASSERT_TRUE(QDir().mkpath(sources.dmiFolder));
        if (GetParam()) {
            write(sources.dmiFolder + QStringLiteral("/product_name"), "  ThinkStation P1 \n");
            write(sources.machineIdPath, "0123456789abcdef0123456789abcdef\n");
        }
        TSNDeviceInfo::setSourcesForTesting(sources);
        CloudSettings settings;
        settings.networkLibraryVersion = QStringLiteral("6.4.2");
        CloudSettings::setForTesting(settings);
        QCoreApplication::setApplicationVersion(QStringLiteral("6.2"));
    }
    void TearDown() override
    {
        TSNDeviceInfo::setSourcesForTesting(std::nullopt);
        CloudSettings::setForTesting(std::nullopt);
        QCoreApplication::setApplicationVersion(QString());
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir m_folder;
};

QString unameRelease()
{
    struct utsname names { };
    return uname(&names) == 0 ? QString::fromUtf8(names.release) : QString();
}

TEST_P(DeviceInfoTest, DeviceValuesComeFromTheSystemWithTheFallbacksWhenItGivesNothing)
{
    const TSNDeviceInfo& info = TSNDeviceInfo::sharedInstance();
    const bool present = GetParam();
    EXPECT_EQ(info.model(), present ? QStringLiteral("ThinkStation P1") : QStringLiteral("Unknown model"));
    if (present) {
        EXPECT_EQ(info.serialNumber(), DeviceIdentity::serialNumber(TSNDeviceInfo::sources().machineIdPath));
        EXPECT_EQ(info.serialNumber().size(), 32);
    } else {
        EXPECT_TRUE(info.serialNumber().isNull());
    }
    EXPECT_EQ(info.name(), QSysInfo::machineHostName());
    EXPECT_EQ(info.OSVersion(), QSysInfo::prettyProductName());
    EXPECT_EQ(info.OSName(), QStringLiteral("MacOSX"));
}

TEST_P(DeviceInfoTest, TheUserAgentKeepsItsFormatAndFixedTexts)
{
    const QString model = GetParam() ? QStringLiteral("ThinkStation P1") : QStringLiteral("Just an Apple Computer");
    EXPECT_EQ(TSNServerCommunicator::machineModel(), model);
    EXPECT_EQ(TSNServerCommunicator::getCFNetworkVersion(), QStringLiteral("6.4.2"));
    EXPECT_EQ(TSNServerCommunicator::getDarwinVersion(), unameRelease());
    EXPECT_EQ(TSNServerCommunicator::getUserAgent(),
        QStringLiteral("Tessarin/6.2 (macOS; %1; %2) CFNetwork/6.4.2 Darwin/%3")
            .arg(model, QSysInfo::prettyProductName(), unameRelease()));
}

INSTANTIATE_TEST_SUITE_P(DmiFolder, DeviceInfoTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return testCase.param ? "WithFiles" : "WithoutFiles"; });

} // namespace
