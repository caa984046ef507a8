// The options window's panes, toolbar and buttons, built in code with the outlet names as object names.

#include "lock/TKOptionsWindowController.h"

#include "lock/MinuteCountText.h"
#include "lock/SettingsPaneLook.h"
#include "lock/SettingsScreenHooks.h"
#include "lock/ShowColumnMatrix.h"
#include "lock/SyncMethodChoice.h"
#include "lock/SyncModeSetting.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using SettingsPaneLook::named;

namespace {

// Pane sizes (the account pane takes the height its layout gives it).
constexpr int kPaneWidth = 504;
constexpr int kSecurityHeight = 330;
constexpr int kUserDataHeight = 300;
constexpr int kFormatHeight = 180;
constexpr int kShowColumnsHeight = 230;
constexpr int kNumberFieldWidth = 44;
constexpr int kMaximumClearMinutes = 60;

QWidget* pane(QWidget* parent, const QString& name, int height)
{
    auto* created = new QWidget(parent);
    created->setObjectName(name);
    created->setFixedSize(kPaneWidth, height);
    return created;
}

QLineEdit* numberField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(kNumberFieldWidth);
    field->setAlignment(Qt::AlignRight);
    return field;
}

QLabel* heading(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

void TKOptionsWindowController::buildUI()
{
    setObjectName(QStringLiteral("OptionsWindowController"));
    setWindowTitle(tr("Options"));

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("MyToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    m_activeContentView = new QStackedWidget(this);
    m_activeContentView->setObjectName(QStringLiteral("mActiveContentView"));

    m_securityView = buildSecurityView();
    m_userDataView = buildUserDataView();
    m_formatView = buildFormatView();
    m_showColumnsView = buildShowColumnsView();
    buildAccountPane();

    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("buttonBar"));
    m_okButton = named<QPushButton>(m_buttonBar, QStringLiteral("okButton"), tr("OK"));
    m_cancelButton = named<QPushButton>(m_buttonBar, QStringLiteral("cancelButton"), tr("Cancel"));
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    m_cancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(20, 8, 20, 12);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);

    connect(m_okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

QWidget* TKOptionsWindowController::buildSecurityView()
{
    QWidget* view = pane(this, QStringLiteral("mSecurityView"), kSecurityHeight);

    m_autoLock = named<QCheckBox>(view, QStringLiteral("mAutoLock"), tr("Auto-lock after"));
    m_autoLockField = numberField(view, QStringLiteral("mAutoLockField"));
    m_autolockLabel = named<QLabel>(view, QStringLiteral("mAutolockLabel"));
    MinuteCountText::followField(*m_autoLockField, *m_autolockLabel);
    auto* lockRow = new QHBoxLayout;
    lockRow->addWidget(m_autoLock);
    lockRow->addWidget(m_autoLockField);
    lockRow->addWidget(m_autolockLabel);
    lockRow->addStretch();

    m_clearClipBoardButton = named<QCheckBox>(view, QStringLiteral("mClearClipBoardButton"), tr("Clear the clipboard"));
    m_clearClipBoardBox = new QGroupBox(view);
    m_clearClipBoardBox->setObjectName(QStringLiteral("mClearClipBoardBox"));
    m_atExitCheckBox = named<QCheckBox>(m_clearClipBoardBox, QStringLiteral("atExitCheckBox"), tr("On exit"));
    m_afterTimeCheckBox = named<QCheckBox>(m_clearClipBoardBox, QStringLiteral("afterTimeCheckBox"));
    m_clearAfterTimeStepper = new QSpinBox(m_clearClipBoardBox);
    m_clearAfterTimeStepper->setObjectName(QStringLiteral("mClearAfterTimeStepper"));
    m_clearAfterTimeStepper->setRange(kMinimumLockMinutes, kMaximumClearMinutes);
    m_clearAfterTimeStepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_clearAfterTimeStepper->setFixedWidth(56);
    auto* boxLayout = new QGridLayout(m_clearClipBoardBox);
    boxLayout->setContentsMargins(16, 8, 16, 8);
    boxLayout->addWidget(m_atExitCheckBox, 0, 0);
    boxLayout->addWidget(m_afterTimeCheckBox, 1, 0);
    boxLayout->addWidget(m_clearAfterTimeStepper, 1, 1);
    boxLayout->setColumnStretch(2, 1);

    m_runOnStartupButton =
        named<QCheckBox>(view, QStringLiteral("mRunOnStartupButton"), tr("Start Tessarin Dadi when I log in"));
    m_clearFiltersOnExitButton =
        named<QCheckBox>(view, QStringLiteral("mClearFiltersOnExitButton"), tr("Clear filters on exit"));
    m_playSoundOnLock = named<QCheckBox>(view, QStringLiteral("mPlaySoundOnLock"), tr("Play sound on lock and unlock"));
    m_autoSubmit = named<QCheckBox>(view, QStringLiteral("mAutoSubmit"), tr("Submit web logins automatically"));

    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);
    column->addLayout(lockRow);
    column->addWidget(m_clearClipBoardButton);
    column->addWidget(m_clearClipBoardBox);
    column->addWidget(m_runOnStartupButton);
    column->addWidget(m_clearFiltersOnExitButton);
    column->addWidget(m_playSoundOnLock);
    column->addWidget(m_autoSubmit);
    column->addStretch();

    connect(m_clearClipBoardButton, &QCheckBox::clicked, this,
        [this] { clearClipBoardMatrixAction(m_clearClipBoardButton); });
    connect(m_clearAfterTimeStepper, &QSpinBox::valueChanged, this,
        [this] { clearClipBoardMatrixAction(m_clearAfterTimeStepper); });
    clearClipBoardMatrixAction(m_clearClipBoardButton);
    clearClipBoardMatrixAction(m_clearAfterTimeStepper);
    return view;
}

QWidget* TKOptionsWindowController::buildUserDataView()
{
    QWidget* view = pane(this, QStringLiteral("mUserDataView"), kUserDataHeight);

    m_autoBackupCheckmark =
        named<QCheckBox>(view, QStringLiteral("mAutoBackupCheckmark"), tr("Email me a backup of my records"));
    m_backupLabelOne = named<QLabel>(view, QStringLiteral("mBackupLabelOne"), tr("every"));
    m_backupDaysField = numberField(view, QStringLiteral("mBackupDaysField"));
    m_backupLabelTwo = named<QLabel>(view, QStringLiteral("mBackupLabelTwo"), tr("days"));
    m_backupNoteLabel = named<QLabel>(view, QStringLiteral("mBackupNoteLabel"));
    m_backupNoteLabel->setWordWrap(true);
    auto* daysRow = new QHBoxLayout;
    daysRow->addSpacing(22);
    daysRow->addWidget(m_backupLabelOne);
    daysRow->addWidget(m_backupDaysField);
    daysRow->addWidget(m_backupLabelTwo);
    daysRow->addStretch();

    m_syncDefaultMatrix = new SyncModeMatrix(QStringLiteral("mSyncDefaultMatrix"), view);

    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);
    column->addWidget(heading(view, tr("Automatic backup")));
    column->addWidget(m_autoBackupCheckmark);
    column->addLayout(daysRow);
    column->addWidget(m_backupNoteLabel);
    column->addSpacing(12);
    column->addWidget(heading(view, tr("When a mobile device synchronises")));
    column->addWidget(m_syncDefaultMatrix);
    column->addStretch();

    connect(m_autoBackupCheckmark, &QCheckBox::clicked, this, [this] {
        (void)SettingsScreenHooks::refuseMailedBackupWhileUnavailable(*m_autoBackupCheckmark);
        didChangeAutoBackupCheckState(m_autoBackupCheckmark);
    });
    connect(m_syncDefaultMatrix, &SyncModeMatrix::syncDefaultChanged, this, [this] { resetSyncSetting(); });
    return view;
}

