#include "platform/SiteAddresses.h"

#include "platform/SystemDefaults.h"

namespace SiteAddresses {

QString updateDocumentAddress()
{
    return SystemDefaults::stringForKey(QLatin1String(kUpdateDocumentKey)).trimmed();
}

QString downloadPageAddress()
{
    return SystemDefaults::stringForKey(QLatin1String(kDownloadPageKey)).trimmed();
}

QString certificateAuthorityFile()
{
    return SystemDefaults::stringForKey(QLatin1String(kCertificateAuthorityFileKey)).trimmed();
}

QString supportAddress()
{
    return SystemDefaults::stringForKey(QLatin1String(kSupportAddressKey)).trimmed();
}

} // namespace SiteAddresses
