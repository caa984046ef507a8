// Quitting, windows closing, the system's power events and the smart-type split's least height.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/SplitLimits.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKEventLoggerWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemEvents.h"
#include "widgets/ModalSession.h"
#include "widgets/SplitViewLayout.h"

#include <QEvent>
#include <QSplitter>
#include <QWidget>

using namespace StartupKeys;

void TKController::terminate()
{
    if (m_terminating)
        return;
    m_terminating = true;
    applicationShouldTerminate();
    applicationWillTerminate();
    // The controller also hears the notification, as every observer does; the work above runs once regardless.
    NotificationCenter& center =
        m_services.notificationCenter ? *m_services.notificationCenter : NotificationCenter::defaultCenter();
    center.post(kWillTerminateNotification);
    SystemEvents::shared().releaseShutdownDelay();
    m_services.leaveProcess(0);
}

void TKController::applicationShouldTerminate()
{
    if (m_shouldTerminateImmediately)
        return;
    if (m_needToDoSynchOnExit)
        runDatabaseSync(false);
    saveTableColumnWidthToPreference();
    saveSplitViewLayouts();
    saveViewSelectorState();
    clearAppOnExit();
    debugLog().writeFile();
}

void TKController::clearAppOnExit()
{
    TKUserDefaults& defaults = store();
    if (defaults.objectForKey(kClearClipBoardAtExit).toInt() == 1)
        clearClipBoard();
    if (defaults.objectForKey(kClearFiltersOnExit).toInt() == 1) {
        TessarinDataBaseWrapper& wrapper = facade();
        // Without a current user there is nothing to forget.
        (void)wrapper.setSelectedCategory(QString());
        (void)wrapper.setSelectedType(QString());
        (void)wrapper.setSelectedSort(QStringLiteral("0"));
        (void)wrapper.setSelectedSearchText(QStringLiteral(""));
    }
}

void TKController::applicationWillTerminate()
{
    if (m_shouldTerminateImmediately)
        return;
    TessarinDataBaseWrapper& wrapper = facade();
    (void)wrapper.setRecentSearchArray(recentSearches()); // without a current user there is nothing to keep
    clearTmpFiles();
    if (!m_saveBackUpIsDone) {
        noteStep(QStringLiteral("saveToDataBase"));
        if (wrapper.saveToDataBase() != FacadeResult::Success)
            debugLog().writeObject(QStringLiteral("Quit: the database could not be saved"));
        doBackup();
        m_saveBackUpIsDone = true;
        noteStep(QStringLiteral("saveLog"));
        eventLog().saveLog();
    }
    // The store's file keeps what the quit changed.
    (void)store().synchronize();
    stopServer();
    m_shouldTerminateImmediately = true;
}

bool TKController::applicationShouldTerminateAfterLastWindowClosed()
{
    debugLog().writeFile();
    return true;
}

void TKController::setLockPanel(QWidget* panel)
{
    m_lockPanel = panel;
    if (panel)
        becomeWindowDelegate(panel);
}

void TKController::becomeWindowDelegate(QWidget* window)
{
    window->removeEventFilter(this);
    window->installEventFilter(this);
}

bool TKController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType())
        windowWillClose(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

void TKController::windowWillClose(QWidget* window)
{
    if (window == nullptr)
        return;
    // Closing the lock panel is its Quit; closing the main window (its close box, Close in the menu) quits as
    // closing an application's last window does. Every other window closes alone.
    if (window == m_lockPanel.data() || (window == m_mainWindow && applicationShouldTerminateAfterLastWindowClosed()))
        terminate();
}

void TKController::systmWillPowerOff(const QString& notificationName)
{
    if (notificationName != kWillPowerOffNotification)
        return;
    ModalSession::abortModal();
    terminate();
}

void TKController::systmeWillGoSleep() { }

void TKController::systmeDidWakeUp() { }

void TKController::windowDidResize(bool withNotification)
{
    QSplitter* splitter = m_smartTypeSplitView.data();
    if (splitter == nullptr)
        return;
    TKUserDefaults& defaults = store();
    SplitViewLayout::saveLayoutPreferenceWithName(*splitter, kSmartTypeSplitViewLayout, defaults);
    QVariantList frames = defaults.objectForKey(kSmartTypeSplitViewLayout).toList();
    if (frames.size() >= 2) {
        const auto upper = SplitViewLayout::rectFromText(frames.at(0).toString());
        const auto lower = SplitViewLayout::rectFromText(frames.at(1).toString());
        if (upper && lower) {
            if (const auto panes =
                    SplitLimits::smartTypePanes(*upper, *lower, splitter->handleWidth(), !withNotification)) {
                frames[0] = SplitViewLayout::textFromRect(panes->first);
                frames[1] = SplitViewLayout::textFromRect(panes->second);
                defaults.setValue(frames, kSmartTypeSplitViewLayout);
            }
        }
    }
    SplitViewLayout::restoreLayoutPreferenceFromName(*splitter, kSmartTypeSplitViewLayout, defaults);
    if (withNotification)
        schedule(0, [this] { refreshDetailView(); });
}