QWidget* TKOptionsWindowController::buildFormatView()
{
    QWidget* view = pane(this, QStringLiteral("mFormatView"), kFormatHeight);

    m_fontNameField = named<QLabel>(view, QStringLiteral("mFontNameField"));
    m_fontNameField->setMinimumWidth(300);
    auto* selectFontButton = named<QPushButton>(view, QStringLiteral("selectFontButton"), tr("Select..."));
    m_rowColorWell = named<QPushButton>(view, QStringLiteral("mRowColorWell"));
    m_rowColorWell->setFixedSize(52, 24);
    m_rowColorWell->setAccessibleName(tr("Row colour"));

    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    grid->addWidget(heading(view, tr("List font")), 0, 0);
    grid->addWidget(m_fontNameField, 1, 0);
    grid->addWidget(selectFontButton, 1, 1);
    grid->addWidget(heading(view, tr("Row colour")), 2, 0);
    grid->addWidget(m_rowColorWell, 3, 0, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);

    connect(selectFontButton, &QPushButton::clicked, this, [this] { selectFont(); });
    connect(m_rowColorWell, &QPushButton::clicked, this, [this] { selectRowColor(); });
    return view;
}

QWidget* TKOptionsWindowController::buildShowColumnsView()
{
    QWidget* view = pane(this, QStringLiteral("mShowColumnsView"), kShowColumnsHeight);
    m_showColumnMatrix = new ShowColumnMatrix(view);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    column->addWidget(heading(view, tr("Columns shown in the list view")));
    column->addWidget(m_showColumnMatrix);
    column->addStretch();
    return view;
}

