#include "lock/TSNGeneralSettingsViewController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/LoginItemSwitch.h"
#include "lock/MinuteCountText.h"
#include "lock/SettingsPaneLook.h"
#include "lock/SettingsScreenHooks.h"
#include "lock/SharedFontPanel.h"
#include "model/ApplicationSettings.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/LoginItems.h"
#include "platform/NotificationCenter.h"
#include "widgets/STToast.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using SettingsPaneLook::configureText;
using SettingsPaneLook::named;
using SettingsPaneLook::typedNumber;

namespace {

const QString kControlFont = QStringLiteral("opensans-light-webfont");
constexpr int kGeneralTitleFontSize = 15;
constexpr int kControlFontSize = 13;
constexpr int kSystemFontSize = 14;

constexpr int kMinimumLockMinutes = 1;
constexpr int kMaximumLockMinutes = 999;
constexpr int kMinimumPasswordLength = 5;
constexpr int kMaximumPasswordLength = 100;
// The generator's character classes, in the order of the four boxes.
constexpr std::uint8_t kGeneratorBits[4] = {1, 2, 4, 8};

TKUserDefaults& generalStore()
{
    return TKUserDefaults::standardUserDefaults();
}

TessarinDataBaseWrapper& generalFacade()
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

void setBoxFromKey(QCheckBox& box, const QString& key)
{
    // The settings the Options window shows too come from the one source both read.
    if (ApplicationSettings::keys().contains(key)) {
        box.setChecked(ApplicationSettings::isOn(generalStore(), key));
        return;
    }
    const QVariant value = generalStore().objectForKey(key);
    if (value.isValid())
        box.setChecked(value.toInt() != 0);
}

void storeBox(const QCheckBox& box, const QString& key)
{
    generalStore().setValue(box.isChecked() ? 1 : 0, key);
    generalStore().synchronize();
}

// The up and down arrows of a number, without a field of its own (the length field beside it shows the number).
class Stepper : public QSpinBox {
public:
    explicit Stepper(QWidget* parent)
        : QSpinBox(parent)
    {
        lineEdit()->hide();
        setFixedWidth(20);
    }
};

// The width at which the line edit shows the whole text: the text, its margins, the frame and the edit's own inset.
int generalPaneWholeTextWidth(const QLineEdit& field, const QString& text)
{
    constexpr int kLineEditInset = 2; // each side, inside the frame
    const QMargins textMargins = field.textMargins();
    const QMargins contents = field.contentsMargins();
    const int frame = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field) : 0;
    return field.fontMetrics().horizontalAdvance(text) + textMargins.left() + textMargins.right() + contents.left()
        + contents.right() + 2 * (frame + kLineEditInset) + 1;
}

QWidget* section(QWidget* parent, const QString& name)
{
    auto* created = new QWidget(parent);
    created->setObjectName(name);
    auto* layout = new QVBoxLayout(created);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return created;
}

} // namespace

TSNGeneralSettingsViewController::TSNGeneralSettingsViewController(QWidget* parent)
    : QWidget(parent)
    , m_executablePath(LoginItems::applicationPath())
{
    setObjectName(QStringLiteral("TSNGeneralSettingsViewController"));
    buildUI();
    NotificationCenter::defaultCenter().observe(
        SettingsKeys::kFontChangedNotification, this, [this](const QVariant&) { fontChanged(); });
    configureUI();
    loadSettings();
}

TSNGeneralSettingsViewController::~TSNGeneralSettingsViewController()
{
    hideFontPanel();
}

QSize TSNGeneralSettingsViewController::minimumSizeHint() const
{
    const QSize laidOut = QWidget::minimumSizeHint();
    const QMargins margins = m_columnsGrid->contentsMargins();
    const int oneColumn = std::max({m_leftColumn->minimumSize().width(), m_rightColumn->minimumSize().width(),
                              m_syncIconView->minimumSizeHint().width()})
        + margins.left() + margins.right();
    return {std::min(laidOut.width(), oneColumn), laidOut.height()};
}

void TSNGeneralSettingsViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeColumns(width());
}

