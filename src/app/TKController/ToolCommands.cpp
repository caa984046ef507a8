// The reset item's logout or reset wizard, quitting, the browser plug-in, the user guide and feedback.
#include "app/TKController.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/TKResetDatabaseWindowController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserFolderRemoval.h"
#include "model/DebugLogWriter.h"
#include "platform/AlertPresenter.h"
#include "platform/Paths.h"
#include "platform/SiteAddresses.h"
#include "widgets/MenuValidator.h"
#include "widgets/ModalSession.h"
#include "widgets/Workspace.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kToolTitle = kProductAlertTitle;
const QString kLogoutTitle = QStringLiteral("Logout");
const QString kFeedbackSubject = QStringLiteral("?subject=Tessarin%20Feedback");
// Help menu tags of the user guide and feedback items.
constexpr int kShowHelpTag = MenuItemTags::kShowHelpMenuItemTag;
constexpr int kSendFeedbackTag = MenuItemTags::kSendFeedbackMenuItemTag;

// A bare mailbox: nothing that could add headers, a body or another recipient to the address.
bool isPlainMailbox(const QString& mailbox)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    return plain.match(mailbox).hasMatch();
}

// Deletes a file when it is there; one that stays is added to `failed`.
void removeFile(const QString& path, QStringList& failed)
{
    if (path.isEmpty() || !QFileInfo(path).exists())
        return;
    if (!QFile::remove(path) && QFileInfo(path).exists())
        failed.append(path);
}

} // namespace

void TKController::resetTessarin(const QString& senderTitle)
{
    noteStep(QStringLiteral("resetTessarin"));
    if (senderTitle == kLogoutTitle) {
        logout();
        return;
    }
    if (runResetWizard() == ModalSession::kModalResponseStop) {
        terminateWithoutQuitWork();
        return;
    }
    // Nothing was reset: a later quit does its usual work.
    m_shouldTerminateImmediately = false;
}

int TKController::runResetWizard()
{
    TKResetDatabaseWindowController wizard(facade(), m_mainWindow);
    wizard.configureUI();
    return ModalSession::run(wizard);
}

void TKController::logout()
{
    if (TKRunAlertPanel(kToolTitle,
            QStringLiteral("Are you sure you want to log out? This operation will completely delete all Tessarin "
                           "Dadi data on this system. Your records will remain on the cloud server."),
            QStringLiteral("Yes"), QStringLiteral("No"))
        != kAlertDefaultReturn)
        return;

    TessarinDataBaseWrapper& wrapper = facade();
    // Every user's keychain copy, not only the current user's: nothing of any user stays on this system.
    wrapper.removeEveryPasswordFromKeychain();
    QStringList failed;
    // Every user's database and backups wherever they were put, and the preference file.
    (void)wrapper.resetAllUserData(TessarinDataBaseWrapper::kResetDelete, &failed);
    const QString dataFolder = Paths::applicationFolder();
    UserFolderRemoval::removeInside(dataFolder, QFileInfo(dataFolder).path(), failed);
    removeFile(eventLog().logFilePath(), failed);
    removeFile(Paths::systemPreferencesFile(), failed);
    failed.removeDuplicates();
    for (const QString& path : std::as_const(failed))
        debugLog().writeObject(QStringLiteral("Logout: not deleted: %1").arg(path));

    m_saveBackUpIsDone = true;
    m_shouldTerminateImmediately = true;
    if (m_mainWindow != nullptr)
        m_mainWindow->setUpdatesEnabled(false);
    if (!failed.isEmpty()) {
        TKRunAlertPanel(kToolTitle,
            QStringLiteral("These files and folders could not be deleted:\n%1").arg(failed.join(QLatin1Char('\n'))),
            QStringLiteral("OK"));
    }
    terminate();
}

void TKController::terminateWithoutQuitWork()
{
    m_lockFlowHost->skipQuitWork();
    terminate();
}

void TKController::installPluginToSafari()
{
    TKRunAlertPanel(kToolTitle,
        QStringLiteral("The Tessarin plugin for Safari is not compatible with Mountain Lion at this time, therefore "
                       "it will not be installed."),
        QStringLiteral("OK"));
}

QString TKController::userGuideAddress()
{
    const QUrl address(SiteAddresses::userGuideAddress(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QString();
    return address.toString(QUrl::FullyEncoded);
}

QString TKController::feedbackAddress()
{
    const QString mailbox = SiteAddresses::feedbackMailbox();
    if (!isPlainMailbox(mailbox))
        return QString();
    return QStringLiteral("mailto:") + mailbox + kFeedbackSubject;
}

void TKController::showHelp()
{
    const QString address = userGuideAddress();
    if (!address.isEmpty())
        Workspace::sharedWorkspace().openURL(QUrl(address, QUrl::StrictMode));
}

void TKController::sendFeedback()
{
    const QString address = feedbackAddress();
    if (!address.isEmpty())
        Workspace::sharedWorkspace().openURL(QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode));
}

void TKController::updateToolMenuItems()
{
    if (m_mainWindow == nullptr)
        return;
    // There is no browser plug-in on this system.
    if (QAction* plugin = m_mainWindow->menuItemWithTag(MenuItemTags::kInstallPluginToSafariMenuTag))
        plugin->setVisible(false);
    const struct {
        int tag;
        bool available;
    } items[] = {{kShowHelpTag, !userGuideAddress().isEmpty()}, {kSendFeedbackTag, !feedbackAddress().isEmpty()}};
    for (const auto& entry : items) {
        if (QAction* item = m_mainWindow->menuItemWithTag(entry.tag))
            MenuValidator::setActionRemoved(*item, !entry.available);
    }
}
