#include "lock/TKOptionsWindowController.h"

#include "facade/ShellHooks.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LoginItemSwitch.h"
#include "lock/MinuteCountText.h"
#include "lock/OptionsWindowHost.h"
#include "lock/SettingsLocations.h"
#include "lock/SettingsPaneLook.h"
#include "lock/ShowColumnMatrix.h"
#include "lock/SyncMethodChoice.h"
#include "lock/SyncModeSetting.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "model/ApplicationSettings.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/LoginItems.h"
#include "platform/NotificationCenter.h"
#include "widgets/ModalSession.h"
#include "widgets/ReadingOrder.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>

#include <atomic>
#include <cmath>

using SettingsPaneLook::typedNumber;

namespace {

const QString kAlertTitle = kProductAlertTitle;
const QString kEditSettingsEvent = QStringLiteral("Edit Settings");

TKUserDefaults& store()
{
    return TKUserDefaults::standardUserDefaults();
}

TessarinDataBaseWrapper& facade()
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

class HeaderOpener : public OptionsPanelOpener {
public:
    void orderFrontOptionsPanel(QObject* sender) override
    {
        TKOptionsWindowController::sharedOptionsWindowController().orderFrontOptionsPanel(sender);
    }
};

} // namespace

TKOptionsWindowController::TKOptionsWindowController(QWidget* parent)
    : QDialog(parent)
    , m_launchedFromRemovableDisk(store().isAppLuachedFromRemovableDisk())
    , m_identifiers(toolbarIdentifiers(m_launchedFromRemovableDisk))
    , m_executablePath(LoginItems::applicationPath())
{
    buildUI();
    awakeFromNib();
    // A device synchronisation may reset a one-way mode when it ends.
    NotificationCenter::defaultCenter().observe(
        SettingsKeys::kSynchCompletedNotification, this, [this](const QVariant&) { resetSyncSetting(); });
}

TKOptionsWindowController::~TKOptionsWindowController() = default;

namespace {

std::atomic<TKOptionsWindowController*> s_optionsWindowMadeShared{nullptr};

} // namespace

TKOptionsWindowController& TKOptionsWindowController::sharedOptionsWindowController()
{
    static TKOptionsWindowController* const shared = new TKOptionsWindowController;
    s_optionsWindowMadeShared.store(shared);
    return *shared;
}

TKOptionsWindowController* TKOptionsWindowController::existingSharedOptionsWindowController()
{
    return s_optionsWindowMadeShared.load();
}

OptionsPanelOpener& TKOptionsWindowController::tableHeaderOpener()
{
    static HeaderOpener opener;
    return opener;
}

QStringList TKOptionsWindowController::toolbarIdentifiers(bool launchedFromRemovableDisk)
{
    QStringList identifiers{kSecurityToolbarItemIdentifier, kUserInfoToolbarItemIdentifier,
        kFormatToolbarItemIdentifier, kShowColumnsToolbarItemIdentifier, kSyncToolbarItemIdentifier};
    // Run from a removable disk, the window offers no backup pane.
    if (launchedFromRemovableDisk)
        identifiers.removeOne(kUserInfoToolbarItemIdentifier);
    return identifiers;
}

QString TKOptionsWindowController::afterTimeTitle(int minutes)
{
    return tr("After %1").arg(MinuteCountText::count(minutes));
}

QString TKOptionsWindowController::fontDescription(const QFont& font)
{
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return tr("%1 - %2 pt size").arg(font.family()).arg(static_cast<int>(std::trunc(points)));
}

void TKOptionsWindowController::awakeFromNib()
{
    buildToolbar();
    if (QAction* security = toolbarItems().value(0))
        security->setChecked(true);
    setActiveView(m_securityView, false);
    resetSyncSetting();
    setAutoBackupCheckMarkState();
    didChangeAutoBackupCheckState(m_autoBackupCheckmark);
    m_account->upgradeSetiingForCloudServices(true);
    m_account->updateStringValuesForView(mSyncWithCloudView());
}

QWidget* TKOptionsWindowController::mSyncWithCloudView() const
{
    return m_account->mSyncWithCloudView();
}

QList<QAction*> TKOptionsWindowController::toolbarItems() const
{
    return m_toolbarGroup ? m_toolbarGroup->actions() : QList<QAction*>();
}

// --- Opening ---