void TSNGeneralSettingsViewController::arrangeColumns(int width)
{
    const QMargins margins = m_columnsGrid->contentsMargins();
    const int twoColumns = m_leftColumn->minimumSize().width() + m_columnsGrid->horizontalSpacing()
        + m_rightColumn->minimumSize().width() + margins.left() + margins.right();
    const bool oneColumn = width < twoColumns;
    if (oneColumn == m_oneColumn)
        return;
    m_oneColumn = oneColumn;
    m_columnsGrid->removeItem(m_rightColumn);
    m_columnsGrid->removeWidget(m_syncIconView);
    if (oneColumn) {
        // Read from the top: the room left below goes under the last row, not between the sections.
        m_columnsGrid->addLayout(m_rightColumn, 1, 0);
        m_columnsGrid->addWidget(m_syncIconView, 2, 0, Qt::AlignTop);
        m_columnsGrid->setRowStretch(0, 0);
        m_columnsGrid->setRowStretch(2, 1);
    } else {
        m_columnsGrid->addLayout(m_rightColumn, 0, 1);
        m_columnsGrid->addWidget(m_syncIconView, 1, 0, 1, 2);
        m_columnsGrid->setRowStretch(2, 0);
        m_columnsGrid->setRowStretch(0, 1);
    }
    updateGeometry();
}

