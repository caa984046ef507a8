#include "lock/CloudSignInPanel.h"

#include "lock/LockPanelRules.h"
#include "lock/SignInWait.h"
#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"
#include "widgets/RevealablePasswordField.h"
#include "widgets/TabPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSignInPanelWidth = 340;

QPushButton* signInPanelButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CloudSignInPanel::CloudSignInPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_userPopup(new QComboBox(this))
    , m_emailLabel(new QLabel(this))
    , m_segment(new QWidget(this))
    , m_textHalf(signInPanelButton(tr("Keyboard"), QStringLiteral("_initialSetPwdTextSegmentButton"), m_segment))
    , m_patternHalf(signInPanelButton(tr("Pattern"), QStringLiteral("_initialSetPwdPatternSegmentButton"), m_segment))
    , m_halves(new QButtonGroup(this))
    , m_tabs(new QTabWidget(this))
    , m_fields(new RevealablePasswordField(QStringLiteral("mInitialSetPwdLockPanelPasswordField"),
          QStringLiteral("mInitialSetPwdLockPanelPasswordBgField")))
    , m_attemptsLabel(new QLabel(this))
    , m_sampleRecords(new QCheckBox(tr("Add sample records"), this))
    , m_signIn(signInPanelButton(
          LockPanelRules::signInButtonTitle(0), QStringLiteral("mInitialSetPwdLockPanelOkButton"), this))
    , m_quit(signInPanelButton(tr("Quit"), QStringLiteral("initialSetPwdLockPanelQuitButton"), this))
    , m_wait(std::make_unique<SignInWait>(
          *m_signIn, [this](bool enabled) { setEntryEnabled(enabled); },
          [this] {
              if (!isPatternShown() && m_fields->isEnabled())
                  m_fields->selectAllAndFocus();
          }))
{
    setObjectName(QStringLiteral("mInitialSetPwdLockPanel"));
    setWindowTitle(tr("Sign In"));
    setFixedWidth(kSignInPanelWidth);

    auto* intro = new QLabel(
        tr("Your account exists on the cloud. Sign in with your cloud password; it becomes the master password of "
           "this computer's database."),
        this);
    intro->setWordWrap(true);

    m_userPopup->setObjectName(QStringLiteral("mInitialSetPwdPopUpButton"));
    m_emailLabel->setObjectName(QStringLiteral("_initialSetPwdEmailLabel"));
    m_emailLabel->setAlignment(Qt::AlignCenter);
    // The pop-up above already names the account: the label keeps its text for the panels that share it, unseen.
    m_emailLabel->hide();

    m_segment->setObjectName(QStringLiteral("_initialSetPwdTypeSegment"));
    auto* segmentRow = new QHBoxLayout(m_segment);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    for (QPushButton* half : {m_textHalf, m_patternHalf}) {
        half->setCheckable(true);
        m_halves->addButton(half);
        segmentRow->addWidget(half);
        connect(half, &QPushButton::clicked, this, [this, half] { Q_EMIT entryKindRequested(half); });
    }
    m_halves->setExclusive(true);

    m_tabs->setObjectName(QStringLiteral("mInitialSetPwdLockPanelTabView"));
    showTabPagesWithoutBar(*m_tabs); // the segment chooses the tab
    m_tabs->setDocumentMode(true);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 10, 0, 10);
    pageColumn->addWidget(new QLabel(tr("Cloud password"), page));
    m_fields->setParent(page);
    m_fields->setPlaceholderText(tr("Password"));
    m_fields->revealCheckBox()->setText(tr("Show password"));
    pageColumn->addWidget(m_fields);
    pageColumn->addWidget(m_fields->revealCheckBox());
    pageColumn->addStretch(1);
    m_tabs->addTab(page, tr("Password"));
    connect(m_fields, &RevealablePasswordField::returnPressed, this, [this] {
        if (m_signIn->isEnabled())
            Q_EMIT signInRequested();
    });

    m_attemptsLabel->setObjectName(QStringLiteral("mNumberOfAttemptsInCloudLoginWindow"));
    m_attemptsLabel->setAlignment(Qt::AlignCenter);
    // The label keeps its room while hidden, so the panel does not grow when it appears.
    QSizePolicy keepRoom = m_attemptsLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_attemptsLabel->setSizePolicy(keepRoom);

    m_sampleRecords->setObjectName(QStringLiteral("mSampleRecordsButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_quit);
    buttons->addStretch(1);
    buttons->addWidget(m_signIn);

    auto* column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addWidget(m_userPopup);
    column->addWidget(m_emailLabel);
    column->addWidget(m_segment);
    column->addWidget(m_tabs, 1);
    column->addWidget(m_attemptsLabel);
    column->addWidget(m_sampleRecords);
    column->addLayout(buttons);

    connect(m_signIn, &QPushButton::clicked, this, &CloudSignInPanel::signInRequested);
    connect(m_quit, &QPushButton::clicked, this, &CloudSignInPanel::quitRequested);
    resetControls();
    showEntryKind(false);
}

CloudSignInPanel::~CloudSignInPanel() = default;

void CloudSignInPanel::addPatternTab(TSNPatternViewController& controller)
{
    if (m_tabs->count() > kPatternTab)
        return;
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->addWidget(controller.view(), 0, Qt::AlignCenter);
    m_tabs->addTab(page, tr("Pattern"));
    showEntryKind(isPatternShown());
}

void CloudSignInPanel::showEntryKind(bool pattern)
{
    const int tab = pattern && m_tabs->count() > kPatternTab ? kPatternTab : kTextTab;
    for (int i = 0; i < m_tabs->count(); ++i) {
        const auto policy = i == tab ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_tabs->widget(i)->setSizePolicy(policy, policy);
    }
    m_tabs->setCurrentIndex(tab);
    m_textHalf->setChecked(tab == kTextTab);
    m_patternHalf->setChecked(tab == kPatternTab);
    layout()->activate();
    adjustSize();
}

bool CloudSignInPanel::isPatternShown() const
{
    return m_tabs->currentIndex() == kPatternTab;
}

void CloudSignInPanel::resetControls()
{
    m_wait->forget();
    m_blocked = false;
    m_signIn->setText(LockPanelRules::signInButtonTitle(0));
    setEntryEnabled(true);
    m_segment->setEnabled(true);
    m_textHalf->setEnabled(true);
    m_patternHalf->setEnabled(true);
    if (m_tabs->count() > kPatternTab)
        m_tabs->widget(kPatternTab)->setEnabled(true);
    hideAttemptsLabel();
}

void CloudSignInPanel::showAttemptsLabel(const QString& text)
{
    m_attemptsLabel->setText(text);
    m_attemptsLabel->show();
}

void CloudSignInPanel::hideAttemptsLabel()
{
    m_attemptsLabel->hide();
}

void CloudSignInPanel::setEntryEnabled(bool enabled)
{
    m_signIn->setEnabled(enabled && !m_blocked);
    m_fields->setEnabled(enabled && !m_blocked);
}

void CloudSignInPanel::beginWait()
{
    m_wait->begin();
}

void CloudSignInPanel::showSecondsLeft(int secondsLeft)
{
    m_wait->showSecondsLeft(secondsLeft);
}

bool CloudSignInPanel::isWaiting() const
{
    return m_wait->isWaiting();
}

void CloudSignInPanel::blockSignIn()
{
    m_blocked = true;
    setEntryEnabled(false);
    m_segment->setEnabled(false);
    m_textHalf->setEnabled(false);
    m_patternHalf->setEnabled(false);
    if (m_tabs->count() > kPatternTab)
        m_tabs->widget(kPatternTab)->setEnabled(false);
}

void CloudSignInPanel::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Q_EMIT quitRequested();
}

void CloudSignInPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT quitRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}
