#include "widgets/PrintFooter.h"

QString pageFooterText(const QString& userName)
{
    return QStringLiteral("Tessarin Desktop Print Report for %1").arg(userName);
}
