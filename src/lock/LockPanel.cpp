#include "lock/LockPanel.h"

#include "lock/LockPanelRules.h"
#include "lock/SignInWait.h"
#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"
#include "widgets/RevealablePasswordField.h"
#include "widgets/TSNUtility.h"
#include "widgets/TabPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 340;
constexpr int kKeyboardTab = 0;
constexpr int kPatternTab = 1;

// A fingerprint: nested arcs around one centre, open at the bottom, drawn in the button text colour.
QIcon fingerprintIcon(const QColor& colour)
{
    QPixmap picture(28, 28);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(14, 15);
    for (int ring = 1; ring <= 4; ++ring) {
        const qreal radius = 3.0 * ring;
        const int span = 200 + 10 * (ring % 2); // slightly uneven ends, as ridges are
        painter.drawArc(
            QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), (90 - span / 2) * 16, span * 16);
    }
    painter.drawLine(centre, centre + QPointF(0, 8));
    painter.end();
    return QIcon(picture);
}

// A button that never takes Return from the fields: the fields' own Return is the one sign-in.
QPushButton* plainButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

LockPanel::LockPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_userPopup(new QComboBox(this))
    , m_keyboardHalf(plainButton(tr("Keyboard"), QStringLiteral("_lockPnlTextSegmentButton"), this))
    , m_patternHalf(plainButton(tr("Pattern"), QStringLiteral("_lockPnlPatternSegmentButton"), this))
    , m_switch(new QButtonGroup(this))
    , m_tabs(new QTabWidget(this))
    , m_fields(new RevealablePasswordField(QStringLiteral("mPasswordField"), QStringLiteral("mPasswordBgTextfield")))
    , m_attemptsLabel(new QLabel(this))
    , m_signIn(plainButton(LockPanelRules::signInButtonTitle(0), QStringLiteral("mLackPanelOKButton"), this))
    , m_touchID(new QToolButton(this))
    , m_hint(plainButton(tr("Hint"), QStringLiteral("mLockPanelHintButton"), this))
    , m_quit(plainButton(tr("Quit"), QStringLiteral("mLockPanelQuitButton"), this))
    , m_wait(std::make_unique<SignInWait>(
          *m_signIn, [this](bool enabled) { setInputEnabled(enabled); }, [this] { focusPasswordField(); }))
{
    setObjectName(QStringLiteral("mLockPanel"));
    setWindowTitle(tr("Tessarin Dadi"));
    setFixedWidth(kPanelWidth);

    auto* title = new QLabel(tr("Tessarin Dadi"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setAlignment(Qt::AlignCenter);
    if (const auto font = TSNUtility::fontFromBundle(QStringLiteral("opensans-regular-webfont"), 22))
        title->setFont(*font);

    m_userPopup->setObjectName(QStringLiteral("mUserPopupButton"));
    // Only the person's choice: filling or selecting from code says nothing.
    connect(m_userPopup, &QComboBox::textActivated, this, &LockPanel::userChanged);

    m_tabs->setObjectName(QStringLiteral("mLockPanelTabView"));
    showTabPagesWithoutBar(*m_tabs); // the switch chooses the tab
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(buildPasswordPage(), tr("Password"));

    m_attemptsLabel->setObjectName(QStringLiteral("mAttemptsLabel"));
    m_attemptsLabel->setAlignment(Qt::AlignCenter);
    // The label keeps its room while hidden, so the panel does not grow when it appears.
    QSizePolicy keepRoom = m_attemptsLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_attemptsLabel->setSizePolicy(keepRoom);
    m_attemptsLabel->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(10);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(27, 0, 27, 0);
    top->setSpacing(10);
    top->addWidget(title);
    top->addWidget(m_userPopup);
    top->addWidget(buildSwitch());
    top->addWidget(m_tabs);
    top->addWidget(m_attemptsLabel);
    top->addWidget(buildFooter());
    column->addLayout(top);
    column->addWidget(buildButtonBar());

    lockPanelPattern(UnlockMethod::Keyboard);
}

LockPanel::~LockPanel() = default;

QWidget* LockPanel::buildSwitch()
{
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QPushButton* half : {m_keyboardHalf, m_patternHalf}) {
        half->setCheckable(true);
        half->setFocusPolicy(Qt::TabFocus);
        m_switch->addButton(half);
        row->addWidget(half);
    }
    m_switch->setExclusive(true);
    connect(m_keyboardHalf, &QPushButton::clicked, this, [this] { lockPanelPattern(UnlockMethod::Keyboard); });
    connect(m_patternHalf, &QPushButton::clicked, this, [this] { lockPanelPattern(UnlockMethod::Pattern); });
    return holder;
}

QWidget* LockPanel::buildPasswordPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 10, 0, 10);
    column->addWidget(new QLabel(tr("Master password"), page));
    m_fields->setParent(page);
    m_fields->setPlaceholderText(tr("Password"));
    m_fields->revealCheckBox()->setObjectName(QStringLiteral("showPasswordCheckBox"));
    m_fields->revealCheckBox()->setText(tr("Show password"));
    column->addWidget(m_fields);
    column->addWidget(m_fields->revealCheckBox());
    return page;
}

QWidget* LockPanel::buildFooter()
{
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_hint);
    row->addStretch(1);
    row->addWidget(m_quit);
    connect(m_hint, &QPushButton::clicked, this, &LockPanel::hintRequested);
    connect(m_quit, &QPushButton::clicked, this, &LockPanel::reject);
    return holder;
}