void TSNGeneralSettingsViewController::buildUI()
{
    SettingsPaneLook::paintWhite(*this);

    // Application.
    m_applicationSettingView = section(this, QStringLiteral("applicationSettingView"));
    m_applicationTitleLabel =
        named<QLabel>(m_applicationSettingView, QStringLiteral("applicationTitleLabel"), tr("Application"));
    m_startupCheckButton = named<QCheckBox>(
        m_applicationSettingView, QStringLiteral("startupCheckButton"), tr("Start Tessarin Dadi when I log in"));
    m_lockUnlockCheckButton = named<QCheckBox>(
        m_applicationSettingView, QStringLiteral("lockUnlockCheckButton"), tr("Play sound on lock and unlock"));
    for (QWidget* child : {static_cast<QWidget*>(m_applicationTitleLabel), static_cast<QWidget*>(m_startupCheckButton),
             static_cast<QWidget*>(m_lockUnlockCheckButton)})
        m_applicationSettingView->layout()->addWidget(child);

    // Touch ID.
    m_touchIDSettingView = section(this, QStringLiteral("touchIDSettingView"));
    m_lblTouchIDSetting = named<QLabel>(m_touchIDSettingView, QStringLiteral("lblTouchIDSetting"), tr("Touch ID"));
    m_checkBoxEnableTouchID = named<QCheckBox>(
        m_touchIDSettingView, QStringLiteral("checkBoxEnableTouchID"), tr("Use Touch ID to unlock Tessarin Dadi"));
    m_touchIDSettingView->layout()->addWidget(m_lblTouchIDSetting);
    m_touchIDSettingView->layout()->addWidget(m_checkBoxEnableTouchID);

    // Security.
    m_securitySettingView = section(this, QStringLiteral("securitySettingView"));
    m_securityTitleLabel = named<QLabel>(m_securitySettingView, QStringLiteral("securityTitleLabel"), tr("Security"));
    m_clearClipboardCheckButton = named<QCheckBox>(
        m_securitySettingView, QStringLiteral("clearClipboardCheckButton"), tr("Clear clipboard on exit"));
    m_clearFilterCheckButton =
        named<QCheckBox>(m_securitySettingView, QStringLiteral("clearFilterCheckButton"), tr("Clear filters on exit"));
    m_clearDataOnAccountLockButton = named<QCheckBox>(m_securitySettingView,
        QStringLiteral("clearDataOnAccountLockButton"), tr("Clear local data when the account is locked"));
    // Read as one sentence: "Auto-lock after [5] minutes of inactivity".
    m_autolockCheckButton =
        named<QCheckBox>(m_securitySettingView, QStringLiteral("autolockCheckButton"), tr("Auto-lock after"));
    m_autolockLabel = named<QLabel>(m_securitySettingView, QStringLiteral("autolockLabel"));
    m_autolockValueLabel = new QLineEdit(m_securitySettingView);
    m_autolockValueLabel->setObjectName(QStringLiteral("autolockValueLabel"));
    m_autolockValueLabel->setFixedWidth(50);
    m_autolockValueLabel->setAlignment(Qt::AlignRight);
    MinuteCountText::followField(*m_autolockValueLabel, *m_autolockLabel);
    auto* autolockRow = new QHBoxLayout;
    autolockRow->addWidget(m_autolockCheckButton);
    autolockRow->addWidget(m_autolockValueLabel);
    autolockRow->addWidget(m_autolockLabel);
    autolockRow->addStretch();
    auto* securityLayout = static_cast<QVBoxLayout*>(m_securitySettingView->layout());
    securityLayout->addWidget(m_securityTitleLabel);
    securityLayout->addWidget(m_clearClipboardCheckButton);
    securityLayout->addWidget(m_clearFilterCheckButton);
    securityLayout->addWidget(m_clearDataOnAccountLockButton);
    securityLayout->addLayout(autolockRow);

    // Browser filling.
    QWidget* webLoginView = section(this, QStringLiteral("webLoginSettingView"));
    m_webLoginTitleLabel = named<QLabel>(webLoginView, QStringLiteral("webLoginTitleLabel"), tr("Web Login"));
    m_autoFillCheckButton = named<QCheckBox>(webLoginView, QStringLiteral("autoFillCheckButton"), tr("Auto-fill"));
    m_autoSubmitCheckButton =
        named<QCheckBox>(webLoginView, QStringLiteral("autoSubmitCheckButton"), tr("Auto-submit"));
    webLoginView->layout()->addWidget(m_webLoginTitleLabel);
    webLoginView->layout()->addWidget(m_autoFillCheckButton);
    webLoginView->layout()->addWidget(m_autoSubmitCheckButton);

    // Password generator.
    QWidget* generatorView = section(this, QStringLiteral("passwordGeneratorSettingView"));
    m_passwordGeneratorTitleLabel =
        named<QLabel>(generatorView, QStringLiteral("passwordGeneratorTitleLabel"), tr("Password Generator"));
    generatorView->layout()->addWidget(m_passwordGeneratorTitleLabel);
    const QString boxNames[4] = {QStringLiteral("inlcudeLowercaseCheckButton"),
        QStringLiteral("inlcudeUppercaseCheckButton"), QStringLiteral("includeNumbersCheckButton"),
        QStringLiteral("includeSpecialCharsCheckButton")};
    const QString boxTitles[4] = {tr("Include lowercase letters (a-z)"), tr("Include uppercase letters (A-Z)"),
        tr("Include numbers (0-9)"), tr("Include special characters (!@#$)")};
    for (int index = 0; index < 4; ++index) {
        m_generatorBoxes[index] = named<QCheckBox>(generatorView, boxNames[index], boxTitles[index]);
        generatorView->layout()->addWidget(m_generatorBoxes[index]);
    }
    m_charLengthLabel = named<QLabel>(generatorView, QStringLiteral("charLengthLabel"), tr("Password length"));
    m_charLengthValueLabel = new QLineEdit(generatorView);
    m_charLengthValueLabel->setObjectName(QStringLiteral("charLengthValueLabel"));
    m_charLengthValueLabel->setFixedWidth(50);
    m_charLengthValueLabel->setAlignment(Qt::AlignRight);
    m_charLengthValueStepper = new Stepper(generatorView);
    m_charLengthValueStepper->setObjectName(QStringLiteral("charLengthValueStepper"));
    m_charLengthValueStepper->setRange(kMinimumPasswordLength, kMaximumPasswordLength);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(m_charLengthLabel);
    lengthRow->addWidget(m_charLengthValueLabel);
    lengthRow->addWidget(m_charLengthValueStepper);
    lengthRow->addStretch();
    static_cast<QVBoxLayout*>(generatorView->layout())->addLayout(lengthRow);

    // Application font.
    m_fontView = section(this, QStringLiteral("fontView"));
    m_lblFont = named<QLabel>(m_fontView, QStringLiteral("lblFont"), tr("Font"));
    m_selectedFontTextField = new QLineEdit(m_fontView);
    m_selectedFontTextField->setObjectName(QStringLiteral("selectedFontTextField"));
    m_selectedFontTextField->setReadOnly(true);
    m_btnSelectFont = new QPushButton(tr("Select..."), m_fontView);
    m_btnSelectFont->setObjectName(QStringLiteral("btnSelectFont"));
    m_btnReset = new QPushButton(tr("Reset"), m_fontView);
    m_btnReset->setObjectName(QStringLiteral("btnReset"));
    m_lblResetFontDescription = named<QLabel>(
        m_fontView, QStringLiteral("lblResetFontDescription"), tr("Reset sets the system font of size 14."));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_selectedFontTextField, 1);
    fontRow->addWidget(m_btnSelectFont);
    fontRow->addWidget(m_btnReset);
    auto* fontLayout = static_cast<QVBoxLayout*>(m_fontView->layout());
    fontLayout->addWidget(m_lblFont);
    fontLayout->addLayout(fontRow);
    fontLayout->addWidget(m_lblResetFontDescription);

    // Synchronisation icons.
    m_syncIconView = new QWidget(this);
    m_syncIconView->setObjectName(QStringLiteral("syncIconView"));
    m_lblSyncIconToCloud = named<QLabel>(m_syncIconView, QStringLiteral("lblSyncIconToCloud"), QString());
    m_btnSyncIcon = new QPushButton(m_syncIconView);
    m_btnSyncIcon->setObjectName(QStringLiteral("btnSyncIcon"));
    auto* syncRow = new QHBoxLayout(m_syncIconView);
    syncRow->setContentsMargins(0, 0, 0, 0);
    syncRow->addWidget(m_lblSyncIconToCloud);
    syncRow->addWidget(m_btnSyncIcon);
    syncRow->addStretch();

    // The left column keeps its sections centred, so the Touch ID section, when shown, pushes the application
    // section up and the font section down while the right column stays as it is.
    m_leftColumn = new QVBoxLayout;
    m_leftColumn->setSpacing(24);
    m_leftColumn->addStretch();
    m_leftColumn->addWidget(m_applicationSettingView);
    m_leftColumn->addWidget(m_touchIDSettingView);
    m_leftColumn->addWidget(m_fontView);
    m_leftColumn->addStretch();
    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setSpacing(24);
    m_rightColumn->addWidget(m_securitySettingView);
    m_rightColumn->addWidget(webLoginView);
    m_rightColumn->addWidget(generatorView);
    m_rightColumn->addStretch();
    m_columnsGrid = new QGridLayout(this);
    m_columnsGrid->setContentsMargins(24, 20, 24, 16);
    m_columnsGrid->setHorizontalSpacing(32);
    m_columnsGrid->setVerticalSpacing(16);
    m_columnsGrid->addLayout(m_leftColumn, 0, 0);
    m_columnsGrid->addLayout(m_rightColumn, 0, 1);
    m_columnsGrid->addWidget(m_syncIconView, 1, 0, 1, 2);
    m_columnsGrid->setRowStretch(0, 1);

    connect(m_startupCheckButton, &QCheckBox::clicked, this, [this] { appSettingsAction(m_startupCheckButton); });
    connect(m_lockUnlockCheckButton, &QCheckBox::clicked, this, [this] { appSettingsAction(m_lockUnlockCheckButton); });
    connect(m_checkBoxEnableTouchID, &QCheckBox::clicked, this, [this] { enableTouchIDTapped(); });
    for (QCheckBox* box : {m_clearClipboardCheckButton, m_clearFilterCheckButton, m_autolockCheckButton})
        connect(box, &QCheckBox::clicked, this, [this, box] { securitySettingsAction(box); });
    connect(m_autolockValueLabel, &QLineEdit::editingFinished, this,
        [this] { securitySettingsAction(m_autolockValueLabel); });
    connect(m_clearDataOnAccountLockButton, &QCheckBox::clicked, this, [this] { clearDataOnAccountLockAction(); });
    for (QCheckBox* box : {m_autoFillCheckButton, m_autoSubmitCheckButton})
        connect(box, &QCheckBox::clicked, this, [this, box] { webloginSettingsAction(box); });
    for (QCheckBox* box : m_generatorBoxes)
        connect(box, &QCheckBox::clicked, this, [this, box] { passwordGeneratorSettingsAction(box); });
    connect(m_charLengthValueLabel, &QLineEdit::editingFinished, this,
        [this] { passwordGeneratorSettingsAction(m_charLengthValueLabel); });
    // Loading and the length field set the stepper with its signals blocked, so only the person's steps arrive.
    connect(m_charLengthValueStepper, &QSpinBox::valueChanged, this,
        [this] { passwordGeneratorSettingsAction(m_charLengthValueStepper); });
    connect(m_btnSelectFont, &QPushButton::clicked, this, [this] { showFontPanel(); });
    connect(m_btnReset, &QPushButton::clicked, this, [this] { resetToSystemFont(); });
    connect(m_btnSyncIcon, &QPushButton::clicked, this, [this] { syncIconTapped(); });
}

