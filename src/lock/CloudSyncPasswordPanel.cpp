#include "lock/CloudSyncPasswordPanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCloudPasswordPanelWidth = 400;

QLineEdit* cloudPasswordPanelSecureField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return field;
}

} // namespace

CloudSyncPasswordPanel::CloudSyncPasswordPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_users(new QComboBox(this))
    , m_old(cloudPasswordPanelSecureField(QStringLiteral("mCloudSyncOldPasswordField"), this))
    , m_new(cloudPasswordPanelSecureField(QStringLiteral("mCloudSyncNewPasswordField"), this))
    , m_forgot(new QCheckBox(tr("I forgot my old password"), this))
    , m_forgotElement(
          new QLabel(tr("The records of this computer that were not sent to Tessarin Cloud cannot be opened "
                        "without the old password. The database will be rebuilt from Tessarin Cloud; "
                        "the old file is kept beside it."),
              this))
    , m_ok(new QPushButton(tr("OK"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_quit(new QPushButton(tr("Quit"), this))
{
    setObjectName(QStringLiteral("mCloudSyncPasswordPanel"));
    setWindowTitle(tr("Tessarin Cloud Password"));
    setFixedWidth(kCloudPasswordPanelWidth);

    auto* intro = new QLabel(tr("The password of your Tessarin Cloud account was changed. Enter your old master "
                                "password and the new password of the account."),
        this);
    intro->setWordWrap(true);

    m_users->setObjectName(QStringLiteral("cloudPasswordChangePopUpButton"));
    m_forgot->setObjectName(QStringLiteral("forgotPwdBtn"));
    m_forgotElement->setObjectName(QStringLiteral("forgotPasswordElement"));
    m_forgotElement->setProperty("tag", kForgotElementTag);
    static_cast<QLabel*>(m_forgotElement)->setWordWrap(true);
    m_forgotElement->setVisible(false);
    m_ok->setObjectName(QStringLiteral("cloudSyncPasswordPanelOKButton"));
    m_cancel->setObjectName(QStringLiteral("cloudSyncPasswordPanelCancelButton"));
    m_quit->setObjectName(QStringLiteral("cloudSyncPasswordPanelQuitButton"));
    for (QPushButton* button : {m_ok, m_cancel, m_quit})
        button->setAutoDefault(false);
    m_ok->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(tr("User:"), m_users);
    form->addRow(tr("Old password:"), m_old);
    form->addRow(tr("New password:"), m_new);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_quit);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);

    auto* column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addLayout(form);
    column->addWidget(m_forgot);
    column->addWidget(m_forgotElement);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CloudSyncPasswordPanel::okRequested);
    connect(m_cancel, &QPushButton::clicked, this, &CloudSyncPasswordPanel::cancelRequested);
    connect(m_quit, &QPushButton::clicked, this, &CloudSyncPasswordPanel::quitRequested);
    connect(m_forgot, &QCheckBox::toggled, this, &CloudSyncPasswordPanel::forgotToggled);
}

bool CloudSyncPasswordPanel::forgotElementShown() const
{
    return !m_forgotElement->isHidden();
}

void CloudSyncPasswordPanel::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Q_EMIT cancelRequested();
}

void CloudSyncPasswordPanel::reject()
{
    Q_EMIT cancelRequested();
}
