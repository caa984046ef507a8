#include "editors/WebLinks.h"

namespace WebLinks {

namespace {

const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");

} // namespace

bool hasWebPrefix(const QString& text)
{
    return text.startsWith(QStringLiteral("www.")) || text.startsWith(kHttp) || text.startsWith(kHttps);
}

QUrl webAddress(const QString& text)
{
    const QString address = text.startsWith(kHttp) || text.startsWith(kHttps) ? text : kHttp + text;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

} // namespace WebLinks
