#include "lock/TSNPatternSetPasswordWindowController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/MasterPasswordRule.h"
#include "lock/PatternSetPasswordDelegate.h"
#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/Scheduler.h"
#include "widgets/Bundle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kOldStep = 1;
constexpr int kNewStep = 2;
constexpr int kConfirmStep = 3;
constexpr int kHelpTag = 1;
constexpr int kHelpOKTag = 2;
// The value of visibleWindow while the set-pattern window is up.
constexpr int kPatternWindowVisible = 4;

// The next help picture, for the whole process: a new help run continues where the last one stopped.
int g_nextHelpPicture = 1;

QString drawOldPatternText()
{
    return TSNPatternSetPasswordWindowController::tr("Draw the old pattern and tap continue");
}

QString drawUnlockPatternText()
{
    return TSNPatternSetPasswordWindowController::tr("Draw an unlock pattern");
}

QString drawAgainText()
{
    return TSNPatternSetPasswordWindowController::tr("Draw the pattern again to confirm");
}

// An empty text counts as none.
std::optional<QString> given(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

TSNPatternSetPasswordWindowController::TSNPatternSetPasswordWindowController(
    TessarinDataBaseWrapper& facade, TKUserDefaults& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_facade(facade)
    , m_store(store)
    , m_status(new QLabel(this))
    , m_oldLabel(new QLabel(tr("Old password:"), this))
    , m_oldField(new QLineEdit(this))
    , m_stage(new QWidget(this))
    , m_customView(new TSNCustomPatternView(m_stage))
    , m_continue(new QPushButton(tr("Continue"), this))
    , m_retry(new QPushButton(tr("Retry"), this))
    , m_help(new QPushButton(tr("Help"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_grid(new TSNPatternViewController(this))
{
    setObjectName(QStringLiteral("PatternSetPasswordWindow"));
    setWindowTitle(tr("Set Unlock Pattern"));

    m_status->setObjectName(QStringLiteral("mPatternDrawStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_oldLabel->setObjectName(QStringLiteral("mOldPasswordLabel"));
    m_oldField->setObjectName(QStringLiteral("mOldPasswordTextField"));
    m_oldField->setEchoMode(QLineEdit::Password);
    m_oldField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_customView->setObjectName(QStringLiteral("mCustomView"));
    m_continue->setObjectName(QStringLiteral("mContinueButton"));
    m_retry->setObjectName(QStringLiteral("mRetryButton"));
    m_help->setObjectName(QStringLiteral("mHelpButton"));
    m_cancel->setObjectName(QStringLiteral("mCancelButton"));
    m_help->setProperty("tag", kHelpTag);
    for (QPushButton* button : {m_continue, m_retry, m_help, m_cancel})
        button->setAutoDefault(false);
    // Return goes on, as the Continue (later Confirm) button does.
    m_continue->setDefault(true);

    // The grid and the help pictures share one place of the pictures' size.
    m_stage->setFixedSize(kHelpPictureWidth, kHelpPictureHeight);
    auto* stageLayout = new QGridLayout(m_stage);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    stageLayout->addWidget(m_customView, 0, 0);
    auto* gridLayout = new QVBoxLayout(m_customView);
    gridLayout->addWidget(m_grid->view(), 0, Qt::AlignCenter);
    m_grid->setRecorder(this);

    auto* oldRow = new QHBoxLayout;
    oldRow->addWidget(m_oldLabel);
    oldRow->addWidget(m_oldField, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_continue);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_status);
    column->addLayout(oldRow);
    column->addWidget(m_stage, 1, Qt::AlignCenter);
    column->addLayout(buttons);

    connect(m_continue, &QPushButton::clicked, this, &TSNPatternSetPasswordWindowController::didPressContinue);
    connect(m_retry, &QPushButton::clicked, this, &TSNPatternSetPasswordWindowController::didPressRetry);
    connect(m_cancel, &QPushButton::clicked, this, &TSNPatternSetPasswordWindowController::didPressCanel);
    connect(m_help, &QPushButton::clicked, this, &TSNPatternSetPasswordWindowController::didPressHelp);
}

TSNPatternSetPasswordWindowController::~TSNPatternSetPasswordWindowController()
{
    if (m_helpTimer != 0)
        Scheduler::instance().cancel(m_helpTimer);
}

int TSNPatternSetPasswordWindowController::nextHelpPicture()
{
    return g_nextHelpPicture;
}

int TSNPatternSetPasswordWindowController::step() const
{
    return m_continue->property("tag").toInt();
}

void TSNPatternSetPasswordWindowController::setStep(int step)
{
    m_continue->setProperty("tag", step);
}

void TSNPatternSetPasswordWindowController::configureUI()
{
    stopHelp();
    m_current.clear();
    m_old.reset();
    m_new.reset();
    m_confirm.reset();
    m_oldField->setText(QString()); // also forgets the undo history
    m_grid->view()->makeTheGreen();
    m_continue->setText(tr("Continue"));

    const QString user = m_facade.getDefaultUser();
    m_isPasswordSet = m_facade.isPasswordEnableForUser(user, nullptr);
    if (m_isPasswordSet) {
        updatePatternDrawStatusLabelTo(drawOldPatternText());
        setStep(kOldStep);
        // A password that was drawn must be drawn again; a typed one may be typed.
        const bool typed = !m_facade.passwordTypePatternForUser(user);
        m_oldLabel->setVisible(typed);
        m_oldField->setVisible(typed);
    } else {
        updatePatternDrawStatusLabelTo(drawUnlockPatternText());
        setStep(kNewStep);
        m_oldLabel->hide();
        m_oldField->hide();
    }
    focusGrid();
}

void TSNPatternSetPasswordWindowController::setCurrentPatternString(const QString& pattern)
{
    m_current = pattern;
}

void TSNPatternSetPasswordWindowController::updatePatternDrawStatusLabelTo(const QString& text)
{
    m_status->setText(text);
}

void TSNPatternSetPasswordWindowController::focusGrid()
{
    m_grid->makeViewGreen();
}

void TSNPatternSetPasswordWindowController::alert(const QString& message)
{
    TKRunAlertPanel(MasterPasswordRule::alertTitle(), message, tr("OK"));
}

bool TSNPatternSetPasswordWindowController::oldPasswordAccepted() const
{
    const QString user = m_facade.getDefaultUser();
    if (!m_facade.isPasswordEnableForUser(user, nullptr))
        return true;
    return m_old && m_facade.validatePasswordForUser(user, *m_old, nullptr);
}

void TSNPatternSetPasswordWindowController::refuseOldPassword()
{
    alert(MasterPasswordRule::oldPasswordIncorrectMessage());
    updatePatternDrawStatusLabelTo(drawUnlockPatternText());
    focusGrid();
    m_continue->setText(tr("Continue"));
    setStep(kOldStep);
    m_old.reset();
}

void TSNPatternSetPasswordWindowController::didPressContinue()
{
    switch (step()) {
    case kOldStep: {
        m_old.reset();
        if (!m_current.isEmpty())
            m_old = m_current;
        if (m_oldField->text().size() > 1)
            m_old = m_oldField->text(); // a typed password wins over a drawn one
        m_current.clear();
        if (!oldPasswordAccepted()) {
            refuseOldPassword();
            return;
        }
        focusGrid();
        m_continue->setText(tr("Continue"));
        updatePatternDrawStatusLabelTo(drawUnlockPatternText());
        setStep(kNewStep);
        return;
    }
    case kNewStep:
        focusGrid();
        m_continue->setText(tr("Confirm"));
        updatePatternDrawStatusLabelTo(drawAgainText());
        m_new = m_current;
        m_current.clear();
        setStep(kConfirmStep);
        return;
    case kConfirmStep:
        m_confirm = m_current;
        m_current.clear();
        setStep(kOldStep);
        if (m_isStartUp && m_confirm->isEmpty()) {
            alert(MasterPasswordRule::refusalMessage());
            return;
        }
        setPassword();
        return;
    default:
        return;
    }
}

void TSNPatternSetPasswordWindowController::didPressRetry()
{
    focusGrid();
    m_grid->view()->makeTheGreen();
    m_current.clear();
    switch (step()) {
    case kOldStep:
        m_old.reset();
        m_new.reset();
        m_confirm.reset();
        break;
    case kNewStep:
        m_new.reset();
        m_confirm.reset();
        break;
    case kConfirmStep:
        m_confirm.reset();
        break;
    default:
        break;
    }
}

void TSNPatternSetPasswordWindowController::didPressCanel()
{
    stopHelp();
    accept(); // the stop response: the panel below stays
}

void TSNPatternSetPasswordWindowController::setPassword()
{
    if (!m_delegate)
        return;
    const QString user = m_facade.getDefaultUser();
    const std::optional<QString> newPattern = given(m_new);
    const std::optional<QString> confirmPattern = given(m_confirm);
    if (m_facade.isPasswordEnableForUser(user, nullptr)
        && (!m_old || !m_facade.validatePasswordForUser(user, *m_old, nullptr))) {
        refuseOldPassword();
        return;
    }
    if (!newPattern && !confirmPattern) {
        alert(tr("Please enter the password."));
        return;
    }
    if (newPattern != confirmPattern) {
        alert(MasterPasswordRule::mismatchMessage());
        focusGrid();
        m_continue->setText(tr("Confirm"));
        setStep(kConfirmStep); // the next Continue takes a new confirmation against the kept new pattern
        return;
    }
    if (!m_delegate->isValidPassword(*newPattern, false)) {
        alert(MasterPasswordRule::refusalMessage());
        return;
    }

    if (!m_store.objectForKey(kDatabaseUpdated).isValid()) {
        // First-run set-up: the first-run panel's OK sets the password. Only when it did is the set-up done; a
        // refusal leaves this window up with the OK's own message.
        m_delegate->setStringForNEwPassword(*newPattern, *confirmPattern);
        if (!m_delegate->startupPasswordPanelOK())
            return;
        (void)m_facade.setPasswordTypePattern(true, user); // stores the flag only; cannot fail
        dismissModalWindow();
        return;
    }

    const QString shownUser = m_delegate->selectedUserTitleInLoackPanel();
    if (!m_delegate->doesUserExistOnCloudServerForEmailID(shownUser)) {
        // The old password, if any, has been checked above, so a local user may change it here.
        if (m_delegate->registerUserInServerForSyncMode2and3WithSyncMethod(
                m_delegate->userCloudSyncStatus(), shownUser, *newPattern))
            storePatternAndDismiss(user, *newPattern);
        return;
    }
    if (!m_delegate->isNetworkAvalable()) {
        dismissModalWindow();
        return;
    }
    m_delegate->setVisibleWindow(kPatternWindowVisible);
    setPatternPassword(shownUser);
}

void TSNPatternSetPasswordWindowController::storePatternAndDismiss(const QString& user, const QString& pattern)
{
    if (m_facade.setPassword(pattern, QString(), false) != FacadeResult::Success) {
        alert(MasterPasswordRule::notStoredMessage());
        return;
    }
    (void)m_facade.setPasswordTypePattern(true, user); // stores the flag only; cannot fail
    dismissModalWindow();
}

void TSNPatternSetPasswordWindowController::setPatternPassword(const QString& user)
{
    const int method = m_delegate->userCloudSyncStatus();
    if (method < 1 || method > 3)
        return;
    const QString newPattern = m_new.value_or(QString());
    if (m_isStartUp && !m_old) {
        (void)m_delegate->registerUserInServerForSyncMode2and3WithSyncMethod(method, user, newPattern);
    } else if (method == 1) {
        (void)m_delegate->updatePasswordToServer(
            {{QStringLiteral("currentPassword"), *m_old}, {QStringLiteral("newPassword"), newPattern}});
    } else {
        (void)m_delegate->changePasswordInWhenCloudSyncIsDisabled(
            {{QStringLiteral("userName"), user}, {QStringLiteral("syncMethod"), QString::number(method)},
                {QStringLiteral("currentPassword"), m_old.value_or(QString())},
                {QStringLiteral("newPassword"), newPattern}});
        m_delegate->showProgressWindowWithWindow(this);
    }
    // The account carries the change out; the password is a pattern from now on.
    (void)m_facade.setPasswordTypePattern(true, m_facade.getDefaultUser());
}

void TSNPatternSetPasswordWindowController::dismissModalWindow()
{
    stopHelp();
    reject(); // the abort response: the application closes the panel below
    m_store.setValue(true, kDatabaseUpdated);
    (void)m_store.synchronize(); // a failed write keeps the flag in memory; the next save retries
    if (m_delegate)
        m_delegate->orderOutPasswordPanel();
}

void TSNPatternSetPasswordWindowController::didPressHelp()
{
    if (m_help->property("tag").toInt() == kHelpTag) {
        m_help->setProperty("tag", kHelpOKTag);
        m_help->setText(tr("OK"));
        for (QPushButton* button : {m_cancel, m_continue, m_retry})
            button->hide();
        // Also while this window runs modally.
        m_helpTimer = Scheduler::instance().callRepeating(
            kHelpIntervalMs, [this] { showNextHelpPicture(); }, Scheduler::Mode::Modal);
        return;
    }
    stopHelp();
}

void TSNPatternSetPasswordWindowController::showNextHelpPicture()
{
    if (m_customView->isVisible())
        m_customView->hide();
    const QString name = QStringLiteral("pattern-help%1.png").arg(g_nextHelpPicture);
    auto* picture = new QLabel(m_stage);
    picture->setObjectName(QStringLiteral("mCurrentHelpImageView"));
    picture->setFixedSize(kHelpPictureWidth, kHelpPictureHeight);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(Bundle::imageNamed(name)));
    static_cast<QGridLayout*>(m_stage->layout())->addWidget(picture, 0, 0);
    picture->show();
    delete m_helpImageView;
    m_helpImageView = picture;
    m_shownHelpPicture = name;
    g_nextHelpPicture = g_nextHelpPicture % kHelpPictureCount + 1;
}

void TSNPatternSetPasswordWindowController::stopHelp()
{
    if (m_helpTimer != 0) {
        Scheduler::instance().cancel(m_helpTimer);
        m_helpTimer = 0;
    }
    delete m_helpImageView;
    m_shownHelpPicture.clear();
    m_help->setProperty("tag", kHelpTag);
    m_help->setText(tr("Help"));
    for (QPushButton* button : {m_cancel, m_continue, m_retry})
        button->show();
    m_customView->show();
}
