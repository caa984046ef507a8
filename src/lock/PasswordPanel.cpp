#include "lock/PasswordPanel.h"

#include "lock/PasswordStrengthRow.h"
#include "widgets/ReadingOrder.h"
#include "widgets/RevealablePasswordField.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordPanel::PasswordPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_user(new QLabel(this))
    , m_oldLabel(new QLabel(tr("Old password:"), this))
    , m_old(new RevealablePasswordField(
          QStringLiteral("mOldPasswordField"), QStringLiteral("mOldPasswordBgTextField"), this))
    , m_new(
          new RevealablePasswordField(QStringLiteral("mNewPasswordField"), QStringLiteral("mNewPasswordBGField"), this))
    , m_confirm(new RevealablePasswordField(
          QStringLiteral("mConfirmPasswordField"), QStringLiteral("mConfirmPasswordBGField"), this))
    , m_hint(new QLineEdit(this))
    , m_strength(new PasswordStrengthRow(
          QStringLiteral("mPassWordStrengthIndicator"), QStringLiteral("mtPassWordStrengthLabel"), this))
    , m_offlineAlert(new QLabel(tr("You are working offline: the new password reaches your account once you are "
                                   "online again."),
          this))
    , m_ok(new QPushButton(tr("OK"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_pattern(new QPushButton(tr("Set Pattern…"), this))
{
    setObjectName(QStringLiteral("mPasswordPanel"));
    setMinimumWidth(440);

    m_user->setObjectName(QStringLiteral("mPasswordPanelUserLabel"));
    m_user->setTextFormat(Qt::PlainText);
    m_oldLabel->setObjectName(QStringLiteral("mOldPAsswordLabel"));
    m_hint->setObjectName(QStringLiteral("mHintField"));
    m_offlineAlert->setObjectName(QStringLiteral("mPasswordOfflineAlertLabel"));
    m_offlineAlert->setWordWrap(true);
    m_offlineAlert->hide();
    m_ok->setObjectName(QStringLiteral("passwordOKButton"));
    m_cancel->setObjectName(QStringLiteral("passwordCancelButton"));
    m_pattern->setObjectName(QStringLiteral("passwordPatternButton"));
    // Return is OK wherever the focus is (a field, a box), once: OK is the default and no other button takes it.
    for (QPushButton* button : {m_ok, m_cancel, m_pattern})
        button->setAutoDefault(false);
    m_ok->setDefault(true);

    const int tags[] = {kOldRevealTag, kNewRevealTag, kConfirmRevealTag};
    RevealablePasswordField* pairs[] = {m_old, m_new, m_confirm};
    for (int i = 0; i < 3; ++i) {
        pairs[i]->setRevealTag(tags[i]);
        pairs[i]->revealCheckBox()->setObjectName(QStringLiteral("showChangePwdPeek%1").arg(tags[i]));
        // Tab goes from each password to the next, as a person types them one after the other; a Show box is
        // clicked, and leaves the keyboard in its field.
        pairs[i]->revealCheckBox()->setFocusPolicy(Qt::NoFocus);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(m_oldLabel, 0, 0);
    grid->addWidget(m_old, 0, 1);
    grid->addWidget(new QLabel(tr("New password:"), this), 1, 0);
    grid->addWidget(m_new, 1, 1);
    grid->addWidget(new QLabel(tr("Confirm password:"), this), 2, 0);
    grid->addWidget(m_confirm, 2, 1);
    grid->addWidget(m_strength, 3, 1);
    grid->addWidget(new QLabel(tr("Hint:"), this), 4, 0);
    grid->addWidget(m_hint, 4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pattern);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_user);
    column->addLayout(grid);
    column->addWidget(m_offlineAlert);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &PasswordPanel::okRequested);
    connect(m_cancel, &QPushButton::clicked, this, &PasswordPanel::cancelRequested);
    connect(m_pattern, &QPushButton::clicked, this, &PasswordPanel::patternRequested);
    connect(m_new, &RevealablePasswordField::textChanged, m_strength, &PasswordStrengthRow::rate);
}

RevealablePasswordField* PasswordPanel::pairForRevealTag(int tag) const
{
    for (RevealablePasswordField* pair : {m_old, m_new, m_confirm})
        if (pair->revealTag() == tag)
            return pair;
    return nullptr;
}

void PasswordPanel::setOldPasswordShown(bool shown)
{
    m_oldLabel->setVisible(shown);
    m_old->setVisible(shown);
    (shown ? m_old : m_new)->selectAllAndFocus();
}

void PasswordPanel::clearPasswords()
{
    for (RevealablePasswordField* pair : {m_old, m_new, m_confirm})
        pair->clear();
}

void PasswordPanel::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Q_EMIT cancelRequested();
}

void PasswordPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool PasswordPanel::focusNextPrevChild(bool next)
{
    // Reading order both ways: Qt's chain through the fields, each with its twin and Show box, skips one backwards.
    return ReadingOrder::focusNextStop(*this, next) || QDialog::focusNextPrevChild(next);
}

void PasswordPanel::showUser(const QString& user, bool hasPassword)
{
    setWindowTitle(hasPassword ? tr("Change Master Password") : tr("Set Master Password"));
    m_user->setText(tr("User: %1").arg(user));
}