void TKOptionsWindowController::orderFrontOptionsPanel(QObject* sender)
{
    setAutoBackupCheckMarkState();
    if (!sender) {
        setActiveView(m_showColumnsView, false);
        const auto index = m_toolBarViews.indexOf(m_showColumnsView);
        if (QAction* columns = toolbarItems().value(index))
            columns->setChecked(true);
    }
    fillApplicationSettings();
    m_ipAddress->setText(SyncModeSetting::desktopAddressText());
    // The method may have changed elsewhere since the window was last shown.
    m_account->layoutForStoredMethod();
    initUserPreferences();

    const QString user = facade().getCurrentUser();
    const bool hasPassword = facade().isPasswordEnableForUser(user, nullptr);
    for (QWidget* control : {static_cast<QWidget*>(m_autoLock), static_cast<QWidget*>(m_autoLockField),
             static_cast<QWidget*>(m_autolockLabel)})
        control->setVisible(hasPassword);

    m_closing = false;
    m_running = true;
    const int response = ModalSession::run(*this);
    m_running = false;
    if (response == ModalSession::kModalResponseStop || m_closing)
        ShellHooks::addLogEvent(kEditSettingsEvent, QString());
    m_closing = false;
}

void TKOptionsWindowController::fillApplicationSettings()
{
    // Every control shows what is stored (or the first-run value), even when some keys were never stored: OK stores
    // them all, so a control left as built would switch a stored setting off.
    const TKUserDefaults& defaults = store();
    const auto isOn = [&defaults](const QString& key) { return ApplicationSettings::isOn(defaults, key); };
    m_clearClipBoardButton->setChecked(isOn(SettingsKeys::kClearClipBoard));
    clearClipBoardMatrixAction(m_clearClipBoardButton);
    m_runOnStartupButton->setChecked(isOn(SettingsKeys::kRunOnStartUp));
    m_clearAfterTimeStepper->setValue(ApplicationSettings::value(defaults, SettingsKeys::kClearClipBoardTime));
    clearClipBoardMatrixAction(m_clearAfterTimeStepper);
    m_atExitCheckBox->setChecked(isOn(SettingsKeys::kClearClipBoardAtExit));
    m_afterTimeCheckBox->setChecked(isOn(SettingsKeys::kClearClipBoardAfterTime));
    m_clearFiltersOnExitButton->setChecked(isOn(SettingsKeys::kClearFiltersOnExit));
    m_playSoundOnLock->setChecked(isOn(SettingsKeys::kPlaySoundOnLockAndUnlock));
}

void TKOptionsWindowController::initUserPreferences()
{
    TessarinDataBaseWrapper& wrapper = facade();
    m_selectedFont = wrapper.font(nullptr).value_or(font());
    std::int32_t minutes = 0;
    m_autoLock->setChecked(wrapper.autoLockEnabledWithInactiveTime(&minutes, nullptr));
    m_autoLockField->setText(QString::number(minutes));
    m_autoSubmit->setChecked(wrapper.autoSubmitWithReturnCode(nullptr));
    setRowColor(wrapper.color(nullptr).value_or(QColor(Qt::white)));
    m_fontNameField->setText(fontDescription(m_selectedFont));
    m_fontNameField->setFont(m_selectedFont);
    m_showColumnMatrix->setColumnSet(
        wrapper.showColumnsInListViewReturnCode(nullptr, OptionsWindowHooks::columnTypeName()));
}

// --- Controls ---

void TKOptionsWindowController::clearClipBoardMatrixAction(QObject* sender)
{
    if (sender == m_clearClipBoardButton)
        m_clearClipBoardBox->setVisible(m_clearClipBoardButton->isChecked());
    else if (sender == m_clearAfterTimeStepper)
        m_afterTimeCheckBox->setText(afterTimeTitle(m_clearAfterTimeStepper->value()));
}

void TKOptionsWindowController::selectFont()
{
    QFontDialog panel(m_selectedFont, this);
    panel.setOption(QFontDialog::DontUseNativeDialog);
    panel.setOption(QFontDialog::NoButtons, false);
    connect(&panel, &QFontDialog::fontSelected, this, [this](const QFont& picked) { changeFont(picked); });
    ModalSession::run(panel);
}

void TKOptionsWindowController::changeFont(const QFont& font)
{
    m_selectedFont = font;
    m_fontNameField->setText(fontDescription(font));
    m_fontNameField->setFont(font);
}

