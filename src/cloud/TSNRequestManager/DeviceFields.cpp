#include "cloud/TSNRequestManager.h"

#include "cloud/CredentialCipher.h"
#include "cloud/TSNDeviceInfo.h"
#include "platform/CloudSettings.h"

#include <QCoreApplication>

namespace {

// The platform code the service knows desktop installations by.
const QString kDeviceFieldsPlatform = QStringLiteral("MC");

} // namespace

QVariantMap TSNRequestManager::deviceFields(bool signUp)
{
    const std::optional<CredentialCipher> cipher = CredentialCipher::withKey(CloudSettings::current().credentialKey);
    if (!cipher)
        return {};
    const TSNDeviceInfo& device = TSNDeviceInfo::sharedInstance();
    const QString prefix = signUp ? QStringLiteral("signup") : QStringLiteral("signin");
    return {{prefix + QStringLiteral("Platform"), cipher->encipher(kDeviceFieldsPlatform)},
        {prefix + QStringLiteral("Version"), cipher->encipher(QCoreApplication::applicationVersion())},
        {QStringLiteral("deviceName"), cipher->encipher(device.name())},
        {QStringLiteral("deviceCode"), cipher->encipher(device.serialNumber())}};
}

QVariantMap TSNRequestManager::deviceDescription()
{
    const TSNDeviceInfo& device = TSNDeviceInfo::sharedInstance();
    return {{QStringLiteral("strDeviceUid"), CredentialCipher::plainField(device.serialNumber())},
        {QStringLiteral("strDeviceName"), CredentialCipher::plainField(device.name())},
        {QStringLiteral("strDeviceModel"), CredentialCipher::plainField(device.model())},
        {QStringLiteral("strDeviceOsVer"), CredentialCipher::plainField(device.OSVersion())},
        {QStringLiteral("strDeviceOs"), CredentialCipher::plainField(device.OSName())}};
}
