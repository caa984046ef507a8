#include "lock/TSNSyncSettingsViewController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SettingsLocations.h"
#include "lock/SettingsPaneLook.h"
#include "lock/SyncMethodChoice.h"
#include "lock/SyncModeSetting.h"
#include "model/ApplicationSettings.h"
#include "model/DebugLogWriter.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/InterfaceAddresses.h"
#include "platform/MainThread.h"
#include "platform/NotificationCenter.h"
#include "platform/ReachabilityMonitor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using SettingsPaneLook::configureText;
using SettingsPaneLook::kTextFont;
using SettingsPaneLook::kTitleFont;
using SettingsPaneLook::named;

namespace {

constexpr int kSyncTitleFontSize = 15;
constexpr int kSyncTextFontSize = 13;
constexpr int kFewestDays = 1;
constexpr int kMostDays = 365;

TSNSyncSettingsViewController* g_shared = nullptr;

// The settings screen's way to the shared pane, made when the screen first asks for its view.
class SharedPaneInSettingsScreen : public SettingsScreenHooks::SyncSettingsPane {
public:
    QWidget* view() override { return pane().view(); }
    void refreshIPAddress() override { pane().refreshIPAddress(); }
    void registerReachablityStatus() override { pane().registerReachablityStatus(); }
    void removeReachabilityNotificaion() override
    {
        // Nothing to stop before the pane exists.
        if (g_shared)
            g_shared->removeReachabilityNotificaion();
    }

private:
    static TSNSyncSettingsViewController& pane()
    {
        return TSNSyncSettingsViewController::sharedOptionsWindowController();
    }
};

QLabel* sectionTitle(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    configureText(*label, kTitleFont, kSyncTitleFontSize, Qt::black);
    return label;
}

void debugLog(const QString& text)
{
    DebugLogWriter::sharedWriter().writeObject(text);
}

} // namespace