void TKOptionsWindowController::selectRowColor()
{
    QColorDialog panel(m_rowColor, this);
    panel.setOption(QColorDialog::DontUseNativeDialog);
    // The well follows the panel as the person picks; Cancel puts the colour it had back.
    const QColor before = m_rowColor;
    connect(&panel, &QColorDialog::currentColorChanged, this, [this](const QColor& picked) { setRowColor(picked); });
    if (ModalSession::run(panel) != ModalSession::kModalResponseStop)
        setRowColor(before);
}

void TKOptionsWindowController::setRowColor(const QColor& color)
{
    m_rowColor = color;
    m_rowColorWell->setStyleSheet(QStringLiteral("QPushButton#mRowColorWell { background-color: %1; border: 1px solid "
                                                 "#8c8c8c; border-radius: 2px; }")
                                      .arg(color.name()));
}

// --- Backup ---

void TKOptionsWindowController::setAutoBackupCheckMarkState()
{
    TessarinDataBaseWrapper& wrapper = facade();
    m_autoBackupCheckmark->setChecked(wrapper.autoBackupEnabled());
    const int days = wrapper.backupRepeatationDays();
    m_backupDaysField->setText(QString::number(days == 0 ? 1 : days));
    m_backupNoteLabel->setText(TSNSyncSettingsViewController::backupNote(wrapper.getCurrentUser()));
}

void TKOptionsWindowController::didChangeAutoBackupCheckState(QCheckBox* sender)
{
    const bool on = sender && sender->isChecked();
    m_backupLabelOne->setVisible(on);
    m_backupDaysField->setVisible(on);
    m_backupLabelTwo->setVisible(on);
}

// --- Sync mode ---

int TKOptionsWindowController::syncMode()
{
    return SyncModeSetting::syncMode(store());
}

void TKOptionsWindowController::resetSyncSetting()
{
    const int tag = SyncModeSetting::resetSyncSetting(store());
    m_syncModeMatrix->selectCellWithTag(tag);
    m_syncDefaultMatrix->selectCellWithTag(tag);
}

// --- OK, Cancel and the close box ---

bool TKOptionsWindowController::checkRange(const QLineEdit& field, int minimum, int maximum, const QString& message)
{
    const int value = typedNumber(field);
    if (value >= minimum && value <= maximum)
        return true;
    TKRunAlertPanel(kAlertTitle, message, tr("OK"));
    return false;
}

void TKOptionsWindowController::ok()
{
    const bool hasPassword = facade().isPasswordEnableForUser(facade().getCurrentUser(), nullptr);
    if (hasPassword && m_autoLock->isChecked()
        && !checkRange(
            *m_autoLockField, kMinimumLockMinutes, kMaximumLockMinutes, tr("Please enter an integer between 1 and 60")))
        return;
    if (!checkRange(*m_backupDaysField, kMinimumBackupDays, kMaximumBackupDays,
            tr("Please enter an integer between 1 and 365")))
        return;
    saveUserPreference();
    toLoginItems(m_runOnStartupButton->isChecked());
    NotificationCenter::defaultCenter().post(SettingsKeys::kTessarinPreferenceChangedNotification);
    if (m_running)
        ModalSession::stopModal();
}

void TKOptionsWindowController::storeApplicationSettings()
{
    TKUserDefaults& defaults = store();
    defaults.setValue(m_runOnStartupButton->isChecked() ? 1 : 0, SettingsKeys::kRunOnStartUp);
    defaults.setValue(m_clearClipBoardButton->isChecked() ? 1 : 0, SettingsKeys::kClearClipBoard);
    defaults.setValue(m_clearAfterTimeStepper->value(), SettingsKeys::kClearClipBoardTime);
    defaults.setValue(m_clearFiltersOnExitButton->isChecked() ? 1 : 0, SettingsKeys::kClearFiltersOnExit);
    defaults.setValue(m_playSoundOnLock->isChecked() ? 1 : 0, SettingsKeys::kPlaySoundOnLockAndUnlock);
    defaults.setValue(m_atExitCheckBox->isChecked() ? 1 : 0, SettingsKeys::kClearClipBoardAtExit);
    defaults.setValue(m_afterTimeCheckBox->isChecked() ? 1 : 0, SettingsKeys::kClearClipBoardAfterTime);
    defaults.synchronize();
}

