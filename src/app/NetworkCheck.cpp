#include "app/NetworkCheck.h"

#include "platform/AlertPresenter.h"
#include "platform/ReachabilityMonitor.h"

bool isNetworkAvalable()
{
    if (ReachabilityMonitor::shared().currentReachabilityStatus() == ReachabilityMonitor::Status::Reachable)
        return true;
    TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
        QStringLiteral("We were unable to connect to the Internet.  Please check your network settings and try again."),
        QStringLiteral("OK"));
    return false;
}