void TSNGeneralSettingsViewController::configureUI()
{
    for (QLabel* title : {m_lblTouchIDSetting, m_applicationTitleLabel, m_securityTitleLabel, m_webLoginTitleLabel,
             m_passwordGeneratorTitleLabel, m_lblFont, m_lblSyncIconToCloud})
        configureText(*title, SettingsPaneLook::kTitleFont, kGeneralTitleFontSize, Qt::black);
    QList<QWidget*> controls = {m_checkBoxEnableTouchID, m_startupCheckButton, m_lockUnlockCheckButton,
        m_clearClipboardCheckButton, m_clearFilterCheckButton, m_clearDataOnAccountLockButton, m_autolockCheckButton,
        m_autolockLabel, m_autoFillCheckButton, m_autoSubmitCheckButton, m_autolockValueLabel, m_charLengthLabel,
        m_charLengthValueLabel, m_lblResetFontDescription};
    for (QCheckBox* box : m_generatorBoxes)
        controls << box;
    for (QWidget* control : controls)
        configureText(*control, kControlFont, kControlFontSize, Qt::black);
}

// --- First-run defaults ---

void TSNGeneralSettingsViewController::loadDefaultPreferences()
{
    TKUserDefaults& defaults = generalStore();
    if (defaults.objectForKey(SettingsKeys::kRunOnStartUp).isValid())
        return;
    ApplicationSettings::storeFirstRunValues(defaults);
    TessarinDataBaseWrapper& wrapper = generalFacade();
    (void)wrapper.setAutoLock(true, kDefaultLockTime);
    (void)wrapper.setAutoFill(true);
    (void)wrapper.setAutoSubmit(true);
    (void)wrapper.setPasswordGeneratorLength(kDefaultPasswordGeneratorLength);
    (void)wrapper.setPasswordGeneratorFlags(0x0F);
}

