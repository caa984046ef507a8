#include "app/ApplicationHooks.h"

#include "app/AlertAfterPasswordEntry.h"
#include "app/TKController/CategoryEditSheet.h"
#include "app/TKEventLoggerWindowController.h"
#include "editors/DetailsRowSupport.h"
#include "facade/ShellHooks.h"
#include "lock/TSNPasswordGeneratorViewController.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/MainThread.h"
#include "sync/ListenerPortNotice.h"
#include "sync/TSNDataBase.h"
#include "widgets/QtAlertPresenter.h"
#include "widgets/STToast.h"
#include "widgets/SoundEffectPlayer.h"

#include <QApplication>

namespace {

// The record details rows' Generate opens the shared generator popover.
class SharedGeneratorPopover : public GeneratorPopover {
public:
    void showRelativeToRect(const QRect& rect, QWidget& view, Completion onGenerate) override
    {
        TSNPasswordGeneratorViewController::sharedObject().showPopoverRelativeToRect(rect, view, std::move(onGenerate));
    }
};

} // namespace

void installApplicationHooks()
{
    ShellHooks::setEventLogHook(&TKEventLoggerWindowController::sharedEventLoggerWindowController());
    setAlertPresenter(&QtAlertPresenter::shared());
    SoundEffectPlayer::installShared();
    static SessionBusPoster poster;
    setDistributedNotificationPoster(&poster);
    static SharedGeneratorPopover generator;
    GeneratorPopover::slot().install(&generator);
    installCategoryEditWindow();
    static ToastCloudNotices cloudNotices;
    CloudNotices::install(&cloudNotices);
    // Record, type and category objects take "now" from the mobile database's clock.
    TSNDataBase::installClock();
    ListenerPortNotice::setTeller(
        [](const QString& text) { onMain([text] { AlertAfterPasswordEntry::show(kProductAlertTitle, text); }); });
}

void ToastCloudNotices::showToast(const QString& message)
{
    STToast::show(message);
}

void ToastCloudNotices::refreshSyncSettings()
{
    // The shared pane is a widget: it is made and asked on the main thread only.
    QMetaObject::invokeMethod(
        qApp, [] { TSNSyncSettingsViewController::sharedOptionsWindowController().refresh(); }, Qt::QueuedConnection);
}
