#include "app/ApplicationHooks.h"

#include "app/TKEventLoggerWindowController.h"
#include "facade/ShellHooks.h"
#include "widgets/QtAlertPresenter.h"

void installApplicationHooks()
{
    ShellHooks::setEventLogHook(&TKEventLoggerWindowController::sharedEventLoggerWindowController());
    setAlertPresenter(&QtAlertPresenter::shared());
    static SessionBusPoster poster;
    setDistributedNotificationPoster(&poster);
}