QWidget* LockPanel::buildButtonBar()
{
    // The two buttons keep fixed frames (LockPanelRules) rather than a layout's.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("buttonBar"));
    bar->setFixedSize(kPanelWidth, LockPanelRules::kButtonBarHeight);
    m_signIn->setParent(bar);
    m_touchID->setParent(bar);
    m_touchID->setObjectName(QStringLiteral("mLackPanelTouchIDButton"));
    m_touchID->setIcon(fingerprintIcon(palette().color(QPalette::ButtonText)));
    m_touchID->setIconSize(QSize(28, 28));
    m_touchID->setToolTip(tr("Sign in with your fingerprint"));
    m_touchID->setAccessibleName(tr("Touch ID"));
    m_touchID->setGeometry(LockPanelRules::biometricButtonFrame());
    connect(m_signIn, &QPushButton::clicked, this, &LockPanel::signInRequested);
    // Return signs in from the field, the Show box or the pattern, while signing in may be asked.
    m_signIn->setDefault(true);
    connect(m_touchID, &QToolButton::clicked, this, &LockPanel::touchIDRequested);
    setTouchIDButtonShown(false);
    return bar;
}

void LockPanel::initializePasswordPanel(const QStringList& users, const QString& selected)
{
    const QSignalBlocker quiet(m_userPopup);
    m_userPopup->clear();
    m_userPopup->addItems(users);
    int index = m_userPopup->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        m_userPopup->addItem(selected);
        index = m_userPopup->count() - 1;
    }
    m_userPopup->setCurrentIndex(index);
}

QString LockPanel::selectedUserTitle() const
{
    return m_userPopup->currentText();
}

void LockPanel::setUserPopupEnabled(bool enabled)
{
    m_userPopupAllowed = enabled;
    m_userPopup->setEnabled(enabled && !isWaiting());
}

void LockPanel::addPatternTab(TSNPatternViewController& controller)
{
    if (m_patternView)
        return;
    m_patternView = controller.view();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_patternView, 0, Qt::AlignCenter);
    m_tabs->insertTab(kPatternTab, page, tr("Pattern"));
    m_patternView->setMDisable(isWaiting());
    if (isPatternHalfSelected())
        lockPanelPattern(UnlockMethod::Pattern);
}

void LockPanel::fitToShownPage()
{
    // The tab widget would keep the height of its tallest page; the panel is as tall as the page it shows, so the
    // short password page leaves no empty band above and below it.
    if (QWidget* page = m_tabs->currentWidget())
        m_tabs->setFixedHeight(page->sizeHint().height());
    layout()->activate();
    setFixedHeight(sizeHint().height());
}

TSNPatternView* LockPanel::patternView() const
{
    return m_patternView;
}

void LockPanel::lockPanelPattern(UnlockMethod method)
{
    const bool pattern = method == UnlockMethod::Pattern;
    m_patternHalf->setChecked(pattern);
    m_keyboardHalf->setChecked(!pattern);
    if (pattern) {
        if (m_tabs->count() > kPatternTab)
            m_tabs->setCurrentIndex(kPatternTab);
        fitToShownPage();
        if (m_patternView)
            m_patternView->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_tabs->setCurrentIndex(kKeyboardTab);
    fitToShownPage();
    m_fields->clear();
    m_fields->selectAllAndFocus();
}

bool LockPanel::isPatternHalfSelected() const
{
    return m_patternHalf->isChecked();
}

QString LockPanel::password() const
{
    return m_fields->text();
}

void LockPanel::setPasswordText(const QString& text)
{
    m_fields->setText(text);
}

void LockPanel::clearPassword()
{
    m_fields->clear();
}

void LockPanel::focusPasswordField()
{
    if (!isPatternHalfSelected() && m_fields->isEnabled())
        m_fields->selectAllAndFocus();
}

void LockPanel::done(int result)
{
    clearPassword();
    QDialog::done(result);
}

void LockPanel::showAttemptsLabel(const QString& text)
{
    m_attemptsLabel->setText(text);
    m_attemptsLabel->show();
}

void LockPanel::hideAttemptsLabel()
{
    // The label keeps its room while hidden, so the panel does not grow when it appears.
    QSizePolicy keepRoom = m_attemptsLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_attemptsLabel->setSizePolicy(keepRoom);
    m_attemptsLabel->hide();
}

void LockPanel::setInputEnabled(bool enabled)
{
    m_signIn->setEnabled(enabled && !m_blocked);
    m_touchID->setEnabled(enabled && !m_blocked);
    m_fields->setEnabled(enabled);
    m_userPopup->setEnabled(enabled && m_userPopupAllowed);
    if (m_patternView)
        m_patternView->setMDisable(!enabled);
}

void LockPanel::beginWait()
{
    m_wait->begin();
}

void LockPanel::showSecondsLeft(int secondsLeft)
{
    m_wait->showSecondsLeft(secondsLeft);
}

bool LockPanel::isWaiting() const
{
    return m_wait->isWaiting();
}

void LockPanel::blockSignIn()
{
    m_blocked = true;
    m_signIn->setEnabled(false);
    m_touchID->setEnabled(false);
}

void LockPanel::setTouchIDButtonShown(bool shown)
{
    m_signIn->setGeometry(LockPanelRules::signInButtonFrame(shown));
    m_touchID->setVisible(shown);
}

void LockPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
