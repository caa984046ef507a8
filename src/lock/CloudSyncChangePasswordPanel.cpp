#include "lock/CloudSyncChangePasswordPanel.h"

#include "widgets/RevealablePasswordField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCloudChangePanelWidth = 380;

} // namespace

CloudSyncChangePasswordPanel::CloudSyncChangePasswordPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_users(new QComboBox(this))
    , m_old(new QLineEdit(this))
    , m_new(new RevealablePasswordField(
          QStringLiteral("mCloudSyncChangePwdNewPwdField"), QStringLiteral("mCloudSyncChangePwdNewBGPwdField"), this))
    , m_ok(new QPushButton(tr("OK"), this))
    , m_quit(new QPushButton(tr("Quit"), this))
{
    setObjectName(QStringLiteral("mCloudSyncChangePwdPanel"));
    setWindowTitle(tr("Tessarin Cloud Password"));
    setFixedWidth(kCloudChangePanelWidth);

    auto* intro = new QLabel(tr("The password of your Tessarin Cloud account was changed. Enter the new password to go "
                                "on, or quit: your records stay on this computer, locked with the password you know, "
                                "until you enter the new one."),
        this);
    intro->setWordWrap(true);

    m_users->setObjectName(QStringLiteral("cloudPasswordChangePopUpButton"));
    m_old->setObjectName(QStringLiteral("mCloudSyncChangePwdOldPwdField"));
    m_old->setEchoMode(QLineEdit::Password);
    m_old->setVisible(false); // the old password is not asked here; the field only keeps nothing behind
    m_ok->setObjectName(QStringLiteral("cloudSyncChangePwdOKButton"));
    m_ok->setDefault(true);
    m_quit->setObjectName(QStringLiteral("cloudSyncChangePwdQuitButton"));
    m_quit->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(tr("User:"), m_users);
    form->addRow(tr("New password:"), m_new);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_quit);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);

    auto* column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addLayout(form);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CloudSyncChangePasswordPanel::okRequested);
    connect(m_quit, &QPushButton::clicked, this, &CloudSyncChangePasswordPanel::quitRequested);
}

void CloudSyncChangePasswordPanel::clearPasswords()
{
    m_old->clear();
    m_new->clear();
}
