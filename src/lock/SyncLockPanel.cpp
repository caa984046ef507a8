#include "lock/SyncLockPanel.h"

#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"
#include "widgets/TabPages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSyncPanelWidth = 340;

} // namespace

SyncLockPanel::SyncLockPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_tabs(new QTabWidget(this))
    , m_password(new QLineEdit(this))
    , m_switch(new QPushButton(tr("Pattern"), this))
    , m_ok(new QPushButton(tr("OK"), this))
    , m_quit(new QPushButton(tr("Quit"), this))
{
    setObjectName(QStringLiteral("mSyncLockPanel"));
    setWindowTitle(tr("Synchronisation Password"));
    setFixedWidth(kSyncPanelWidth);

    auto* intro = new QLabel(tr("The database you synchronise with is protected. Enter its password."), this);
    intro->setWordWrap(true);

    m_tabs->setObjectName(QStringLiteral("mSyncLockPanelTabView"));
    showTabPagesWithoutBar(*m_tabs); // the switch button chooses the tab
    m_tabs->setDocumentMode(true);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(new QLabel(tr("Password:"), page));
    m_password->setParent(page);
    m_password->setObjectName(QStringLiteral("mSyncPasswordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    pageColumn->addWidget(m_password);
    pageColumn->addStretch(1);
    m_tabs->addTab(page, tr("Keyboard"));

    m_switch->setObjectName(QStringLiteral("mSyncLockPanelPatternButton"));
    m_switch->setProperty("tag", kSwitchToPatternTag);
    m_ok->setObjectName(QStringLiteral("syncLockPanelOKButton"));
    m_quit->setObjectName(QStringLiteral("syncLockPanelQuitButton"));
    // Return is OK wherever the focus is, once: OK is the default and no other button takes it.
    for (QPushButton* button : {m_switch, m_ok, m_quit})
        button->setAutoDefault(false);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_switch);
    buttons->addStretch(1);
    buttons->addWidget(m_quit);
    buttons->addWidget(m_ok);

    auto* column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addWidget(m_tabs, 1);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &SyncLockPanel::okRequested);
    connect(m_quit, &QPushButton::clicked, this, &SyncLockPanel::quitRequested);
    connect(m_switch, &QPushButton::clicked, this, &SyncLockPanel::switchRequested);
    showTab(kKeyboardTab);
}

void SyncLockPanel::addPatternTab(TSNPatternViewController& controller)
{
    if (hasPatternTab())
        return;
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->addWidget(controller.view(), 0, Qt::AlignCenter);
    m_tabs->addTab(page, tr("Pattern"));
    showTab(m_tabs->currentIndex());
}

bool SyncLockPanel::hasPatternTab() const
{
    return m_tabs->count() > kPatternTab;
}

void SyncLockPanel::showTab(int tab)
{
    if (tab < 0 || tab >= m_tabs->count())
        return;
    for (int i = 0; i < m_tabs->count(); ++i) {
        const auto policy = i == tab ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_tabs->widget(i)->setSizePolicy(policy, policy);
    }
    m_tabs->setCurrentIndex(tab);
    layout()->activate();
}

void SyncLockPanel::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Q_EMIT quitRequested();
}

void SyncLockPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT quitRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}
