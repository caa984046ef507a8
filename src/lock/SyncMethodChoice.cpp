#include "lock/SyncMethodChoice.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/SettingsPaneLook.h"
#include "lock/SyncMethodCloud.h"
#include "model/DebugLogWriter.h"
#include "model/SettingsKeys.h"
#include "model/SyncMethodNames.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/MainThread.h"
#include "platform/SiteAddresses.h"
#include "widgets/Hyperlink.h"
#include "widgets/ModalSession.h"
#include "widgets/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using SettingsPaneLook::configureText;
using SettingsPaneLook::kTextFont;
using SettingsPaneLook::kTitleFont;
using SettingsPaneLook::named;

namespace {

constexpr int kButtonFontSize = 15;
constexpr int kTextFontSize = 13;
const QColor kTextColor(90, 90, 90);
const char kTagProperty[] = "tag";
// The link's own text, kept because the label shows rich text once it is a link.
const char kLinkTextProperty[] = "linkText";

// Geometry of the account view, y down from its top edge.
constexpr int kMargin = 20;
constexpr int kIndent = 44;
constexpr int kButtonHeight = 24;
constexpr int kDescriptionHeight = 36;
// The cloud description takes three lines.
constexpr int kCloudDescriptionHeight = 54;
constexpr int kOfflineTop = 122;
constexpr int kCloudButtonTop = 16;
constexpr int kWifiButtonTop = 160;
constexpr int kSyncViewTop = 226;
constexpr int kLinkRowHeight = 20;
constexpr int kLinkGap = 16;
constexpr int kOfflineBoxWidth = 160;
constexpr int kOfflineAlertHeight = 36;
constexpr int kLinkRowBottom = 20;

const QString kCloudDescription = QStringLiteral(
    "Select this option if you would like to sync with Tessarin Cloud Server and keep your Tessarin records on this "
    "computer in sync with Tessarin on all other platforms");
const QString kWifiDescription = QStringLiteral(
    "Select this option if you would like to keep Tessarin database local and sync with Tessarin on your mobile "
    "device over Wi-Fi");
const QString kNoSyncDescription = QStringLiteral(
    "Select this option if you use Tessarin on this computer only and do not intend to sync with Tessarin on your "
    "mobile device");

QString offlineUnavailableText()
{
    return SyncMethodChoice::tr("Not available with cloud sync, which keeps your records in step through the "
                                "connection.");
}

bool isMethod(int method)
{
    return method >= SyncMethod::kCloud && method <= SyncMethod::kNone;
}

QLabel* wrappedText(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = named<QLabel>(parent, name, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    configureText(*label, kTextFont, kTextFontSize, kTextColor);
    return label;
}

QLabel* linkText(QWidget* parent, int tag, const QString& text)
{
    auto* label = named<QLabel>(parent, QStringLiteral("link%1").arg(tag), text);
    label->setProperty(kTagProperty, tag);
    label->setProperty(kLinkTextProperty, text);
    return label;
}

QString linkAddress(int tag)
{
    switch (tag) {
    case SyncMethodChoice::kBrowserLoginLinkTag:
        return syncMethodCloud().browserLoginUrl();
    case SyncMethodChoice::kSyncGuideLinkTag:
        return SiteAddresses::syncGuideAddress();
    case SyncMethodChoice::kHomePageLinkTag:
        return SiteAddresses::homePageAddress();
    default:
        return QString();
    }
}

void tag(QWidget* widget, int value)
{
    widget->setProperty(kTagProperty, value);
}

} // namespace

SyncMethodScreen SyncMethodScreen::optionsWindow()
{
    SyncMethodScreen screen;
    screen.cloudTitle = SyncMethodNames::name(SyncMethod::kCloud);
    screen.wifiTitle = SyncMethodNames::name(SyncMethod::kWiFiOnly);
    screen.noSyncTitle = SyncMethodNames::name(SyncMethod::kNone);
    screen.wifiDescriptionLeavingCloud = kWifiDescription;
    screen.wrongPasswordMessage = SyncMethodChoice::tr("Please enter a valid password");
    screen.wifiHeight = 584;
    screen.otherHeight = 354;
    screen.noSyncButtonBottom = 84;
    screen.noSyncDescriptionBottom = 50;
    return screen;
}

SyncMethodScreen SyncMethodScreen::syncSettingsPane()
{
    SyncMethodScreen screen;
    screen.cloudTitle = SyncMethodNames::name(SyncMethod::kCloud);
    screen.wifiTitle = SyncMethodNames::name(SyncMethod::kWiFiOnly);
    screen.noSyncTitle = SyncMethodNames::name(SyncMethod::kNone);
    screen.wifiDescriptionLeavingCloud = kWifiDescription;
    screen.wrongPasswordMessage = SyncMethodChoice::tr("The password you entered is incorrect. Please try again.");
    screen.wifiHeight = 654;
    screen.otherHeight = 394;
    screen.noSyncButtonBottom = 120;
    screen.noSyncDescriptionBottom = -1;
    screen.keepsOfflineMode = true;
    screen.wifiSectionFitsItsContent = true;
    return screen;
}

SyncMethodChoice::SyncMethodChoice(const SyncMethodScreen& screen, QWidget* parent)
    : QObject(parent)
    , m_screen(screen)
{
    buildAccountView();
    buildDialogs();
    if (m_offlineModeButton)
        connect(m_offlineModeButton, &QCheckBox::clicked, this, [this] { toggleOffline(); });
    layoutForStoredMethod();
}

SyncMethodChoice::~SyncMethodChoice()
{
    for (QDialog* dialog : m_dialogs)
        delete dialog;
}

void SyncMethodChoice::buildAccountView()
{
    auto* view = new QWidget(qobject_cast<QWidget*>(parent()));
    view->setObjectName(QStringLiteral("mSyncWithCloudView"));
    m_syncWithCloudView = view;

    const auto methodButton = [this, view](const QString& name, const QString& title) {
        auto* button = named<QRadioButton>(view, name, title);
        // Each button shows whether its method is the stored one; the buttons do not switch each other.
        button->setAutoExclusive(false);
        configureText(*button, kTitleFont, kButtonFontSize, Qt::black);
        connect(button, &QRadioButton::clicked, this, [this, button] { upgradeSyncSetingServices(button); });
        return button;
    };
    m_doCloudSyncing = methodButton(QStringLiteral("mDoCloudSyncing"), m_screen.cloudTitle);
    m_syncOnlyWifi = methodButton(QStringLiteral("mSyncOnlyWifi"), m_screen.wifiTitle);
    m_doNotSyncMe = methodButton(QStringLiteral("mDoNotSyncMe"), m_screen.noSyncTitle);
    // Every part is placed by placeForHeight, for the view's height and width.
    m_cloudDescription = wrappedText(view, QStringLiteral("mDoCloudSyncingDescription"), kCloudDescription);
    m_loginLink = linkText(view, kBrowserLoginLinkTag, tr("Open Tessarin Cloud in your browser"));
    // The account's own page on the service, beside the web client's sign-in.
    m_accountPageButton = named<QPushButton>(view, QStringLiteral("accountPageButton"), tr("Your account page"));
    m_accountPageButton->setFlat(true);
    m_accountPageButton->setCursor(Qt::PointingHandCursor);
    m_accountPageButton->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; "
                                                      "color: rgb(20, 129, 227); } "
                                                      "QPushButton:disabled { color: palette(mid); }"));
    configureText(*m_accountPageButton, kTextFont, kTextFontSize, QColor(20, 129, 227));
    m_accountPageButton->setToolTip(tr("Opens your cloud account's page in your web browser"));
    m_accountPageButton->setEnabled(!syncMethodCloud().webClientSyncPageUrl().isEmpty());
    connect(m_accountPageButton, &QPushButton::clicked, this, [this] { openCloudServerAccountInBrowser(); });
    if (m_screen.keepsOfflineMode) {
        m_offlineModeButton = named<QCheckBox>(view, QStringLiteral("offlineModeButton"), tr("Offline mode"));
        configureText(*m_offlineModeButton, kTextFont, kTextFontSize, Qt::black);
        m_offlineAlertLabel = wrappedText(view, QStringLiteral("mOfflineAlertLabel"),
            tr("Offline mode is on: changes stay on this computer until you switch it off."));
        m_offlineAlertLabel->setStyleSheet(QStringLiteral("color: #c0392b"));
        m_offlineAlertLabel->hide();
        m_offlineUnavailableLabel =
            wrappedText(view, QStringLiteral("offlineUnavailableLabel"), offlineUnavailableText());
        m_offlineUnavailableLabel->hide();
    }
    m_wifiDescription = wrappedText(view, QStringLiteral("mSyncOnlyWifiDescription"), kWifiDescription);

    m_syncView = new QWidget(view);
    m_syncView->setObjectName(QStringLiteral("mSyncView"));
    m_syncView->hide();

    m_doNotSyncMeDescription = wrappedText(view, QStringLiteral("mDoNotSyncMeDescription"), kNoSyncDescription);

    QLabel* guide = linkText(view, kSyncGuideLinkTag, tr("How does sync work?"));
    QLabel* home = linkText(view, kHomePageLinkTag, tr("Tessarin on the web"));
    for (QLabel* link : {m_loginLink, guide, home})
        configureText(*link, kTextFont, kTextFontSize, QColor(20, 129, 227));
}