// --- Loading ---

void TSNGeneralSettingsViewController::loadSettings()
{
    loadApplicationSettings();
    loadSecuritySettings();
    loadWebLoginSettings();
    loadPasswordGeneratorSettings();
    loadFontSettings();
}

void TSNGeneralSettingsViewController::viewWillAppear()
{
    loadSyncIconsSettings();
    loadTouchIDSetting();
    checkForTouchID();
}

void TSNGeneralSettingsViewController::loadApplicationSettings()
{
    setBoxFromKey(*m_startupCheckButton, SettingsKeys::kRunOnStartUp);
    setBoxFromKey(*m_lockUnlockCheckButton, SettingsKeys::kPlaySoundOnLockAndUnlock);
}

void TSNGeneralSettingsViewController::loadSecuritySettings()
{
    setBoxFromKey(*m_clearClipboardCheckButton, SettingsKeys::kClearClipBoardAtExit);
    setBoxFromKey(*m_clearFilterCheckButton, SettingsKeys::kClearFiltersOnExit);
    setBoxFromKey(*m_clearDataOnAccountLockButton, SettingsKeys::kClearDataOnAccountLock);
    std::int32_t minutes = 0;
    const bool on = generalFacade().autoLockEnabledWithInactiveTime(&minutes, nullptr);
    m_autolockValueLabel->setText(QString::number(minutes));
    m_autolockValueLabel->setEnabled(on);
    m_autolockCheckButton->setChecked(on);
}

void TSNGeneralSettingsViewController::loadWebLoginSettings()
{
    m_autoFillCheckButton->setChecked(generalFacade().autoFillWithReturnCode(nullptr));
    m_autoSubmitCheckButton->setChecked(generalFacade().autoSubmitWithReturnCode(nullptr));
}

void TSNGeneralSettingsViewController::loadPasswordGeneratorSettings()
{
    const std::uint8_t flags = generalFacade().passwordGeneratorFlags(nullptr);
    for (int index = 0; index < 4; ++index)
        m_generatorBoxes[index]->setChecked((flags & kGeneratorBits[index]) != 0);
    const std::int32_t length = generalFacade().passwordGeneratorLength(nullptr);
    m_charLengthValueLabel->setText(QString::number(length));
    const QSignalBlocker quiet(m_charLengthValueStepper);
    m_charLengthValueStepper->setValue(length);
}