void TKOptionsWindowController::buildAccountPane()
{
    m_account = new SyncMethodChoice(SyncMethodScreen::optionsWindow(), this);
    QWidget* wifi = m_account->mSyncView();
    m_ipAddress = named<QLabel>(wifi, QStringLiteral("mipAddress"));
    m_syncModeMatrix = new SyncModeMatrix(QStringLiteral("mSyncModeMatrix"), wifi);
    auto* column = qobject_cast<QVBoxLayout*>(wifi->layout());
    if (!column)
        column = new QVBoxLayout(wifi);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_ipAddress);
    column->addWidget(m_syncModeMatrix);
    column->addStretch();
    connect(m_syncModeMatrix, &SyncModeMatrix::syncDefaultChanged, this, [this] { resetSyncSetting(); });
    connect(m_account, &SyncMethodChoice::accountViewResized, this, [this] { showAccountAgainIfSelected(); });
}

void TKOptionsWindowController::buildToolbar()
{
    struct Item {
        QString identifier;
        QString label; // what a person reads; the identifiers are stored names
        QStyle::StandardPixmap image;
        QWidget* view;
    };
    const Item items[] = {
        {kSecurityToolbarItemIdentifier, tr("Security"), QStyle::SP_MessageBoxWarning, m_securityView},
        {kUserInfoToolbarItemIdentifier, tr("Backup"), QStyle::SP_DialogSaveButton, m_userDataView},
        {kFormatToolbarItemIdentifier, tr("Format"), QStyle::SP_FileDialogContentsView, m_formatView},
        {kShowColumnsToolbarItemIdentifier, tr("Show Columns"), QStyle::SP_FileDialogDetailedView, m_showColumnsView},
        {kSyncToolbarItemIdentifier, tr("Account"), QStyle::SP_BrowserReload, mSyncWithCloudView()},
    };
    m_toolbarGroup = new QActionGroup(this);
    m_toolbarGroup->setExclusive(true);
    for (const Item& item : items) {
        if (!m_identifiers.contains(item.identifier)) {
            item.view->hide();
            continue;
        }
        QAction* action = m_toolBar->addAction(style()->standardIcon(item.image), item.label);
        action->setObjectName(item.identifier);
        action->setCheckable(true);
        // The tag is the index, which is also the pane's index in the view list and the stack.
        action->setData(static_cast<int>(m_toolBarViews.size()));
        m_toolbarGroup->addAction(action);
        m_toolBarViews.append(item.view);
        m_activeContentView->addWidget(item.view);
    }
    connect(m_toolbarGroup, &QActionGroup::triggered, this, [this](QAction* action) { toolBarItemClicked(action); });
}
