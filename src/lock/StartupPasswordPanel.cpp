#include "lock/StartupPasswordPanel.h"

#include "lock/PasswordStrengthRow.h"
#include "widgets/ReadingOrder.h"
#include "widgets/RevealablePasswordField.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StartupPasswordPanel::StartupPasswordPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_userLine(new QLabel(this))
    , m_syncMethodLine(new QLabel(this))
    , m_new(new RevealablePasswordField(
          QStringLiteral("mStartupNewPasswordField"), QStringLiteral("mStartupNewPasswordBGField"), this))
    , m_confirm(new RevealablePasswordField(
          QStringLiteral("mStartupConfirmPasswordField"), QStringLiteral("mStartupConfirmPasswordBGField"), this))
    , m_hint(new QLineEdit(this))
    , m_hintAnswer(new QLineEdit(this))
    , m_strength(new PasswordStrengthRow(
          QStringLiteral("mStartPassWordStrengthIndicator"), QStringLiteral("mStartPassWordStrengthLabel"), this))
    , m_noPassword(new QCheckBox(tr("Don't set a master password now"), this))
    , m_sampleRecords(new QCheckBox(tr("Install sample records"), this))
    , m_ok(new QPushButton(tr("OK"), this))
    , m_quit(new QPushButton(tr("Quit"), this))
    , m_pattern(new QPushButton(tr("Set Pattern…"), this))
{
    setObjectName(QStringLiteral("mStartupPasswordPanel"));
    setWindowTitle(tr("Set Master Password"));
    setMinimumWidth(460);

    m_userLine->setObjectName(QStringLiteral("userLine"));
    m_userLine->setProperty("tag", 1);
    m_syncMethodLine->setObjectName(QStringLiteral("syncMethodLine"));
    m_syncMethodLine->setProperty("tag", 2);
    m_new->revealCheckBox()->setObjectName(QStringLiteral("showNewPassword"));
    m_confirm->revealCheckBox()->setObjectName(QStringLiteral("showConfirmPassword"));
    // Tab goes from the password to its confirmation, as a person types them one after the other; a Show box is
    // clicked, and leaves the keyboard in its field.
    for (RevealablePasswordField* pair : {m_new, m_confirm})
        pair->revealCheckBox()->setFocusPolicy(Qt::NoFocus);
    m_hint->setObjectName(QStringLiteral("mStartupHintField"));
    m_hintAnswer->setObjectName(QStringLiteral("mStartupHintAnswer"));
    m_hintAnswer->hide(); // kept for the answer a hint question would need; emptied on every opening
    m_noPassword->setObjectName(QStringLiteral("mStartupConfirmButton"));
    m_sampleRecords->setObjectName(QStringLiteral("mSampleRecordsButton"));
    m_ok->setObjectName(QStringLiteral("startupOKButton"));
    m_quit->setObjectName(QStringLiteral("startupQuitButton"));
    m_pattern->setObjectName(QStringLiteral("startupPatternButton"));
    m_pattern->setProperty("tag", kPatternButtonTag);
    // Return is OK wherever the focus is (a field, the hint, a box), once; a focused button takes it itself.
    m_ok->setDefault(true);

    auto* intro = new QLabel(tr("Choose the master password that protects your records. Write it down and keep it "
                                "in a safe place: it cannot be recovered."),
        this);
    intro->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(tr("New password:"), m_new);
    form->addRow(tr("Confirm password:"), m_confirm);
    form->addRow(QString(), m_strength);
    form->addRow(tr("Hint:"), m_hint);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pattern);
    buttons->addStretch(1);
    buttons->addWidget(m_quit);
    buttons->addWidget(m_ok);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_userLine);
    column->addWidget(m_syncMethodLine);
    column->addWidget(intro);
    column->addLayout(form);
    column->addWidget(m_noPassword);
    column->addWidget(m_sampleRecords);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &StartupPasswordPanel::okRequested);
    connect(m_quit, &QPushButton::clicked, this, &StartupPasswordPanel::quitRequested);
    connect(m_pattern, &QPushButton::clicked, this, &StartupPasswordPanel::patternRequested);
    connect(m_new, &RevealablePasswordField::textChanged, m_strength, &PasswordStrengthRow::rate);
}

void StartupPasswordPanel::clearEntries()
{
    m_new->clear();
    m_confirm->clear();
    m_hint->clear();
    m_hintAnswer->clear();
    m_strength->reset();
}

void StartupPasswordPanel::closeEvent(QCloseEvent* event)
{
    // Closing the panel is its Quit: set-up cannot be skipped by closing the window.
    event->ignore();
    Q_EMIT quitRequested();
}

void StartupPasswordPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return; // a stray Escape must not quit the application
    QDialog::keyPressEvent(event);
}

bool StartupPasswordPanel::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab walk what the panel shows in reading order. Qt's chain through the two fields, each made of
    // a field, its twin and its Show box, leaves the confirmation out going backwards.
    return ReadingOrder::focusNextStop(*this, next) || QDialog::focusNextPrevChild(next);
}