void TSNGeneralSettingsViewController::loadFontSettings()
{
    const QString description = fontDescription(generalStore().fontForApp().family(), generalStore().fontSizeForApp());
    m_selectedFontTextField->setText(description);
    // The whole name from its start: a field narrower than the text would show only its tail ("rif , 14").
    m_selectedFontTextField->setCursorPosition(0);
    m_selectedFontTextField->setMinimumWidth(generalPaneWholeTextWidth(*m_selectedFontTextField, description));
}

QString TSNGeneralSettingsViewController::fontDescription(const QString& name, double size)
{
    return QStringLiteral("%1 , %2").arg(name).arg(static_cast<long long>(std::trunc(size)));
}

QFont TSNGeneralSettingsViewController::systemFontOfSize(int size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(size);
    return font;
}

int TSNGeneralSettingsViewController::currentSyncMethod() const
{
    return generalStore().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt();
}

void TSNGeneralSettingsViewController::loadSyncIconsSettings()
{
    const int method = currentSyncMethod();
    if (method == SyncMethod::kCloud) {
        m_lblSyncIconToCloud->setText(tr("Sync With Cloud"));
        m_btnSyncIcon->setText(tr("Custom Icons"));
    } else if (method == SyncMethod::kWiFiOnly) {
        m_lblSyncIconToCloud->setText(tr("Restore"));
        m_btnSyncIcon->setText(tr("Default Types and Categories"));
    }
    m_syncIconView->setVisible(method == SyncMethod::kCloud || method == SyncMethod::kWiFiOnly);
}

void TSNGeneralSettingsViewController::loadTouchIDSetting()
{
    setBoxFromKey(*m_checkBoxEnableTouchID, SettingsKeys::kTouchIDEnabled);
}

void TSNGeneralSettingsViewController::checkForTouchID()
{
    m_touchIDSettingView->setVisible(generalFacade().checkIfTouchIDAvailable());
}

// --- Actions ---

void TSNGeneralSettingsViewController::appSettingsAction(QAbstractButton* sender)
{
    if (sender == m_startupCheckButton) {
        storeBox(*m_startupCheckButton, SettingsKeys::kRunOnStartUp);
        toLoginItems(m_startupCheckButton->isChecked());
    } else if (sender == m_lockUnlockCheckButton) {
        storeBox(*m_lockUnlockCheckButton, SettingsKeys::kPlaySoundOnLockAndUnlock);
    }
}

void TSNGeneralSettingsViewController::toLoginItems(bool flag)
{
    LoginItemSwitch::toLoginItems(
        flag, m_executablePath, this, [this](bool entryExists) { m_startupCheckButton->setChecked(entryExists); });
}

void TSNGeneralSettingsViewController::enableTouchIDTapped()
{
    storeBox(*m_checkBoxEnableTouchID, SettingsKeys::kTouchIDEnabled);
}

void TSNGeneralSettingsViewController::securitySettingsAction(QObject* sender)
{
    if (sender == m_clearClipboardCheckButton) {
        storeBox(*m_clearClipboardCheckButton, SettingsKeys::kClearClipBoardAtExit);
    } else if (sender == m_clearFilterCheckButton) {
        storeBox(*m_clearFilterCheckButton, SettingsKeys::kClearFiltersOnExit);
    } else if (sender == m_autolockCheckButton || sender == m_autolockValueLabel) {
        // The field may still hold 0 (no time stored yet), which would lock at once: the same range holds for both.
        const int minutes = std::clamp(typedNumber(*m_autolockValueLabel), kMinimumLockMinutes, kMaximumLockMinutes);
        m_autolockValueLabel->setText(QString::number(minutes));
        const bool on = sender == m_autolockValueLabel || m_autolockCheckButton->isChecked();
        m_autolockValueLabel->setEnabled(on);
        (void)generalFacade().setAutoLock(on, minutes);
        Q_EMIT autoLockChanged();
    }
}

void TSNGeneralSettingsViewController::clearDataOnAccountLockAction()
{
    bool on = false;
    if (generalStore().objectForKey(SettingsKeys::kClearDataOnAccountLock).toInt() == 0) {
        on = TKRunAlertPanel(tr("Clear local data"), clearDataWarning(), tr("OK"), tr("Cancel")) == kAlertDefaultReturn;
    }
    m_clearDataOnAccountLockButton->setChecked(on);
    storeBox(*m_clearDataOnAccountLockButton, SettingsKeys::kClearDataOnAccountLock);
}

