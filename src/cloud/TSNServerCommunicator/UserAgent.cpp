#include "cloud/TSNServerCommunicator.h"

#include "cloud/TSNDeviceInfo.h"
#include "platform/CloudSettings.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <sys/utsname.h>

namespace {

const QString kUserAgentUnknownModel = QStringLiteral("Just an Apple Computer");

} // namespace

QString TSNServerCommunicator::getUserAgent()
{
    // The service knows the desktop edition by this text in the form that edition sends, naming its system and network
    // library, and this installation is that edition to the service: the fixed parts stay in that form, the variable
    // ones (model, system version, library and kernel version) describe this machine. Asked anew for every request:
    // the parts are cheap and the settings may change.
    return QStringLiteral("%1/%2 (%3; %4; %5) CFNetwork/%6 Darwin/%7")
        .arg(QStringLiteral("Tessarin"), QCoreApplication::applicationVersion(), QStringLiteral("macOS"),
            machineModel(), QSysInfo::prettyProductName(), getCFNetworkVersion(), getDarwinVersion());
}

QString TSNServerCommunicator::machineModel()
{
    const QString product = TSNDeviceInfo::productName();
    return product.isEmpty() ? kUserAgentUnknownModel : product;
}

QString TSNServerCommunicator::getCFNetworkVersion()
{
    return CloudSettings::current().networkLibraryVersion;
}

QString TSNServerCommunicator::getDarwinVersion()
{
    struct utsname names { };
    if (uname(&names) != 0)
        return {};
    return QString::fromUtf8(names.release);
}
