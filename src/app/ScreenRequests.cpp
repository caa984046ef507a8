#include "app/ScreenRequests.h"

#include "cloud/TSNRequestManager.h"
#include "platform/CloudSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThreadPool>

bool waitForScreenRequests(QThreadPool& requests, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    // The events run between the waits: a worker's answer reaches the main thread through them.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (requests.waitForDone(10)) {
            QCoreApplication::processEvents();
            if (requests.activeThreadCount() == 0)
                return true;
        }
    }
    return false;
}

QString cloudUnavailableText(const QString& offlineText)
{
    return CloudSettings::current().isConfigured() ? offlineText : TSNRequestManager::kNotConfiguredMessage;
}