QString TSNGeneralSettingsViewController::clearDataWarning()
{
    return tr("This setting will delete your Tessarin Dadi data stored on this device if your account gets locked due "
              "to 10 or more successive failed login attempts. Please confirm to proceed.");
}

void TSNGeneralSettingsViewController::webloginSettingsAction(QAbstractButton* sender)
{
    if (sender == m_autoFillCheckButton)
        (void)generalFacade().setAutoFill(m_autoFillCheckButton->isChecked());
    else if (sender == m_autoSubmitCheckButton)
        (void)generalFacade().setAutoSubmit(m_autoSubmitCheckButton->isChecked());
}

void TSNGeneralSettingsViewController::passwordGeneratorSettingsAction(QObject* sender)
{
    const auto box = std::find(std::begin(m_generatorBoxes), std::end(m_generatorBoxes), sender);
    const bool fromBox = box != std::end(m_generatorBoxes);
    if (fromBox && std::none_of(std::begin(m_generatorBoxes), std::end(m_generatorBoxes), [](const QCheckBox* each) {
            return each->isChecked();
        })) {
        TKRunAlertPanel(kProductAlertTitle, tr("Please check at least one Password Generator option!"), tr("OK"));
        (*box)->setChecked(true);
        return;
    }
    TessarinDataBaseWrapper& wrapper = generalFacade();
    std::uint8_t flags = wrapper.passwordGeneratorFlags(nullptr);
    if (fromBox) {
        const std::uint8_t bit = kGeneratorBits[box - std::begin(m_generatorBoxes)];
        flags = (*box)->isChecked() ? std::uint8_t(flags | bit) : std::uint8_t(flags & ~bit);
    } else if (sender == m_charLengthValueLabel) {
        const int length =
            std::clamp(typedNumber(*m_charLengthValueLabel), kMinimumPasswordLength, kMaximumPasswordLength);
        m_charLengthValueLabel->setText(QString::number(length));
        const QSignalBlocker quiet(m_charLengthValueStepper);
        m_charLengthValueStepper->setValue(length);
        (void)wrapper.setPasswordGeneratorLength(length);
    } else if (sender == m_charLengthValueStepper) {
        const int length = m_charLengthValueStepper->value();
        m_charLengthValueLabel->setText(QString::number(length));
        (void)wrapper.setPasswordGeneratorLength(length);
    }
    (void)wrapper.setPasswordGeneratorFlags(flags);
}

// --- Application font ---

void TSNGeneralSettingsViewController::showFontPanel()
{
    if (generalStore().stringForKey(TKUserDefaults::kFontKey).isEmpty())
        generalStore().setAppFont(systemFontOfSize(kSystemFontSize));
    QPointer<TSNGeneralSettingsViewController> pane(this);
    SharedFontPanel::show(generalStore().fontForApp(), this, [pane](const QFont& picked) {
        if (pane)
            pane->changeDefaultFont(picked);
    });
}

void TSNGeneralSettingsViewController::changeDefaultFont(const QFont& picked)
{
    QFont font = picked;
    const int size = picked.pixelSize() > 0 ? picked.pixelSize() : QFontInfo(picked).pixelSize();
    // The platform's private system-font name is not a family another program can ask for.
    if (font.family() == QStringLiteral(".SFNS-Regular")) {
        font = systemFontOfSize(size);
        if (SharedFontPanel::exists()) {
            const QSignalBlocker quiet(&SharedFontPanel::panel());
            SharedFontPanel::panel().setCurrentFont(font);
        }
    }
    generalStore().setAppFont(font);
    NotificationCenter::defaultCenter().post(SettingsKeys::kFontChangedNotification);
}

void TSNGeneralSettingsViewController::resetToSystemFont()
{
    generalStore().setAppFont(systemFontOfSize(kSystemFontSize));
    NotificationCenter::defaultCenter().post(SettingsKeys::kFontChangedNotification);
}

void TSNGeneralSettingsViewController::fontChanged()
{
    loadFontSettings();
}

void TSNGeneralSettingsViewController::hideFontPanel()
{
    SharedFontPanel::hide();
}

// --- Synchronisation icons ---

void TSNGeneralSettingsViewController::syncIconTapped()
{
    const int method = currentSyncMethod();
    if (method == SyncMethod::kCloud)
        SettingsScreenHooks::uploadCustomIconToServer();
    else if (method == SyncMethod::kWiFiOnly)
        generalFacade().restoreDefaultTypesAndCategories();
}
