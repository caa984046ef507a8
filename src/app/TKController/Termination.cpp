// Quitting, windows closing, the system's power events and the smart-type split's least height.
#include "app/TKController.h"

#include "app/DeviceSync.h"
#include "app/MailExportFiles.h"
#include "app/MainWindow.h"
#include "app/SplitLimits.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKEventLoggerWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/QuitState.h"
#include "platform/Scheduler.h"
#include "platform/SystemEvents.h"
#include "widgets/ModalSession.h"
#include "widgets/SplitViewLayout.h"
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QSplitter>
#include <QWidget>

#include <utility>

using namespace StartupKeys;

void TKController::terminate()
{
    if (m_terminating)
        return;
    m_terminating = true;
    applicationShouldTerminate();
    applicationWillTerminate();
    if (std::exchange(m_quitCancelled, false)) {
        m_terminating = false;
        return;
    }
    // The controller also hears the notification, as every observer does; the work above runs once regardless.
    NotificationCenter& center =
        m_services.notificationCenter ? *m_services.notificationCenter : NotificationCenter::defaultCenter();
    center.post(kWillTerminateNotification);
    SystemEvents::shared().releaseShutdownDelay();
    // From here on the modal loops end and return into the code that ran them: no question answers a button.
    QuitState::markBegun();
    // Nothing the service does holds the quit up.
    endBackgroundWork();
    m_services.leaveProcess(0);
}

void TKController::endBackgroundWork()
{
    if (QuitState::hasBegun())
        m_cloudAccount->endCloudWorkForQuit();
    else
        m_cloudAccount->endCloudSyncWork();
}

void TKController::applicationShouldTerminate()
{
    if (m_shouldTerminateImmediately)
        return;
    if (m_needToDoSynchOnExit)
        m_deviceSync->runDatabaseSync(false);
    saveTableColumnWidthToPreference();
    saveSplitViewLayouts();
    saveMainWindowFrame();
    saveViewSelectorState();
    keepSearchText();
    clearAppOnExit();
    debugLog().writeFile();
}

void TKController::saveMainWindowFrame()
{
    // A window never placed (a quit from the first lock panel) has no place of the person's to keep.
    if (m_mainWindow == nullptr || !m_mainWindowPlaced)
        return;
    store().setValue(WindowPlacement::frameText(*m_mainWindow), kMainWindowFrame);
}

void TKController::keepSearchText()
{
    if (m_mainWindow == nullptr || !std::exchange(m_searchTextUnsaved, false))
        return;
    (void)facade().setSelectedSearchText(m_browser->searchText()); // without a current user there is nothing to keep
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
    // Mails still on their way were taken in whole by the relay; their files go now.
    MailExportFiles::removeAll();
    if (!m_saveBackUpIsDone) {
        if (!saveDatabaseAtQuit()) {
            m_quitCancelled = true;
            return;
        }
        doBackup();
        m_saveBackUpIsDone = true;
        noteStep(QStringLiteral("saveLog"));
        eventLog().saveLog();
    }
    // The store's file keeps what the quit changed.
    (void)store().synchronize();
    m_deviceSync->stopServer();
    m_lockFlow->unlockedSession().clear();
    m_shouldTerminateImmediately = true;
}

bool TKController::saveDatabaseAtQuit()
{
    for (;;) {
        noteStep(QStringLiteral("saveToDataBase"));
        if (facade().saveToDataBase() == FacadeResult::Success)
            return true;
        debugLog().writeObject(QStringLiteral("Quit: the database could not be saved"));
        int answer = kAlertOtherReturn;
        if (!m_poweringOff)
            answer = TKRunAlertPanel(QStringLiteral("Tessarin Dadi"), kQuitSaveFailedMessage, QStringLiteral("Retry"),
                QStringLiteral("Cancel"), QStringLiteral("Quit Without Saving"));
        // The machine is going down (also when it began to while the question was up): nobody can answer, so the
        // quit goes on and the event log keeps the fact.
        if (m_poweringOff) {
            eventLog().addLogEvent(QStringLiteral("Quit"),
                QStringLiteral("The database could not be saved before the computer powered off."), QString(),
                QString());
            return true;
        }
        if (answer == kAlertOtherReturn)
            return true;
        if (answer != kAlertDefaultReturn)
            return false; // Cancel, Escape or closing: the application runs on with the changes in memory
    }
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
    m_poweringOff = true;
    ModalSession::abortModal();
    terminate();
}

void TKController::systmeWillGoSleep() { }

void TKController::systmeDidWakeUp()
{
    // An auto-lock that came due while the machine slept locks now.
    Scheduler::instance().clockMayHaveJumped();
}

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