TSNSyncSettingsViewController::TSNSyncSettingsViewController(QWidget* parent)
    : QWidget(parent)
    , m_scrollArea(new QScrollArea(this))
    , m_content(new QWidget)
    , m_choice(nullptr)
{
    setObjectName(QStringLiteral("TSNSyncSettingsViewController"));
    SettingsPaneLook::paintWhite(*this);
    SettingsPaneLook::paintWhite(*m_content);
    m_choice = new SyncMethodChoice(SyncMethodScreen::syncSettingsPane(), m_content);
    buildContent();

    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    // The account view takes the pane's width, up to its own, so that its paragraphs wrap rather than scroll.
    m_scrollArea->viewport()->installEventFilter(this);

    NotificationCenter::defaultCenter().observe(
        SettingsKeys::kSynchCompletedNotification, this, [this](const QVariant&) { synchCompelted(); });
    connect(m_syncModeMatrix, &SyncModeMatrix::syncDefaultChanged, this, [this](int tag) { syncDefaultChanged(tag); });
    connect(m_autoBackupCheckmark, &QCheckBox::clicked, this, [this] {
        (void)SettingsScreenHooks::refuseMailedBackupWhileUnavailable(*m_autoBackupCheckmark);
        didChangeAutoBackupCheckState();
    });
    connect(m_okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    refresh();
    refreshIPAddress();
}

bool TSNSyncSettingsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        m_choice->setAccountWidth(m_scrollArea->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

TSNSyncSettingsViewController::~TSNSyncSettingsViewController()
{
    m_scrollArea->viewport()->removeEventFilter(this);
    removeReachabilityNotificaion();
    if (g_shared == this)
        g_shared = nullptr;
}

void TSNSyncSettingsViewController::buildContent()
{
    // The Wi-Fi section of the account view: the address to type on the device and the direction of a device sync.
    QWidget* wifi = m_choice->mSyncView();
    auto* wifiLayout = new QVBoxLayout(wifi);
    wifiLayout->setContentsMargins(0, 0, 0, 0);
    wifiLayout->setSpacing(8);
    m_ipAddress = named<QLabel>(wifi, QStringLiteral("mipAddress"));
    configureText(*m_ipAddress, kTitleFont, kSyncTextFontSize, Qt::black);
    m_ipAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    wifiLayout->addWidget(m_ipAddress);
    auto* pairing = new QLabel(tr("On your mobile device, choose Wi-Fi sync and enter this address. Both devices "
                                  "must be on the same network."),
        wifi);
    pairing->setWordWrap(true);
    configureText(*pairing, kTextFont, kSyncTextFontSize, QColor(90, 90, 90));
    wifiLayout->addWidget(pairing);
    wifiLayout->addSpacing(10);
    auto* modeTitle = new QLabel(tr("When syncing with your mobile device"), wifi);
    configureText(*modeTitle, kTextFont, kSyncTextFontSize, Qt::black);
    wifiLayout->addWidget(modeTitle);
    m_syncModeMatrix = new SyncModeMatrix(QStringLiteral("mSyncModeMatrix"), wifi);
    wifiLayout->addWidget(m_syncModeMatrix);
    wifiLayout->addStretch(1);

    // The mailed backup.
    auto* backup = new QWidget(m_content);
    backup->setObjectName(QStringLiteral("backupSection"));
    auto* backupLayout = new QVBoxLayout(backup);
    backupLayout->setContentsMargins(20, 4, 20, 4);
    backupLayout->addWidget(sectionTitle(backup, tr("Automatic Backup")));
    m_autoBackupCheckmark =
        named<QCheckBox>(backup, QStringLiteral("mAutoBackupCheckmark"), tr("Email me an encrypted backup"));
    backupLayout->addWidget(m_autoBackupCheckmark);
    auto* daysRow = new QHBoxLayout;
    m_backupLabelOne = named<QLabel>(backup, QStringLiteral("mBackupLabelOne"), tr("Every"));
    m_backupDaysField = named<QLineEdit>(backup, QStringLiteral("mBackupDaysField"));
    m_backupDaysField->setFixedWidth(60);
    m_backupDaysField->setMaxLength(6);
    m_backupLabelTwo = named<QLabel>(backup, QStringLiteral("mBackupLabelTwo"), tr("days"));
    daysRow->addSpacing(24);
    daysRow->addWidget(m_backupLabelOne);
    daysRow->addWidget(m_backupDaysField);
    daysRow->addWidget(m_backupLabelTwo);
    daysRow->addStretch(1);
    backupLayout->addLayout(daysRow);
    m_backupNoteLabel = named<QLabel>(backup, QStringLiteral("mBackupNoteLabel"));
    m_backupNoteLabel->setWordWrap(true);
    backupLayout->addWidget(m_backupNoteLabel);

    // What happens at quit and on locking, confirmed by OK.
    auto* exit = new QWidget(m_content);
    exit->setObjectName(QStringLiteral("exitSection"));
    auto* exitLayout = new QVBoxLayout(exit);
    exitLayout->setContentsMargins(20, 4, 20, 4);
    exitLayout->addWidget(sectionTitle(exit, tr("On Exit")));
    m_atExitCheckBox = named<QCheckBox>(exit, QStringLiteral("atExitCheckBox"), tr("Clear the clipboard at exit"));
    m_afterTimeCheckBox =
        named<QCheckBox>(exit, QStringLiteral("afterTimeCheckBox"), tr("Clear the clipboard after a while"));
    m_clearFiltersOnExitButton =
        named<QCheckBox>(exit, QStringLiteral("mClearFiltersOnExitButton"), tr("Clear filters on exit"));
    m_playSoundOnLock =
        named<QCheckBox>(exit, QStringLiteral("mPlaySoundOnLock"), tr("Play a sound on lock and unlock"));
    for (QCheckBox* box : {m_atExitCheckBox, m_afterTimeCheckBox, m_clearFiltersOnExitButton, m_playSoundOnLock})
        exitLayout->addWidget(box);

    for (QWidget* text :
        std::initializer_list<QWidget*>{m_autoBackupCheckmark, m_backupLabelOne, m_backupDaysField, m_backupLabelTwo,
            m_backupNoteLabel, m_atExitCheckBox, m_afterTimeCheckBox, m_clearFiltersOnExitButton, m_playSoundOnLock})
        configureText(*text, kTextFont, kSyncTextFontSize, Qt::black);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 8, 20, 16);
    m_cancelButton = named<QPushButton>(m_content, QStringLiteral("cancelButton"), tr("Cancel"));
    m_okButton = named<QPushButton>(m_content, QStringLiteral("okButton"), tr("OK"));
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);

    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(6);
    content->addWidget(m_choice->mSyncWithCloudView(), 0, Qt::AlignLeft | Qt::AlignTop);
    content->addWidget(backup);
    content->addWidget(exit);
    content->addLayout(buttons);
    content->addStretch(1);
    backup->setMaximumWidth(SyncMethodChoice::kAccountWidth + 120);
    exit->setMaximumWidth(SyncMethodChoice::kAccountWidth + 120);
}

