// The sync lock panel, through which a synchronisation asks for the password of a protected database on the other
// side, and the sync progress panel it takes down meanwhile. Synchronisers ask from their own threads; every
// window is touched on the main thread only.
#include "app/DeviceSync.h"
#include "app/DeviceSync/DeviceSyncState.h"

#include "app/PasswordPanelKeys.h"
#include "app/TKDatabaseSyncWindowController.h"
#include "app/TSNSyncResultsWindowController.h"
#include "facade/SessionPassword.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/PatternDelegates.h"
#include "lock/SyncLockPanel.h"
#include "lock/SyncProgressPanel.h"
#include "lock/TSNPatternViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "widgets/ModalSession.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace PasswordPanelKeys;

namespace {

constexpr int kPatternHeight = 552;
constexpr int kKeyboardHeight = 240;
constexpr std::int64_t kProgressRefreshMs = 1000;

} // namespace

// A pattern drawn on the sync lock panel's grid is the sync password at once.
class DeviceSync::GridVerifier : public PatternVerifier {
public:
    explicit GridVerifier(DeviceSync& sync)
        : m_sync(sync)
    {
    }
    void verifyPatternLockPassword(const QString& pattern, TSNPatternViewController&) override
    {
        m_sync.syncLockPanel().passwordField()->setText(pattern);
        m_sync.syncLockPanelOK();
    }

private:
    DeviceSync& m_sync;
};

DeviceSync::DeviceSync(DeviceSyncHost& host, const SessionPassword& session, Services services, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_session(session)
    , m_services(services)
    , m_state(std::make_unique<DeviceSyncState>())
{
    installSyncUiHooks();
}

DeviceSync::~DeviceSync()
{
    uninstallSyncUiHooks();
    // A results sheet still open goes with the sync that showed it, also one without a window to own it.
    delete m_syncResultsSheet.data();
}

QString DeviceSync::mPassword() const
{
    return m_session.sessionPassword().value_or(QString());
}

SyncLockPanel& DeviceSync::syncLockPanel()
{
    if (!m_syncLock) {
        m_syncLock = std::make_unique<SyncLockPanel>();
        SyncLockPanel* panel = m_syncLock.get();
        m_syncVerifier = std::make_unique<GridVerifier>(*this);
        m_syncGrid = new TSNPatternViewController(this);
        m_syncGrid->setVerifier(m_syncVerifier.get());
        panel->addPatternTab(*m_syncGrid);
        connect(panel, &SyncLockPanel::okRequested, this, &DeviceSync::syncLockPanelOK);
        connect(panel, &SyncLockPanel::quitRequested, this, &DeviceSync::syncLockPanelQuit);
        connect(panel, &SyncLockPanel::switchRequested, this, &DeviceSync::syncLockPanelPattern);
    }
    return *m_syncLock;
}

SyncProgressPanel& DeviceSync::syncProgressPanel()
{
    if (!m_syncProgress)
        m_syncProgress = std::make_unique<SyncProgressPanel>();
    return *m_syncProgress;
}

int DeviceSync::showSyncPasswordPanelForNewUser()
{
    int response = ModalSession::kModalResponseAbort;
    onMainAndWait([this, &response] {
        dismissSyncProgresssss();
        SyncLockPanel& panel = syncLockPanel();
        m_syncGrid->makeViewGreen();
        panel.passwordField()->setText(QString());
        const bool pattern = store().objectForKey(kLastSyncPasswordType).toInt() == kLastSyncTypePattern;
        panel.switchButton()->setProperty(
            "tag", pattern ? SyncLockPanel::kSwitchToPatternTag : SyncLockPanel::kSwitchToKeyboardTag);
        syncLockPanelPattern(); // shows the method used last
        QPointer<QLineEdit> field = panel.passwordField();
        Scheduler::instance().callAfter(
            0,
            [field] {
                if (field && field->isVisible())
                    field->setFocus(Qt::OtherFocusReason);
            },
            Scheduler::Mode::Modal);
        response = ModalSession::run(panel);
        // The lock flag stays as it was: a synchronisation that asked while the application was locked must not
        // show the records behind a lock panel that is still up.
        // Queued, so the answer reaches the caller before the progress panel's session starts.
        onMain([this] { displaySyncProgresssss(); });
    });
    return response;
}

void DeviceSync::syncLockPanelOK()
{
    SyncLockPanel& panel = syncLockPanel();
    TessarinDataBaseWrapper::savePasswordForSync(panel.passwordField()->text());
    panel.passwordField()->setText(QString()); // the slot keeps the one copy
    m_syncGrid->makeViewGreen();
    panel.accept(); // the stop response
}

void DeviceSync::syncLockPanelQuit()
{
    syncLockPanel().reject(); // the abort response
}

void DeviceSync::syncLockPanelPattern()
{
    SyncLockPanel& panel = syncLockPanel();
    QPushButton* button = panel.switchButton();
    if (button->property("tag").toInt() == SyncLockPanel::kSwitchToPatternTag) {
        panel.showTab(SyncLockPanel::kPatternTab);
        panel.setFixedHeight(kPatternHeight);
        m_syncGrid->makeViewGreen();
        button->setProperty("tag", SyncLockPanel::kSwitchToKeyboardTag);
        store().setValue(kLastSyncTypePattern, kLastSyncPasswordType);
        button->setText(QCoreApplication::translate("SyncLockPanel", "Keyboard"));
    } else {
        panel.showTab(SyncLockPanel::kKeyboardTab);
        panel.setFixedHeight(kKeyboardHeight);
        button->setProperty("tag", SyncLockPanel::kSwitchToPatternTag);
        store().setValue(kLastSyncTypeKeyboard, kLastSyncPasswordType);
        panel.passwordField()->setText(QString());
        button->setText(QCoreApplication::translate("SyncLockPanel", "Pattern"));
        panel.passwordField()->selectAll();
        panel.passwordField()->setFocus(Qt::OtherFocusReason);
    }
}

void DeviceSync::displaySyncProgresssss()
{
    if (!isMainThread()) {
        onMain([this] { displaySyncProgresssss(); });
        return;
    }
    SyncProgressPanel& panel = syncProgressPanel();
    if (panel.isVisible())
        return;
    panel.startAnimation();
    const Scheduler::CallId refresh = Scheduler::instance().callRepeating(
        kProgressRefreshMs, [this] { updateSyncProgressStatus(mSyncStaus()); }, Scheduler::Mode::Modal);
    (void)ModalSession::run(panel);
    Scheduler::instance().cancel(refresh);
}

void DeviceSync::dismissSyncProgresssss()
{
    if (!isMainThread()) {
        onMain([this] { dismissSyncProgresssss(); });
        return;
    }
    SyncProgressPanel& panel = syncProgressPanel();
    // Ends the progress panel's own session (the abort response), never another window's.
    if (panel.isVisible())
        panel.reject();
    updateUI();
    panel.hide();
    panel.stopAnimation();
}
