#include "app/TKResetDatabaseWindowController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kResetTitle = kProductAlertTitle;
const QString kStepTag = QStringLiteral("tag");
const QString kStepIdentifier = QStringLiteral("identifier");

QString finishTitle()
{
    return QObject::tr("Finish");
}

// The warning for each choice: [users row][archive or erase row].
const char* const kWarnings[2][2] = {
    {"Warning! The current user will be removed and its data will be archived. Continue?",
        "Warning! The current user will be removed and its data will be erased. Continue?"},
    {"Warning! All users will be removed and their data will be archived. Continue?",
        "Warning! All users will be removed and their data will be erased. Continue?"},
};

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont stepFont(bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

} // namespace

TKResetDatabaseWindowController::TKResetDatabaseWindowController(TessarinDataBaseWrapper& facade, QWidget* parent)
    : QDialog(parent)
    , m_facade(facade)
{
    setObjectName(QStringLiteral("ResetDatabaseWindowController"));
    setWindowTitle(tr("Reset Tessarin Dadi"));
    setMinimumSize(560, 320);

    auto* steps = new QWidget(this);
    steps->setObjectName(QStringLiteral("mStepsMatrix"));
    auto* stepsLayout = new QVBoxLayout(steps);
    stepsLayout->setContentsMargins(0, 0, 16, 0);
    const QStringList stepNames{tr("1. Choose"), tr("2. Reset"), tr("3. Finish")};
    for (int i = 0; i < stepNames.size(); ++i) {
        auto* cell = new QLabel(stepNames.at(i), steps);
        cell->setProperty(kStepTag.toUtf8().constData(), i + 1);
        cell->setFont(stepFont(false));
        stepsLayout->addWidget(cell);
        mStepsMatrix.append(cell);
    }
    stepsLayout->addStretch(1);

    mResetWizardTab = new QStackedWidget(this);
    mResetWizardTab->setObjectName(QStringLiteral("mResetWizardTab"));
    mResetWizardTab->addWidget(buildOptionsPage());
    mResetSuccessfullLabel = wrappedLabel(QString(), this);
    mResetSuccessfullLabel->setObjectName(QStringLiteral("mResetSuccessfullLabel"));
    mResetWizardTab->addWidget(
        buildMessagePage(QStringLiteral("2"), mResetSuccessfullLabel, tr("Press Finish to quit Tessarin Dadi.")));
    mResetWizardTab->addWidget(buildMessagePage(
        QStringLiteral("3"), nullptr, tr("The reset is complete. Press Finish to quit Tessarin Dadi.")));

    mUninstallsafariPluginButton = new QPushButton(tr("Uninstall Browser Plug-in"), this);
    mUninstallsafariPluginButton->setObjectName(QStringLiteral("mUninstallsafariPluginButton"));
    mUninstallsafariPluginButton->setEnabled(false);
    mBackButton = new QPushButton(tr("Back"), this);
    mBackButton->setObjectName(QStringLiteral("mBackButton"));
    mBackButton->setEnabled(false);
    mNextButton = new QPushButton(tr("Next"), this);
    mNextButton->setObjectName(QStringLiteral("mNextButton"));
    mNextButton->setDefault(true);
    mCancelButton = new QPushButton(tr("Cancel"), this);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    mCancelButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(mUninstallsafariPluginButton);
    buttons->addStretch(1);
    buttons->addWidget(mCancelButton);
    buttons->addWidget(mBackButton);
    buttons->addWidget(mNextButton);

    auto* body = new QHBoxLayout();
    body->addWidget(steps);
    body->addWidget(mResetWizardTab, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(mNextButton, &QPushButton::clicked, this, [this] { goNext(); });
    connect(mBackButton, &QPushButton::clicked, this, [this] { goBack(); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { finish(); });
    connect(mUninstallsafariPluginButton, &QPushButton::clicked, this, [this] { uninstallSafariPlugin(); });
    connect(mArchiveOrEraseSetting, &QButtonGroup::idClicked, this,
        [this](int) { archiveOrEraseMatrixSelectionDidChange(); });
    connect(mResetUserSetting, &QButtonGroup::idClicked, this, [this](int) { resetUserSettingMatrixDidChange(); });
    updateWarning();
}

QWidget* TKResetDatabaseWindowController::buildOptionsPage()
{
    auto* page = new QWidget(mResetWizardTab);
    page->setProperty(kStepIdentifier.toUtf8().constData(), QStringLiteral("1"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrappedLabel(
        tr("Reset removes data from this computer. Archived data is kept in folders beside the original ones; "
           "erased data is gone."),
        page));
    layout->addSpacing(8);

    mArchiveOrEraseSetting = new QButtonGroup(this);
    mArchiveOrEraseSetting->setObjectName(QStringLiteral("mArchiveOrEraseSetting"));
    mResetUserSetting = new QButtonGroup(this);
    mResetUserSetting->setObjectName(QStringLiteral("mResetUserSetting"));
    const struct {
        QButtonGroup* group;
        int row;
        QString title;
        const char* name;
    } choices[] = {
        {mArchiveOrEraseSetting, kArchiveRow, tr("Archive the data"), "archiveChoice"},
        {mArchiveOrEraseSetting, kEraseRow, tr("Erase the data"), "eraseChoice"},
        {mResetUserSetting, kCurrentUserRow, tr("Current user"), "currentUserChoice"},
        {mResetUserSetting, kAllUsersRow, tr("All users"), "allUsersChoice"},
    };
    auto* columns = new QHBoxLayout();
    QVBoxLayout* column = nullptr;
    for (const auto& choice : choices) {
        if (choice.row == 0) {
            column = new QVBoxLayout();
            columns->addLayout(column);
        }
        auto* button = new QRadioButton(choice.title, page);
        button->setObjectName(QLatin1String(choice.name));
        button->setChecked(choice.row == 0);
        choice.group->addButton(button, choice.row);
        column->addWidget(button);
    }
    columns->addStretch(1);
    layout->addLayout(columns);
    layout->addSpacing(12);
    mRestoreWarningLabel = wrappedLabel(QString(), page);
    mRestoreWarningLabel->setObjectName(QStringLiteral("mRestoreWarningLabel"));
    layout->addWidget(mRestoreWarningLabel);
    layout->addStretch(1);
    return page;
}

QWidget* TKResetDatabaseWindowController::buildMessagePage(
    const QString& identifier, QLabel* first, const QString& text)
{
    auto* page = new QWidget(mResetWizardTab);
    page->setProperty(kStepIdentifier.toUtf8().constData(), identifier);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (first != nullptr) {
        first->setParent(page);
        layout->addWidget(first);
    }
    layout->addWidget(wrappedLabel(text, page));
    layout->addStretch(1);
    return page;
}

void TKResetDatabaseWindowController::configureUI()
{
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (QFileInfo::exists(kOldPluginPath))
        mUninstallsafariPluginButton->setEnabled(true);
    updateMatrixSelection();
}

QString TKResetDatabaseWindowController::currentStep() const
{
    const QWidget* page = mResetWizardTab->currentWidget();
    return page == nullptr ? QString() : page->property(kStepIdentifier.toUtf8().constData()).toString();
}

int TKResetDatabaseWindowController::markedStep() const
{
    for (const QLabel* cell : mStepsMatrix) {
        if (cell->font().bold())
            return cell->property(kStepTag.toUtf8().constData()).toInt();
    }
    return 0;
}

void TKResetDatabaseWindowController::selectStep(int index)
{
    mResetWizardTab->setCurrentIndex(index);
    updateMatrixSelection();
}

void TKResetDatabaseWindowController::chooseArchiveOrErase(int row)
{
    if (QAbstractButton* button = mArchiveOrEraseSetting->button(row))
        button->setChecked(true);
    archiveOrEraseMatrixSelectionDidChange();
}

void TKResetDatabaseWindowController::chooseUsers(int row)
{
    if (QAbstractButton* button = mResetUserSetting->button(row))
        button->setChecked(true);
    resetUserSettingMatrixDidChange();
}

void TKResetDatabaseWindowController::updateMatrixSelection()
{
    const int tag = mResetWizardTab->currentIndex() + 1;
    for (QLabel* cell : mStepsMatrix)
        cell->setFont(stepFont(cell->property(kStepTag.toUtf8().constData()).toInt() == tag));
}

void TKResetDatabaseWindowController::archiveOrEraseMatrixSelectionDidChange()
{
    updateWarning();
}

void TKResetDatabaseWindowController::resetUserSettingMatrixDidChange()
{
    updateWarning();
}

void TKResetDatabaseWindowController::updateWarning()
{
    const int users = mResetUserSetting->checkedId() == kAllUsersRow ? 1 : 0;
    const int erase = mArchiveOrEraseSetting->checkedId() == kEraseRow ? 1 : 0;
    mRestoreWarningLabel->setText(tr(kWarnings[users][erase]));
}

void TKResetDatabaseWindowController::goNext()
{
    // While the old plug-in is installed its uninstaller comes first.
    mNextButton->setEnabled(!mUninstallsafariPluginButton->isEnabled());
    const QString step = currentStep();
    const bool allUsers = mResetUserSetting->checkedId() == kAllUsersRow;
    if (step == QLatin1String("1")) {
        if (mArchiveOrEraseSetting->checkedId() == kEraseRow) {
            const QString message = allUsers
                ? tr("This will erase the data for these users. If you need to recover the data, it will have to be "
                     "from another source, such as the handheld or a backup file. Are you sure you wish to continue?")
                : tr("This will erase the data for this user. If you need to recover the data, it will have to be "
                     "from another source, such as the handheld or a backup file. Are you sure you wish to continue?");
            if (TKRunAlertPanel(kResetTitle, message, tr("Continue"), tr("Cancel")) != kAlertDefaultReturn) {
                mNextButton->setEnabled(true);
                return;
            }
            reset(TessarinDataBaseWrapper::kResetDelete, allUsers, tr("You successfully erased the data for"));
        } else {
            reset(TessarinDataBaseWrapper::kResetMoveAside, allUsers, tr("You successfully archived the data for"));
        }
    } else if (step == QLatin1String("3")) {
        mNextButton->setEnabled(false);
        mBackButton->setEnabled(false);
        mCancelButton->setText(finishTitle());
        mCancelButton->setDefault(true);
    }
    updateMatrixSelection();
}

void TKResetDatabaseWindowController::reset(int mode, bool allUsers, const QString& sentence)
{
    m_userReset = allUsers ? kAllUsers : m_facade.getCurrentUser();
    const FacadeResult result = allUsers ? m_facade.resetAllUserData(mode) : m_facade.resetUserData(mode);
    if (result != FacadeResult::Success) {
        // Part of the data may be gone already: the wizard offers no second attempt on a changed set of users.
        mNextButton->setEnabled(false);
        mBackButton->setEnabled(false);
        TKRunAlertPanel(kResetTitle,
            mode == TessarinDataBaseWrapper::kResetDelete
                ? tr("Some of the data could not be erased. Check the data folders before you use Tessarin Dadi "
                     "again.")
                : tr("Some of the data could not be archived. Check the data folders before you use Tessarin Dadi "
                     "again."),
            tr("OK"));
        return;
    }
    showResetDone(sentence);
}

void TKResetDatabaseWindowController::showResetDone(const QString& sentence)
{
    mResetSuccessfullLabel->setText(QStringLiteral("%1 %2.").arg(sentence, m_userReset));
    mNextButton->setEnabled(false);
    mBackButton->setEnabled(false);
    mCancelButton->setText(finishTitle());
    // Finish is the only way on: Return takes it, not the disabled Next.
    mCancelButton->setDefault(true);
    mResetWizardTab->setCurrentIndex(1);
}

void TKResetDatabaseWindowController::goBack()
{
    mResetWizardTab->setCurrentIndex(std::max(0, mResetWizardTab->currentIndex() - 1));
    mBackButton->setEnabled(currentStep() != QLatin1String("1"));
    updateMatrixSelection();
    mNextButton->setEnabled(true);
}

void TKResetDatabaseWindowController::finish()
{
    if (mCancelButton->text() == finishTitle())
        accept();
    else
        reject();
}

void TKResetDatabaseWindowController::uninstallSafariPlugin()
{
    // There is no uninstaller to launch on this system; the wizard still moves on as after one.
    mBackButton->setEnabled(true);
    mNextButton->setVisible(true);
    mNextButton->setEnabled(true);
    mUninstallsafariPluginButton->setEnabled(false);
}