TSNSyncSettingsViewController& TSNSyncSettingsViewController::sharedOptionsWindowController()
{
    if (!g_shared) {
        g_shared = new TSNSyncSettingsViewController;
        // Widgets must go before the application object does: its post routines run first in its destructor.
        qAddPostRoutine([] { delete g_shared; });
    }
    return *g_shared;
}

void TSNSyncSettingsViewController::installInSettingsScreen()
{
    static SharedPaneInSettingsScreen hook;
    SettingsScreenHooks::setSyncSettingsPane(&hook);
}

QString TSNSyncSettingsViewController::currentIPAddress()
{
    return InterfaceAddresses::currentIPAddress();
}

QString TSNSyncSettingsViewController::backupDaysMessage()
{
    return tr("Please enter an integer between 1 and 365");
}

QString TSNSyncSettingsViewController::backupNote(const QString& user)
{
    // A local user's name ("Stand alone") is no address: the mail goes to the cloud account's.
    const QString recipient = TessarinDataBaseWrapper::checkForEmailValidity(user)
        ? user
        : tr("the email address of your Tessarin Cloud account");
    return tr("Note – An email with all your records would be sent to %1 in an encrypted qRF file. You would need to "
              "enter your Tessarin password to restore the records. Please note that this does not back up "
              "attachments.")
        .arg(recipient);
}

void TSNSyncSettingsViewController::refreshIPAddress()
{
    const QString text = SyncModeSetting::desktopAddressText();
    QPointer<QLabel> label(m_ipAddress);
    onMain([label, text] {
        if (label)
            label->setText(text);
    });
}

void TSNSyncSettingsViewController::registerReachablityStatus()
{
    debugLog(QStringLiteral("in registerReachablityStatus"));
    // The address may have changed while the pane was not shown.
    refreshIPAddress();
    ReachabilityMonitor& monitor = ReachabilityMonitor::shared();
    monitor.startNotifier();
    // Every showing registers once.
    disconnect(m_reachability);
    m_reachability = connect(&monitor, &ReachabilityMonitor::reachabilityChanged, this, [this] {
        QPointer<TSNSyncSettingsViewController> self(this);
        onMain([self] {
            if (!self)
                return;
            debugLog(QStringLiteral("in handleReachability"));
            self->refreshIPAddress();
        });
    });
}

void TSNSyncSettingsViewController::removeReachabilityNotificaion()
{
    // The monitor's notifications stay on: other observers may rely on them.
    disconnect(m_reachability);
    m_reachability = {};
}

void TSNSyncSettingsViewController::refresh()
{
    resetSyncSetting();
    setAutoBackupCheckMarkState();
    didChangeAutoBackupCheckState();
    m_choice->upgradeSetiingForCloudServices(true);
    m_choice->updateStringValuesForView(m_choice->mSyncWithCloudView());
    m_choice->refreshOfflineMode();
}

void TSNSyncSettingsViewController::resetSyncSetting()
{
    const int tag = SyncModeSetting::resetSyncSetting(TKUserDefaults::standardUserDefaults());
    QPointer<SyncModeMatrix> matrix(m_syncModeMatrix);
    onMain([matrix, tag] {
        if (matrix)
            matrix->selectCellWithTag(tag);
    });
}

