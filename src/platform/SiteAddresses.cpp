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

QString cloudWebSiteAddress()
{
    QString address = SystemDefaults::stringForKey(QLatin1String(kCloudWebSiteKey)).trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString supportAddress()
{
    return SystemDefaults::stringForKey(QLatin1String(kSupportAddressKey)).trimmed();
}

QString syncGuideAddress()
{
    return SystemDefaults::stringForKey(QLatin1String(kSyncGuideKey)).trimmed();
}

QString homePageAddress()
{
    return SystemDefaults::stringForKey(QLatin1String(kHomePageKey)).trimmed();
}

QString userGuideAddress()
{
    return SystemDefaults::stringForKey(QLatin1String(kUserGuideKey)).trimmed();
}

QString feedbackMailbox()
{
    return SystemDefaults::stringForKey(QLatin1String(kFeedbackMailboxKey)).trimmed();
}

} // namespace SiteAddresses
