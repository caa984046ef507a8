#include "lock/TSNAccountSettingsViewController.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SettingsPaneLook.h"
#include "lock/SettingsScreenHooks.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/Scheduler.h"
#include "platform/SiteAddresses.h"
#include "widgets/Workspace.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

using SettingsPaneLook::configureText;
using SettingsPaneLook::named;

namespace {

constexpr int kTitleFontSize = 15;
constexpr int kAccountTextFontSize = 14;
const QColor kButtonColor(20, 129, 227);
constexpr std::int64_t kSyncSettingsDelayMs = 500;
constexpr int kGroupGap = 14;

QPushButton* linkButton(QWidget* parent, const QString& name, const QString& title)
{
    auto* created = named<QPushButton>(parent, name, title);
    created->setFlat(true);
    created->setCursor(Qt::PointingHandCursor);
    return created;
}

} // namespace

TSNAccountSettingsViewController::TSNAccountSettingsViewController(QWidget* parent)
    : QWidget(parent)
    , m_accTitle(named<QLabel>(this, QStringLiteral("accTitle"), tr("Account Settings")))
    , m_accEmailLabel(named<QLabel>(this, QStringLiteral("accEmailLabel"), tr("Email")))
    , m_accPasswordLabel(named<QLabel>(this, QStringLiteral("accPasswordLabel"), tr("Password")))
    , m_accSyncLabel(named<QLabel>(this, QStringLiteral("accSyncLabel"), tr("Sync Method")))
    , m_accEmailField(named<QLabel>(this, QStringLiteral("accEmailField")))
    , m_accPasswordField(named<QLabel>(this, QStringLiteral("accPasswordField"), QStringLiteral("••••••••")))
    , m_accSyncField(named<QLabel>(this, QStringLiteral("accSyncField")))
    , m_accChangeEmailButton(linkButton(this, QStringLiteral("accChangeEmailButton"), tr("Change Email")))
    , m_accChangePasswordButton(linkButton(this, QStringLiteral("accChangePasswordButton"), tr("Change Password")))
    , m_accChangeSyncButton(linkButton(this, QStringLiteral("accChangeSyncButton"), tr("Change Sync Method")))
{
    setObjectName(QStringLiteral("TSNAccountSettingsViewController"));
    SettingsPaneLook::paintWhite(*this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(32, 24, 32, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_accTitle, 0, 0, 1, 2);
    const struct {
        QLabel* caption;
        QLabel* value;
        QPushButton* button;
    } rows[] = {{m_accEmailLabel, m_accEmailField, m_accChangeEmailButton},
        {m_accPasswordLabel, m_accPasswordField, m_accChangePasswordButton},
        {m_accSyncLabel, m_accSyncField, m_accChangeSyncButton}};
    // Each button under its value: the pane then needs only the width of a caption and a value, and fits the window
    // at the size it opens at without scrolling sideways.
    grid->addItem(new QSpacerItem(0, kGroupGap, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    int row = 2;
    for (const auto& each : rows) {
        grid->addWidget(each.caption, row, 0);
        grid->addWidget(each.value, row, 1);
        grid->addWidget(each.button, row + 1, 1, Qt::AlignLeft);
        // The room between one value and the next caption.
        grid->addItem(new QSpacerItem(0, kGroupGap, QSizePolicy::Minimum, QSizePolicy::Fixed), row + 2, 0);
        row += 3;
    }
    grid->setColumnStretch(1, 1);
    // A long address is cut at the pane's edge rather than widen it; the whole address is in its tip.
    m_accEmailField->setSizePolicy(QSizePolicy::Ignored, m_accEmailField->sizePolicy().verticalPolicy());
    m_accEmailField->setMinimumWidth(120);
    grid->setRowStretch(row, 1);

    connect(m_accChangeEmailButton, &QPushButton::clicked, this, [this] { changeEmail(); });
    connect(m_accChangePasswordButton, &QPushButton::clicked, this, [this] { changePassword(); });
    connect(m_accChangeSyncButton, &QPushButton::clicked, this, [this] { changeSyncMethod(); });

    configureUI();
    loadSettings();
}

void TSNAccountSettingsViewController::configureUI()
{
    configureText(*m_accTitle, SettingsPaneLook::kTitleFont, kTitleFontSize, Qt::black);
    for (QLabel* text :
        {m_accEmailLabel, m_accPasswordLabel, m_accSyncLabel, m_accEmailField, m_accPasswordField, m_accSyncField})
        configureText(*text, SettingsPaneLook::kTextFont, kAccountTextFontSize, Qt::black);
    for (QPushButton* button : {m_accChangeEmailButton, m_accChangePasswordButton, m_accChangeSyncButton})
        configureText(*button, SettingsPaneLook::kTextFont, kAccountTextFontSize, kButtonColor);
}

QString TSNAccountSettingsViewController::syncMethodTitle(int syncMethod)
{
    if (syncMethod == SyncMethod::kNone)
        return tr("No Sync");
    if (syncMethod == SyncMethod::kWiFiOnly)
        return tr("Wi-Fi Sync");
    return tr("Cloud Sync");
}

QString TSNAccountSettingsViewController::notSignedInText()
{
    return tr("Not signed in to a cloud account");
}

QString TSNAccountSettingsViewController::changeEmailMessage()
{
    return tr("On confirmation, this will open Tessarin in your browser and this application will quit.") + "\n\n"
        + tr("You will need to sign in with the same account and change your email in Account -> Tessarin account "
             "-> Email. After changing the email address, you will receive a verification email sent to your new "
             "address. Click on the verification link in that email to complete the process.")
        + "\n\n" + tr("Click on Ok to confirm.");
}

QString TSNAccountSettingsViewController::accountAddress()
{
    const QString user = TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser());
    return TessarinDataBaseWrapper::checkForEmailValidity(user) ? user : QString();
}

void TSNAccountSettingsViewController::loadSettings()
{
    // A local user's name ("Stand alone", or a name given on this computer) is no cloud account's address.
    const QString address = accountAddress();
    m_accEmailField->setText(address.isEmpty() ? notSignedInText() : address);
    m_accEmailField->setToolTip(m_accEmailField->text());
    const int method = TKUserDefaults::standardUserDefaults().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt();
    m_accSyncField->setText(syncMethodTitle(method));
    // Without an account there is no address to change; without the cloud service's web site nowhere to change it.
    m_accChangeEmailButton->setVisible(!address.isEmpty());
    m_accChangeEmailButton->setEnabled(!address.isEmpty() && !SiteAddresses::cloudWebSiteAddress().isEmpty());
}

void TSNAccountSettingsViewController::changeEmail()
{
    const QString site = SiteAddresses::cloudWebSiteAddress();
    if (site.isEmpty() || accountAddress().isEmpty())
        return;
    if (TKRunAlertPanel(tr("Change Email"), changeEmailMessage(), tr("Ok"), tr("Cancel")) != kAlertDefaultReturn)
        return;
    Workspace::sharedWorkspace().openURL(QUrl(site + QStringLiteral("/login")));
    SettingsScreenHooks::quitApplication();
}

void TSNAccountSettingsViewController::changePassword()
{
    SettingsScreenHooks::setPassword();
}

void TSNAccountSettingsViewController::changeSyncMethod()
{
    Scheduler::instance().callAfter(
        kSyncSettingsDelayMs, [] { SettingsScreenHooks::selectSyncSettings(); }, Scheduler::Mode::Modal);
}