void TSNSyncSettingsViewController::synchCompelted()
{
    resetSyncSetting();
}

void TSNSyncSettingsViewController::syncDefaultChanged(int tag)
{
    // The matrix stores the mode itself; a tag chosen in code goes the same way.
    if (m_syncModeMatrix->selectedTag() != tag) {
        m_syncModeMatrix->selectCellWithTag(tag);
        SyncModeSetting::syncDefaultChanged(TKUserDefaults::standardUserDefaults(), tag);
    }
}

void TSNSyncSettingsViewController::toggleOffline()
{
    m_choice->toggleOffline();
}

void TSNSyncSettingsViewController::setAutoBackupCheckMarkState()
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const bool enabled = facade.autoBackupEnabled();
    const int days = facade.backupRepeatationDays();
    const QString user = TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(facade.getDefaultUser());
    QPointer<TSNSyncSettingsViewController> self(this);
    onMain([self, enabled, days, user] {
        if (!self)
            return;
        self->m_autoBackupCheckmark->setChecked(enabled);
        self->m_backupDaysField->setText(QString::number(days == 0 ? 1 : days));
        self->m_backupNoteLabel->setText(backupNote(user));
    });
}

void TSNSyncSettingsViewController::didChangeAutoBackupCheckState()
{
    QPointer<TSNSyncSettingsViewController> self(this);
    onMain([self] {
        if (!self)
            return;
        const bool on = self->m_autoBackupCheckmark->isChecked();
        for (QWidget* control :
            std::initializer_list<QWidget*>{self->m_backupLabelOne, self->m_backupDaysField, self->m_backupLabelTwo})
            control->setVisible(on);
    });
}

bool TSNSyncSettingsViewController::ok()
{
    bool isNumber = false;
    const int days = m_backupDaysField->text().trimmed().toInt(&isNumber);
    if (!isNumber || days < kFewestDays || days > kMostDays) {
        TKRunAlertPanel(kProductAlertTitle, backupDaysMessage(), tr("OK"));
        return false;
    }
    saveUserPreference();
    NotificationCenter::defaultCenter().post(SettingsKeys::kTessarinPreferenceChangedNotification);
    return true;
}

void TSNSyncSettingsViewController::saveUserPreference()
{
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const auto storeBox = [&store](const QCheckBox& box, const QString& key) {
        store.setValue(box.isChecked() ? 1 : 0, key);
    };
    storeBox(*m_atExitCheckBox, SettingsKeys::kClearClipBoardAtExit);
    storeBox(*m_afterTimeCheckBox, SettingsKeys::kClearClipBoardAfterTime);
    storeBox(*m_clearFiltersOnExitButton, SettingsKeys::kClearFiltersOnExit);
    storeBox(*m_playSoundOnLock, SettingsKeys::kPlaySoundOnLockAndUnlock);
    store.synchronize();
    SettingsLocations::keepStoredLocations();
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    if (facade.setAutoBackup(m_autoBackupCheckmark->isChecked(), m_backupDaysField->text().trimmed().toInt())
        != FacadeResult::Success)
        debugLog(QStringLiteral("Sync settings: the automatic backup could not be stored"));
}

void TSNSyncSettingsViewController::cancel()
{
    m_autoBackupCheckmark->setChecked(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().autoBackupEnabled());
    didChangeAutoBackupCheckState();
}

void TSNSyncSettingsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fillExitChoices();
}

void TSNSyncSettingsViewController::fillExitChoices()
{
    // OK stores these boxes again: they show what is stored, so confirming the pane changes nothing it did not show.
    const TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const auto fill = [&store](QCheckBox& box, const QString& key) {
        box.setChecked(ApplicationSettings::isOn(store, key));
    };
    fill(*m_atExitCheckBox, SettingsKeys::kClearClipBoardAtExit);
    fill(*m_afterTimeCheckBox, SettingsKeys::kClearClipBoardAfterTime);
    fill(*m_clearFiltersOnExitButton, SettingsKeys::kClearFiltersOnExit);
    fill(*m_playSoundOnLock, SettingsKeys::kPlaySoundOnLockAndUnlock);
}