void SyncMethodChoice::buildDialogs()
{
    const QString notes[3] = {
        tr("Your Tessarin Cloud account is closed; the records stay on this computer."),
        tr("Every record on this computer is uploaded to Tessarin Cloud."),
        QString(),
    };
    for (int index = 0; index < 3; ++index) {
        auto* dialog = new QDialog(nullptr, Qt::Dialog);
        dialog->setObjectName(QStringLiteral("mSyncMethodAlertDialog%1").arg(index + 1));
        dialog->setWindowTitle(tr("Change Sync Method"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setFixedWidth(460);
        auto* grid = new QGridLayout(dialog);
        grid->setContentsMargins(24, 20, 24, 18);
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(10);
        int row = 0;
        auto* heading = new QLabel(tr("Change sync method"), dialog);
        configureText(*heading, kTitleFont, 16, Qt::black);
        grid->addWidget(heading, row++, 0, 1, 2);
        const auto text = [dialog](int withTag, bool wrap) {
            auto* label = new QLabel(dialog);
            tag(label, withTag);
            label->setWordWrap(wrap);
            return label;
        };
        grid->addWidget(new QLabel(tr("From:"), dialog), row, 0);
        grid->addWidget(text(kCurrentTitleTag, false), row++, 1, Qt::AlignLeft);
        grid->addWidget(new QLabel(tr("To:"), dialog), row, 0);
        grid->addWidget(text(kNewTitleTag, false), row++, 1, Qt::AlignLeft);
        QLabel* description = text(kNewDescriptionTag, true);
        configureText(*description, kTextFont, kTextFontSize, kTextColor);
        grid->addWidget(description, row++, 1);
        if (!notes[index].isEmpty()) {
            auto* note = new QLabel(notes[index], dialog);
            note->setWordWrap(true);
            grid->addWidget(note, row++, 1);
        }
        auto* user = new QComboBox(dialog);
        tag(user, kUserPopUpTag);
        user->setEnabled(false);
        grid->addWidget(new QLabel(tr("Account:"), dialog), row, 0);
        grid->addWidget(user, row++, 1);
        auto* password = new QLineEdit(dialog);
        tag(password, kPasswordTag);
        password->setEchoMode(QLineEdit::Password);
        password->setPlaceholderText(tr("Master password"));
        grid->addWidget(new QLabel(tr("Password:"), dialog), row, 0);
        grid->addWidget(password, row++, 1);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = named<QPushButton>(dialog, QStringLiteral("cancelButton"), tr("Cancel"));
        auto* ok = named<QPushButton>(dialog, QStringLiteral("okButton"), tr("OK"));
        ok->setDefault(true);
        buttons->addWidget(cancel);
        buttons->addWidget(ok);
        grid->addLayout(buttons, row, 0, 1, 2);
        connect(cancel, &QPushButton::clicked, this, [this] { closeModalWindow(); });
        connect(ok, &QPushButton::clicked, this, [this] { okModalWindow(); });
        dialog->hide();
        m_dialogs[index] = dialog;
    }
}

QString SyncMethodChoice::methodTitle(int method) const
{
    switch (method) {
    case SyncMethod::kCloud:
        return m_screen.cloudTitle;
    case SyncMethod::kWiFiOnly:
        return m_screen.wifiTitle;
    case SyncMethod::kNone:
        return m_screen.noSyncTitle;
    default:
        return QString();
    }
}

QString SyncMethodChoice::methodDescription(int current, int selected) const
{
    switch (selected) {
    case SyncMethod::kCloud:
        return kCloudDescription;
    case SyncMethod::kWiFiOnly:
        return current == SyncMethod::kCloud ? m_screen.wifiDescriptionLeavingCloud : kWifiDescription;
    case SyncMethod::kNone:
        return kNoSyncDescription;
    default:
        return QString();
    }
}

int SyncMethodChoice::dialogForChange(int current, int selected)
{
    if (!isMethod(current) || !isMethod(selected) || current == selected)
        return 0;
    if (current == SyncMethod::kCloud)
        return 1;
    if (selected == SyncMethod::kCloud)
        return 2;
    return 3;
}

QString SyncMethodChoice::accountOverviewAddress(const QString& syncPageUrl)
{
    QUrl url(syncPageUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QString();
    const QString path = url.path();
    url.setPath(path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("accountOverview.php"));
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.path().startsWith(QLatin1Char('/')))
        url.setPath(QLatin1Char('/') + url.path());
    return url.toString(QUrl::FullyEncoded);
}

QWidget* SyncMethodChoice::viewWithTag(const QWidget& root, int tag)
{
    const QList<QWidget*> all = root.findChildren<QWidget*>();
    for (QWidget* each : all) {
        const QVariant value = each->property(kTagProperty);
        if (value.isValid() && value.toInt() == tag)
            return each;
    }
    return nullptr;
}

QDialog* SyncMethodChoice::syncMethodAlertDialog(int number) const
{
    return number >= 1 && number <= 3 ? m_dialogs[number - 1] : nullptr;
}

void SyncMethodChoice::upgradeSetiingForCloudServices(bool)
{
    QPointer<SyncMethodChoice> self(this);
    const int method = syncMethodCloud().userCloudSyncStatus();
    onMain([self, method] {
        if (self)
            self->applyLayout(method);
    });
}

void SyncMethodChoice::layoutForStoredMethod()
{
    applyLayout(syncMethodCloud().userCloudSyncStatus());
}

void SyncMethodChoice::applyLayout(int method)
{
    QWidget* view = m_syncWithCloudView;
    if (!view)
        return;
    m_accountPageButton->setEnabled(!syncMethodCloud().webClientSyncPageUrl().isEmpty());
    if (isMethod(method)) {
        setButtonsToMethod(method);
        m_syncView->setVisible(method == SyncMethod::kWiFiOnly);
        placeForHeight(method == SyncMethod::kWiFiOnly ? m_screen.wifiHeight : m_screen.otherHeight);
    } else if (view->height() < m_screen.otherHeight) {
        // Not chosen yet: the first layout still gives the view its size; the buttons stay off.
        placeForHeight(m_screen.otherHeight);
    }
    syncMethodCloud().updateWifiSyncStatus();
    updateStringValuesForView(view);
    Q_EMIT accountViewResized(view->height());
}

void SyncMethodChoice::setAccountWidth(int width)
{
    const int clamped = std::clamp(width, kNarrowestAccountWidth, kAccountWidth);
    if (clamped == m_width)
        return;
    m_width = clamped;
    if (m_placedHeight > 0 && m_syncWithCloudView) {
        placeForHeight(m_placedHeight);
        Q_EMIT accountViewResized(m_syncWithCloudView->height());
    }
}

// The screen's height for the method is the room the texts take at the full width; where the view is narrower, each
// text takes the lines it needs and what lies under it moves down by as much.
void SyncMethodChoice::placeForHeight(int height)
{
    m_placedHeight = height;
    QWidget* view = m_syncWithCloudView;
    const int width = m_width;
    const int textWidth = width - kIndent - kMargin;
    const auto beyond = [](const QLabel* label, int labelWidth, int room) {
        return label ? std::max(0, label->heightForWidth(labelWidth) - room) : 0;
    };
    const int cloudExtra = beyond(m_cloudDescription, textWidth, kCloudDescriptionHeight);
    const int offlineExtra = std::max(beyond(m_offlineAlertLabel, textWidth - kOfflineBoxWidth, kOfflineAlertHeight),
        beyond(m_offlineUnavailableLabel, textWidth - kOfflineBoxWidth, kOfflineAlertHeight));
    const int upperExtra = cloudExtra + offlineExtra;
    const int wifiExtra = beyond(m_wifiDescription, textWidth, kDescriptionHeight);
    const int syncViewHeight = m_screen.wifiHeight - m_screen.otherHeight - 10;
    int syncViewExtra = 0;
    if (m_syncView->isVisibleTo(view) && m_syncView->layout()) {
        const int needed = m_syncView->layout()->hasHeightForWidth()
            ? m_syncView->layout()->totalHeightForWidth(textWidth)
            : m_syncView->layout()->totalMinimumSize().height();
        syncViewExtra =
            m_screen.wifiSectionFitsItsContent ? needed - syncViewHeight : std::max(0, needed - syncViewHeight);
    }
    const int noSyncExtra = beyond(m_doNotSyncMeDescription, textWidth, kDescriptionHeight);
    const int total = height + upperExtra + wifiExtra + syncViewExtra + noSyncExtra;
    view->setFixedSize(width, total);

    m_doCloudSyncing->setGeometry(kMargin, kCloudButtonTop, width - 2 * kMargin, kButtonHeight);
    m_cloudDescription->setGeometry(
        kIndent, kCloudButtonTop + kButtonHeight + 2, textWidth, kCloudDescriptionHeight + cloudExtra);
    const int linkRowTop = kCloudButtonTop + kButtonHeight + kCloudDescriptionHeight + 4 + cloudExtra;
    // The account page's button follows the sign-in link on its row, each as wide as its text needs.
    const int loginWidth = std::min(textWidth, m_loginLink->sizeHint().width());
    m_loginLink->setGeometry(kIndent, linkRowTop, loginWidth, kLinkRowHeight);
    const int buttonLeft = loginWidth + kLinkGap;
    m_accountPageButton->setGeometry(
        kIndent + buttonLeft, linkRowTop, std::max(0, textWidth - buttonLeft), kLinkRowHeight);
    if (m_offlineModeButton)
        m_offlineModeButton->setGeometry(kIndent, kOfflineTop + cloudExtra, kOfflineBoxWidth, 22);
    for (QLabel* beside : {m_offlineAlertLabel, m_offlineUnavailableLabel}) {
        if (beside)
            beside->setGeometry(kIndent + kOfflineBoxWidth, kOfflineTop - 6 + cloudExtra, textWidth - kOfflineBoxWidth,
                kOfflineAlertHeight + offlineExtra);
    }
    m_syncOnlyWifi->setGeometry(kMargin, kWifiButtonTop + upperExtra, width - 2 * kMargin, kButtonHeight);
    m_wifiDescription->setGeometry(
        kIndent, kWifiButtonTop + kButtonHeight + 2 + upperExtra, textWidth, kDescriptionHeight + wifiExtra);
    m_syncView->setGeometry(
        kIndent, kSyncViewTop + upperExtra + wifiExtra, width - kIndent - kMargin, syncViewHeight + syncViewExtra);

    // The no-sync button and the links keep their distances from the bottom edge.
    const int buttonTop = total - m_screen.noSyncButtonBottom - kButtonHeight - noSyncExtra;
    m_doNotSyncMe->setGeometry(kMargin, buttonTop, width - 2 * kMargin, kButtonHeight);
    const int descriptionTop = m_screen.noSyncDescriptionBottom < 0
        ? buttonTop + kButtonHeight + 2
        : total - m_screen.noSyncDescriptionBottom - kDescriptionHeight - noSyncExtra;
    m_doNotSyncMeDescription->setGeometry(kIndent, descriptionTop, textWidth, kDescriptionHeight + noSyncExtra);
    const int linkTop = total - kLinkRowBottom - kLinkRowHeight;
    const int half = textWidth / 2;
    if (QWidget* guide = viewWithTag(*view, kSyncGuideLinkTag))
        guide->setGeometry(kIndent, linkTop, half, kLinkRowHeight);
    if (QWidget* home = viewWithTag(*view, kHomePageLinkTag))
        home->setGeometry(kIndent + half, linkTop, half, kLinkRowHeight);
}

void SyncMethodChoice::setButtonsToMethod(int method)
{
    m_doCloudSyncing->setChecked(method == SyncMethod::kCloud);
    m_syncOnlyWifi->setChecked(method == SyncMethod::kWiFiOnly);
    m_doNotSyncMe->setChecked(method == SyncMethod::kNone);
}

void SyncMethodChoice::updateStringValuesForView(QWidget* view)
{
    if (!view)
        return;
    QPointer<QWidget> guard(view);
    const QString addresses[3] = {
        linkAddress(kBrowserLoginLinkTag), linkAddress(kSyncGuideLinkTag), linkAddress(kHomePageLinkTag)};
    onMain([guard, addresses] {
        if (!guard)
            return;
        for (int tag = kBrowserLoginLinkTag; tag <= kHomePageLinkTag; ++tag) {
            auto* label = qobject_cast<QLabel*>(viewWithTag(*guard, tag));
            if (!label)
                continue;
            const QVariant text = label->property(kLinkTextProperty);
            if (text.isValid()) {
                const QString address = addresses[tag - kBrowserLoginLinkTag];
                // Without an address the text stays plain: there is nowhere to go.
                if (address.isEmpty()) {
                    label->setTextFormat(Qt::PlainText);
                    label->setText(text.toString());
                } else {
                    setHyperlinkWithTextField(label, address, text.toString());
                }
            }
            label->update();
        }
    });
}

void SyncMethodChoice::upgradeSyncSetingServices(QObject* sender)
{
    m_selectedSyncMethod = kNoMethod;
    if (sender == m_doNotSyncMe)
        m_selectedSyncMethod = SyncMethod::kNone;
    else if (sender == m_syncOnlyWifi)
        m_selectedSyncMethod = SyncMethod::kWiFiOnly;
    else if (sender == m_doCloudSyncing)
        m_selectedSyncMethod = SyncMethod::kCloud;
    if (auto* button = qobject_cast<QAbstractButton*>(sender); button && m_selectedSyncMethod != kNoMethod)
        button->setChecked(false);

    SyncMethodCloud& cloud = syncMethodCloud();
    const int current = cloud.userCloudSyncStatus();
    // The buttons keep showing the stored method until a change is confirmed and stored.
    if (isMethod(current))
        setButtonsToMethod(current);
    if (!cloud.isNetworkAvalable())
        return;
    if (current == m_selectedSyncMethod)
        return;
    m_modalWindow = nullptr;
    if (!isMethod(m_selectedSyncMethod)) {
        DebugLogWriter::sharedWriter().writeObject(
            QStringLiteral("Sync method change asked by a control that is none of the method buttons"));
        return;
    }
    const int number = dialogForChange(current, m_selectedSyncMethod);
    QDialog* dialog = syncMethodAlertDialog(number);
    if (!dialog)
        return;
    m_modalWindow = dialog;
    m_changingFrom = current;
    fillDialog(*dialog, current, m_selectedSyncMethod);
    ModalSession::run(*dialog);
}

void SyncMethodChoice::fillDialog(QDialog& dialog, int current, int selected)
{
    const QString user = TessarinDataBaseWrapper::userNameByRemovingStandaloneKeyFromString(
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getDefaultUser());
    if (auto* label = qobject_cast<QLabel*>(viewWithTag(dialog, kCurrentTitleTag)))
        label->setText(methodTitle(current));
    if (auto* label = qobject_cast<QLabel*>(viewWithTag(dialog, kNewTitleTag)))
        label->setText(methodTitle(selected));
    if (auto* label = qobject_cast<QLabel*>(viewWithTag(dialog, kNewDescriptionTag)))
        label->setText(methodDescription(current, selected));
    if (auto* users = qobject_cast<QComboBox*>(viewWithTag(dialog, kUserPopUpTag))) {
        users->clear();
        users->addItem(user);
        users->setCurrentIndex(0);
    }
    if (auto* password = qobject_cast<QLineEdit*>(viewWithTag(dialog, kPasswordTag))) {
        password->clear();
        password->setFocus();
    }
    for (int titleTag : {kCurrentTitleTag, kNewTitleTag}) {
        if (QWidget* title = viewWithTag(dialog, titleTag))
            title->adjustSize();
    }
}

void SyncMethodChoice::okModalWindow()
{
    QDialog* dialog = m_modalWindow;
    if (!dialog)
        return;
    SyncMethodCloud& cloud = syncMethodCloud();
    if (!cloud.isNetworkAvalable())
        return;
    auto* field = qobject_cast<QLineEdit*>(viewWithTag(*dialog, kPasswordTag));
    const QString password = field ? field->text() : QString();
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const QString user = facade.getDefaultUser();
    FacadeResult result = FacadeResult::Success;
    if (!facade.validatePasswordForUser(user, password, &result)) {
        TKRunAlertPanel(tr("Tessarin Dadi"), m_screen.wrongPasswordMessage, tr("OK"));
        return;
    }
    confirmChange(m_changingFrom, m_selectedSyncMethod, user, password);
    closeModalWindow();
}

void SyncMethodChoice::confirmChange(int current, int selected, const QString& user, const QString& password)
{
    SyncMethodCloud& cloud = syncMethodCloud();
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    const bool keepsOffline = m_screen.keepsOfflineMode;
    const bool wasOffline = keepsOffline && store.objectForKey(SettingsKeys::kOfflineModeEnabled).toBool();
    if (wasOffline) {
        store.setValue(false, SettingsKeys::kOfflineModeEnabled);
        store.synchronize();
        cloud.userCloudStatus(selected != SyncMethod::kCloud);
    }
    cloud.showProgressWindowWithWindow(m_modalWindow);

    if (current == SyncMethod::kCloud) {
        const QVariant before = store.objectForKey(SettingsKeys::kOfflineModeEnabled);
        if (keepsOffline) {
            store.setValue(false, SettingsKeys::kOfflineModeEnabled);
            store.synchronize();
            setOfflineControls(false, true);
        }
        const bool left = cloud.deleteAccountWithEmailID(user, password, selected);
        if (keepsOffline && !left) {
            // The account stays: offline mode goes back to what it was, and an absent choice stays absent.
            store.setValue(before, SettingsKeys::kOfflineModeEnabled);
            store.synchronize();
            setOfflineControls(false, false);
        }
    } else if (selected == SyncMethod::kCloud) {
        const auto offlineOffForCloud = [&] {
            if (!keepsOffline)
                return;
            store.setValue(false, SettingsKeys::kOfflineModeEnabled);
            store.synchronize();
            setOfflineControls(false, false);
        };
        offlineOffForCloud();
        if (cloud.updateSyncMethodOnServer(SyncMethod::kCloud, user, password)) {
            offlineOffForCloud();
            cloud.syncAllrecordsWithCloud();
        }
    } else {
        (void)cloud.updateSyncMethodOnServer(selected, user, password);
    }

    layoutForStoredMethod();
    if (keepsOffline)
        cloud.updateTables();
    cloud.dismissProgressWindow();
    const auto localMethod = [](int method) { return method == SyncMethod::kWiFiOnly || method == SyncMethod::kNone; };
    if (wasOffline && localMethod(current) && localMethod(selected)) {
        store.setValue(false, SettingsKeys::kOfflineModeEnabled);
        store.synchronize();
        cloud.updateUserCloudSyncStatusAsynchronouslyForEmailId(user, true);
    } else {
        cloud.authenticateUser();
    }
    if (keepsOffline)
        refreshOfflineMode();
}

void SyncMethodChoice::closeModalWindow()
{
    if (!m_modalWindow)
        return;
    // The master password does not stay behind in the hidden dialog.
    if (auto* field = qobject_cast<QLineEdit*>(viewWithTag(*m_modalWindow, kPasswordTag)))
        field->clear();
    if (m_modalWindow->isVisible())
        m_modalWindow->reject();
}

void SyncMethodChoice::openCloudServerAccountInBrowser()
{
    const QString address = accountOverviewAddress(syncMethodCloud().webClientSyncPageUrl());
    if (!address.isEmpty())
        Workspace::sharedWorkspace().openURL(QUrl(address));
}

void SyncMethodChoice::toggleOffline()
{
    if (!m_offlineModeButton)
        return;
    const bool on = m_offlineModeButton->isChecked();
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    store.setValue(on, SettingsKeys::kOfflineModeEnabled);
    store.synchronize();
    m_offlineAlertLabel->setVisible(on);
}

void SyncMethodChoice::refreshOfflineMode()
{
    if (!m_offlineModeButton)
        return;
    const bool on = TKUserDefaults::standardUserDefaults().objectForKey(SettingsKeys::kOfflineModeEnabled).toBool();
    const bool cloud = syncMethodCloud().userCloudSyncStatus() == SyncMethod::kCloud;
    QPointer<SyncMethodChoice> self(this);
    onMain([self, on, cloud] {
        if (self)
            self->setOfflineControls(on, !cloud);
    });
}

void SyncMethodChoice::setOfflineControls(bool on, bool enabled)
{
    if (!m_offlineModeButton)
        return;
    m_offlineModeButton->setEnabled(enabled);
    m_offlineModeButton->setChecked(on);
    m_offlineAlertLabel->setVisible(on);
    // A box that cannot be used says why, on the screen and in its tip.
    m_offlineModeButton->setToolTip(
        enabled ? tr("Sends nothing to Tessarin Cloud until you switch it off.") : offlineUnavailableText());
    m_offlineUnavailableLabel->setVisible(!enabled && !on);
}