void TKOptionsWindowController::saveUserPreference()
{
    storeApplicationSettings();
    TessarinDataBaseWrapper& wrapper = facade();
    // The minutes are stored as typed: the range holds only while auto-lock guards a password.
    (void)wrapper.setAutoLock(m_autoLock->isChecked(), typedNumber(*m_autoLockField));
    SettingsLocations::keepStoredLocations();
    (void)wrapper.setFont(m_selectedFont);
    (void)wrapper.setColor(m_rowColor);
    (void)wrapper.setAutoBackup(m_autoBackupCheckmark->isChecked(), typedNumber(*m_backupDaysField));
    (void)wrapper.setAutoSubmit(m_autoSubmit->isChecked());
    storeColumns();
}

void TKOptionsWindowController::storeColumns()
{
    TessarinDataBaseWrapper& wrapper = facade();
    const std::uint16_t columns = m_showColumnMatrix->columnSet();
    const QString typeName = OptionsWindowHooks::columnTypeName();
    if (columns == wrapper.showColumnsInListViewReturnCode(nullptr, typeName))
        return;
    const int answer = TKRunAlertPanel(kAlertTitle,
        tr("Do you want the current column settings to be applied to all Types?"), tr("No"), QString(), tr("Yes"));
    if (answer != kAlertOtherReturn) {
        (void)wrapper.setShowColumnsInListView(columns, typeName);
        return;
    }
    (void)wrapper.setShowColumnsInListView(columns, OptionsWindowHooks::allTypesName());
    for (const QVariant& type : wrapper.typesForEditing(false))
        (void)wrapper.setShowColumnsInListView(columns, type.toMap().value(QStringLiteral("Name")).toString());
}

void TKOptionsWindowController::toLoginItems(bool flag)
{
    LoginItemSwitch::toLoginItems(
        flag, m_executablePath, this, [this](bool entryExists) { m_runOnStartupButton->setChecked(entryExists); });
}

void TKOptionsWindowController::cancel()
{
    m_autoBackupCheckmark->setChecked(facade().autoBackupEnabled());
    didChangeAutoBackupCheckState(m_autoBackupCheckmark);
    if (m_running)
        ModalSession::abortModal();
}

void TKOptionsWindowController::reject()
{
    cancel();
}

void TKOptionsWindowController::closeEvent(QCloseEvent* event)
{
    // The close box ends the run as OK does, but stores nothing.
    m_closing = true;
    if (m_running)
        ModalSession::stopModal();
    event->accept();
}

// --- Panes ---

void TKOptionsWindowController::toolBarItemClicked(QAction* item)
{
    if (QWidget* view = m_toolBarViews.value(item ? item->data().toInt() : -1))
        setActiveView(view, true);
}

void TKOptionsWindowController::showAccountAgainIfSelected()
{
    QAction* checked = m_toolbarGroup ? m_toolbarGroup->checkedAction() : nullptr;
    if (checked && checked->objectName() == kSyncToolbarItemIdentifier)
        setActiveView(mSyncWithCloudView(), true);
}

void TKOptionsWindowController::setActiveView(QWidget* view, bool animate)
{
    // Windows here take their new size at once; the switch is not animated.
    (void)animate;
    if (!view)
        return;
    const QSize paneSize = view->minimumSize() == view->maximumSize() ? view->minimumSize() : view->size();
    const int top = geometry().top();
    const int width = paneSize.width();
    const int height = paneSize.height() + kHeightAbovePane + kHeightBelowPane;
    m_activeContentView->setCurrentWidget(view);
    setFixedSize(width, height);
    setGeometry(geometry().left(), top, width, height);
    m_toolBar->setGeometry(0, 0, width, kHeightAbovePane);
    m_activeContentView->setGeometry(0, kHeightAbovePane, width, paneSize.height());
    m_buttonBar->setGeometry(0, height - kHeightBelowPane, width, kHeightBelowPane);
    if (isVisible())
        followShownPane(*view);
}

void TKOptionsWindowController::followShownPane(QWidget& view)
{
    // Tab walks what the window shows now, in reading order; the keyboard goes into the new pane unless it is
    // still on something shown (the OK button, or the pane shown again after it changed its height).
    ReadingOrder::orderTabStops(*this);
    const QWidget* focused = focusWidget();
    if (focused != nullptr && focused->isVisible()
        && (view.isAncestorOf(focused) || m_buttonBar->isAncestorOf(focused)))
        return;
    const QList<QWidget*> stops = ReadingOrder::tabStops(view);
    if (!stops.isEmpty())
        stops.first()->setFocus(Qt::TabFocusReason);
}
