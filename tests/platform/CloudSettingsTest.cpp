#include "platform/CloudSettings.h"

#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "support/TempHomeFixture.h"

#include <gtest/gtest.h>

namespace {

class CloudSettingsTest : public TempHomeFixture { };

TEST_F(CloudSettingsTest, OnlyAnHttpsHostWithTheServicePathIsABaseAddress)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://cloud.example", "https://cloud.example/personal/webclient/sync/"},
        {"https://cloud.example/", "https://cloud.example/personal/webclient/sync/"},
        {" https://cloud.example:8443/personal/webclient/sync/ ",
            "https://cloud.example:8443/personal/webclient/sync/"},
        {"http://cloud.example", ""},
        {"ftp://cloud.example", ""},
        {"https://", ""},
        {"cloud.example", ""},
        {"https://user:pw@cloud.example", ""},
        {"https://cloud.example/other/", ""},
        {"https://cloud.example/personal/webclient/sync", ""},
        {"https://cloud.example/?x=1", ""},
        {"https://cloud.example/#top", ""},
        {"", ""},
    };
    for (const auto& [setting, base] : cases)
        EXPECT_EQ(CloudSettings::baseAddressFrom(QString::fromLatin1(setting)), QString::fromLatin1(base)) << setting;
}

TEST_F(CloudSettingsTest, TheInstallationIsConfiguredOnlyWithAnAddressAndAnAcceptableKey)
{
    // Nothing set: no service, the default key.
    CloudSettings settings = CloudSettings::installation();
    EXPECT_FALSE(settings.isConfigured());
    EXPECT_EQ(settings.credentialKey, CloudSettings::kDefaultCredentialKey);
    EXPECT_TRUE(CloudSettings::isAcceptableCredentialKey(CloudSettings::kDefaultCredentialKey));
    EXPECT_EQ(settings.networkLibraryVersion, QString::fromLatin1(qVersion()));

    ASSERT_TRUE(SystemDefaults::setValue(CloudSettings::kServiceAddressKey, QStringLiteral("https://cloud.example")));
    ASSERT_TRUE(SystemDefaults::setValue(QLatin1String(SiteAddresses::kCertificateAuthorityFileKey), "/x/ca.pem"));
    ASSERT_TRUE(SystemDefaults::setValue(CloudSettings::kNetworkLibraryKey, QStringLiteral("1.2.3")));
    settings = CloudSettings::installation();
    EXPECT_TRUE(settings.isConfigured());
    EXPECT_EQ(settings.baseAddress, QStringLiteral("https://cloud.example/personal/webclient/sync/"));
    EXPECT_EQ(settings.certificateAuthorityFile, QStringLiteral("/x/ca.pem"));
    EXPECT_EQ(settings.networkLibraryVersion, QStringLiteral("1.2.3"));
    EXPECT_EQ(settings.queuedTimeoutMs, 15000);
    EXPECT_EQ(settings.synchronousPostTimeoutMs, 60000);
    EXPECT_EQ(settings.synchronousGetTimeoutMs, 30000);
    EXPECT_EQ(settings.answerCap, 64 * 1024 * 1024);

    for (const char* key : {"short", "0123456789abcdef0", "0123456789abcde\t", ""}) {
        ASSERT_TRUE(SystemDefaults::setValue(CloudSettings::kCredentialKeyKey, QString::fromLatin1(key)));
        EXPECT_FALSE(CloudSettings::installation().isConfigured()) << key;
    }
    ASSERT_TRUE(SystemDefaults::setValue(CloudSettings::kCredentialKeyKey, QStringLiteral("0123456789abcdef")));
    EXPECT_EQ(CloudSettings::installation().credentialKey, QStringLiteral("0123456789abcdef"));
}

TEST_F(CloudSettingsTest, ATestsSettingsStandUntilRemoved)
{
    CloudSettings installed;
    installed.baseAddress = QStringLiteral("https://127.0.0.1:1/personal/webclient/sync/");
    installed.credentialKey = QStringLiteral("0123456789abcdef");
    CloudSettings::setForTesting(installed);
    EXPECT_TRUE(CloudSettings::current().isConfigured());
    CloudSettings::setForTesting(std::nullopt);
    EXPECT_FALSE(CloudSettings::current().isConfigured());
}

} // namespace
