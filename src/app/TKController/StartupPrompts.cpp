// The small tasks start-up runs between its main steps: choosing the one user to work with, taking over the older
// edition's database, moving the users' folders, the tip of the day, the sheet of expired reminders, the search
// field's recent searches, the mailed automatic backup and the prompt about records shared with the user.
#include "app/TKController.h"

#include "app/RecordBrowser/FilterBar.h"

#include "app/LaterCommands.h"
#include "app/MailExportFiles.h"
#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/StartupPromptPanels.h"
#include "app/TKEventLoggerWindowController.h"
#include "app/TSNRemindersTableController.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"
#include "model/TKIndexSet.h"
#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "portable/RandomNumber.h"
#include "widgets/Bundle.h"
#include "widgets/ModalSession.h"
#include "widgets/SecretFieldWipe.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTextEdit>

using namespace StartupKeys;

namespace {

const QString kUserSelectionDone = QStringLiteral("userSelectionDone");
constexpr std::uint32_t kTipSlots = 15;
// Tags of the recent-searches menu.
constexpr int kRecentsTitleTag = 1000;
constexpr int kRecentsItemTag = 1001;
constexpr int kRecentsClearTag = 1002;
constexpr int kNoRecentsTag = 1003;
constexpr int kReferencePasswordMinimum = 3;

QAction* taggedAction(QMenu& menu, const QString& title, int tag)
{
    QAction* action = menu.addAction(title);
    action->setData(tag);
    return action;
}

} // namespace

// --- Choosing the user ---

void TKController::showUserSelectionOrLoginScreen()
{
    noteStep(QStringLiteral("showUserSelectionOrLoginScreen"));
    // The question is about carrying an older installation's users over: an installation made by this generation
    // keeps all of its users and never asks.
    if (m_isAppUpgraded || facade().getUsers().size() < 2 || store().objectForKey(kUserSelectionDone).isValid())
        return;
    showUserSelection();
    // Quit ends the application before the choice counts as made, so the next start asks again.
    if (m_terminating)
        return;
    store().setValue(true, kUserSelectionDone);
}

void TKController::showUserSelection()
{
    (void)input(QStringLiteral("This version of Tessarin supports only one user at a time. Please select which user "
                               "you want to upgrade"),
        QString());
}

QString TKController::input(const QString& message, const QString&)
{
    TessarinDataBaseWrapper& wrapper = facade();
    const QStringList users = wrapper.getUsers();
    const QString defaultUser = wrapper.getDefaultUser();
    AlertAccessory popUp;
    popUp.kind = AlertAccessory::Kind::PopUp;
    popUp.items = users;
    popUp.selectedIndex = int(users.indexOf(defaultUser));
    const int answer = TKRunAlertPanelWithAccessory(
        message, QString(), QStringLiteral("OK"), QStringLiteral("Quit"), QString(), popUp);
    if (answer != kAlertDefaultReturn) {
        terminate();
        return QString();
    }
    const QString chosen = users.value(popUp.selectedIndex);
    if (!chosen.isEmpty() && chosen != defaultUser)
        keepSearchText();
    if (!chosen.isEmpty() && chosen != defaultUser && wrapper.setCurrentUser(chosen) != FacadeResult::Success)
        debugLog().writeObject(QStringLiteral("User choice: the chosen user could not be made current"));
    return QString();
}

// --- Taking over the older edition's database ---

QString TKController::legacyDatabasePath()
{
    return Paths::documentsFolder() + QStringLiteral("/Tessarin/Tessarin Database");
}

bool TKController::checkForOldDBFile()
{
    noteStep(QStringLiteral("checkForOldDBFile"));
    return QFileInfo::exists(legacyDatabasePath());
}

LegacyPasswordPanel& TKController::legacyPasswordPanel()
{
    if (m_legacyPanel == nullptr) {
        m_legacyPanel = new LegacyPasswordPanel();
        connect(m_legacyPanel, &LegacyPasswordPanel::okRequested, this, &TKController::legacydbpasswordPanelOK);
        connect(m_legacyPanel, &LegacyPasswordPanel::cancelRequested, this, &TKController::legacydbPasswordPanelCancel);
    }
    return *m_legacyPanel;
}

void TKController::legacydbpasswordPanelOK()
{
    LegacyPasswordPanel& panel = legacyPasswordPanel();
    if (facade().doesPasswordMatch(m_selectedFileName, panel.passwordField()->text())) {
        ModalSession::stopModal();
        return;
    }
    TKRunAlertPanel(kProductAlertTitle, QStringLiteral("The password you entered is incorrect. Please try again."),
        QStringLiteral("OK"));
    panel.passwordField()->selectAll();
    panel.passwordField()->setFocus();
}

void TKController::legacydbPasswordPanelCancel()
{
    ModalSession::abortModal();
}

void TKController::performOldDBUpgrade()
{
    noteStep(QStringLiteral("performOldDBUpgrade"));
    TessarinDataBaseWrapper& wrapper = facade();
    const QString path = legacyDatabasePath();
    if (wrapper.hasPasswordDB(path)) {
        m_selectedFileName = path;
        LegacyPasswordPanel& panel = legacyPasswordPanel();
        panel.passwordField()->clear();
        const int response = ModalSession::run(panel);
        const QString password = panel.passwordField()->text();
        wipeSecretField(*panel.passwordField());
        if (response != ModalSession::kModalResponseStop) {
            if (!deleteNewDatabaseAfterCancelledTakeover())
                debugLog().writeObject(QStringLiteral("Takeover cancelled: the new database was kept"));
            terminate();
            return;
        }
        if (wrapper.setPassword(password, QString(), false) != FacadeResult::Success)
            debugLog().writeObject(QStringLiteral("Takeover: the password could not be set"));
    }
    if (wrapper.importFromOldDB(path) != 0)
        debugLog().writeObject(QStringLiteral("Takeover: the older database could not be imported"));
}

bool TKController::deleteNewDatabaseAfterCancelledTakeover()
{
    TessarinDataBaseWrapper& wrapper = facade();
    // Only the database this start made empty goes, so the next start offers the takeover again; one holding records
    // is someone's data and stays.
    if (wrapper.numberOfRecords() != 0)
        return false;
    FacadeResult code = FacadeResult::Success;
    const QString file = wrapper.databaseFilePathForUser(wrapper.getDefaultUser(), &code);
    if (code != FacadeResult::Success || file.isEmpty())
        return false;
    wrapper.cleanUpAll();
    return !QFileInfo::exists(file) || QFile::remove(file);
}

// --- Moving every user's folders into the current data folder ---

void TKController::moveAllUsersDataToNewPath()
{
    noteStep(QStringLiteral("moveAllUsersDataToNewPath"));
    TessarinDataBaseWrapper& wrapper = facade();
    // Both always succeed: a user whose folder could not be moved keeps the old place.
    (void)wrapper.changeDatabaseLocationForAllUsersToPath();
    (void)wrapper.changeDatabaseBackupLocationForAllUsersToPath();
    store().setValue(true, kDidDatabaseLocationChanged);
}

// --- Tip of the day ---

std::optional<QString> TKController::tipForNumber(const QVariantList& tips, std::uint32_t number)
{
    if (tips.isEmpty())
        return std::nullopt;
    const qsizetype slot = qsizetype(number % kTipSlots);
    return tips.at(slot < tips.size() ? slot : tips.size() - 1).toString();
}

TipOfTheDayPanel& TKController::tipOfTheDayPanel()
{
    if (m_tipPanel == nullptr) {
        m_tipPanel = new TipOfTheDayPanel();
        connect(m_tipPanel, &TipOfTheDayPanel::okRequested, this, &TKController::tipOfTheDayPressOK);
    }
    return *m_tipPanel;
}

void TKController::showTipoftheDay()
{
    noteStep(QStringLiteral("showTipoftheDay"));
    if (!store().objectForKey(kTipOfTheDay).toBool())
        return;
    const std::uint32_t number = m_tipNumber ? m_tipNumber() : RandomNumber();
    const QVariantList tips =
        Bundle::propertyListNamed(QStringLiteral("Tips strings")).toMap().value(QStringLiteral("Tips Array")).toList();
    const std::optional<QString> tip = tipForNumber(tips, number);
    if (!tip)
        return;
    TipOfTheDayPanel& panel = tipOfTheDayPanel();
    panel.textView()->setPlainText(*tip);
    panel.checkBox()->setChecked(true);
    ModalSession::run(panel);
}

void TKController::tipOfTheDayPressOK()
{
    if (!tipOfTheDayPanel().checkBox()->isChecked()) {
        store().setValue(false, kTipOfTheDay);
        if (!store().synchronize())
            debugLog().writeObject(QStringLiteral("Tip of the day: the preferences could not be written"));
    }
    ModalSession::stopModal();
}

// --- Expired reminders ---

void TKController::showExpiredReminders()
{
    noteStep(QStringLiteral("showExpiredReminders"));
    TessarinDataBaseWrapper& wrapper = facade();
    const std::optional<QVariantMap> reminders = wrapper.remindersDictionary();
    if (!reminders)
        return;
    // Most starts find only the placeholder or reminders still to come: that is told without a single record, and
    // the sheet then gets only the records it names, not a dictionary of every record.
    const QDateTime now = currentDateTime();
    const QStringList expired = TSNRemindersTableController::expiredReminderKeys(*reminders, now);
    if (expired.isEmpty())
        return;
    TKIndexSet named;
    QVariantList records;
    if (wrapper.itemsOfCategorySearchStringInUIDs(QString(), QString(), expired, &named) == FacadeResult::Success)
        (void)wrapper.objectsAtIndexes(&named, &records);
    TSNRemindersTableController sheet(wrapper, m_mainWindow);
    sheet.setMRecordsArray(records);
    sheet.setMRemindersDictionary(*reminders, now);
    sheet.setWindowModality(Qt::WindowModal);
    m_remindersSheet = &sheet;
    ModalSession::run(sheet);
    m_remindersSheet = nullptr;
}

// --- Recent searches ---

void TKController::setupResentSearchHistory()
{
    noteStep(QStringLiteral("setupResentSearchHistory"));
    FilterBar* bar = m_browser->filterBar();
    if (bar == nullptr || m_searchMenu != nullptr)
        return;
    QWidget* owner = bar->searchMenuOwner();
    m_searchMenu = new QMenu(QStringLiteral("Search Menu"), owner);
    m_searchMenu->setObjectName(QStringLiteral("searchMenu"));
    // The magnifier at the field's start opens the menu of recent searches.
    QAction* magnifier = bar->addSearchMenuButton(owner->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    magnifier->setObjectName(QStringLiteral("searchMenuButton"));
    magnifier->setToolTip(QStringLiteral("Recent Searches"));
    connect(magnifier, &QAction::triggered, this, &TKController::showSearchMenu);
    connect(m_browser, &RecordBrowser::searchEditingFinished, this, &TKController::controlTextDidEndEditing);
    connect(m_searchMenu, &QMenu::aboutToShow, this, [this] {
        m_searchMenu->clear();
        QAction* title = taggedAction(*m_searchMenu, QStringLiteral("Recent Searches"), kRecentsTitleTag);
        title->setEnabled(false);
        if (m_recentSearches.isEmpty()) {
            taggedAction(*m_searchMenu, QStringLiteral("No recent searches"), kNoRecentsTag)->setEnabled(false);
            return;
        }
        for (const QString& text : std::as_const(m_recentSearches)) {
            connect(taggedAction(*m_searchMenu, text, kRecentsItemTag), &QAction::triggered, this, [this, text] {
                setSearchFieldText(text);
                reloadRecordTable();
            });
        }
        m_searchMenu->addSeparator()->setData(kRecentsTitleTag);
        connect(taggedAction(*m_searchMenu, QStringLiteral("Clear"), kRecentsClearTag), &QAction::triggered, this,
            [this] { m_recentSearches.clear(); });
    });
}

void TKController::showSearchMenu()
{
    if (m_searchMenu == nullptr || m_browser->filterBar() == nullptr)
        return;
    m_searchMenu->popup(m_browser->filterBar()->searchMenuPosition());
}

void TKController::controlTextDidEndEditing()
{
    if (m_browser->filterBar() != nullptr)
        rememberSearch(m_browser->searchText());
}

void TKController::rememberSearch(const QString& text)
{
    if (text.isEmpty())
        return;
    m_recentSearches.removeAll(text);
    m_recentSearches.prepend(text);
    while (m_recentSearches.size() > kMaximumRecentSearches)
        m_recentSearches.removeLast();
}

void TKController::setRecentSearches(const QVariantList& searches)
{
    noteStep(QStringLiteral("setRecentSearches"));
    m_recentSearches.clear();
    for (const QVariant& search : searches) {
        const QString text = search.toString();
        if (!text.isEmpty() && !m_recentSearches.contains(text) && m_recentSearches.size() < kMaximumRecentSearches)
            m_recentSearches.append(text);
    }
}

QVariantList TKController::recentSearches()
{
    QVariantList searches;
    for (const QString& text : std::as_const(m_recentSearches))
        searches.append(text);
    return searches;
}

// --- The mailed automatic backup ---

void TKController::checkForAutoBackup()
{
    noteStep(QStringLiteral("checkForAutoBackup"));
    TessarinDataBaseWrapper& wrapper = facade();
    if (!wrapper.autoBackupEnabled())
        return;
    // A database without a master password would travel readable by anyone on the way: it is never mailed.
    if (!wrapper.hasPasswordDB())
        return;
    BackupExport* exporter = LaterCommands::backupExport().get();
    MailRelay* relay = LaterCommands::mailRelay().get();
    // Asking whether a backup is due records one as sent, so nothing is asked until it can be sent.
    if (exporter == nullptr || relay == nullptr || !relay->isConfigured())
        return;
    const QVariant lastBackup = wrapper.autoBackupDate();
    if (!wrapper.shouldSendBackupData())
        return;
    runAutoBackupMail(*relay, *exporter, lastBackup);
}

void TKController::runAutoBackupMail(MailRelay& relay, BackupExport& exporter, const QVariant& lastBackup)
{
    // A backup that does not go out is not one: the next start finds it due again.
    const QPointer<TKController> self(this);
    const auto notSent = [self, lastBackup](const QString& reason) {
        if (!self)
            return;
        self->debugLog().writeObject(QStringLiteral("Automatic backup: ") + reason);
        self->facade().putBackAutoBackupDate(lastBackup);
        self->eventLog().addLogEvent(QStringLiteral("Automatic Backup Not Sent"), QString(), QString(), QString());
    };
    // Each mailing gets a fresh private folder: the backup and its attachment files are written there and go with it.
    const QString folder = MailExportFiles::makeFolder(MailExportFiles::kBackupPrefix);
    if (folder.isEmpty()) {
        notSent(QStringLiteral("the temporary folder could not be made"));
        return;
    }
    const QString file = folder + QStringLiteral("/backup.qrf");
    if (!exporter.doBackupTotmpDir(folder) || !QFileInfo::exists(file)) {
        MailExportFiles::removeFolder(folder);
        notSent(QStringLiteral("the backup could not be written"));
        return;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QString user = facade().getDefaultUser();
    relay.sendMail(
        user, user, QStringLiteral("Tessarin backup"), QStringLiteral(" "), file, [folder, notSent](bool sent) {
            MailExportFiles::removeFolder(folder);
            if (!sent)
                notSent(QStringLiteral("the mail could not be sent"));
        });
}

// --- Records other accounts shared with the user ---

void TKController::showRecordsReceivedAlert()
{
    if (isMainThread())
        noteStep(QStringLiteral("showRecordsReceivedAlert"));
    if (store().objectForKey(CloudKeys::kIntReceivedRecords).toInt() == 0)
        return;
    if (!isMainThread()) {
        onMain([controller = QPointer<TKController>(this)] {
            if (controller)
                controller->showRecordsReceivedAlert();
        });
        return;
    }
    store().setValue(0, CloudKeys::kIntReceivedRecords);
    if (!store().synchronize())
        debugLog().writeObject(QStringLiteral("Shared records: the preferences could not be written"));
    if (userCloudSyncStatus() != SyncMethod::kCloud) {
        TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
            QStringLiteral("Tessarin Dadi record(s) have been shared with you. Please check your email to access via "
                           "a secure link."),
            QStringLiteral("OK"));
        return;
    }
    const int answer =
        TKRunAlertPanel(QStringLiteral("Tessarin Dadi"), QStringLiteral("Tessarin record(s) have been shared with you"),
            QStringLiteral("Import Now"), QStringLiteral("Import Later"));
    if (answer != kAlertDefaultReturn)
        return;
    if (SharedRecordsCommands* commands = LaterCommands::sharedRecordsCommands().get())
        commands->recordsRecievedFileMenuOption();
}

int TKController::getDetailsoFRecordsReferenceID(const QString& referenceID)
{
    AlertAccessory field;
    field.kind = AlertAccessory::Kind::SecureText;
    const int answer = TKRunAlertPanelWithAccessory(QStringLiteral("Please enter the password to import"), QString(),
        QStringLiteral("OK"), QStringLiteral("Cancel"), QString(), field);
    if (answer != kAlertDefaultReturn)
        return CloudAccountHost::kReferenceCancelled;
    if (field.text.isEmpty())
        return CloudAccountHost::kReferenceEmptyPassword;
    if (field.text.size() < kReferencePasswordMinimum)
        return CloudAccountHost::kReferenceShortPassword;
    std::optional<QString> outcome;
    if (SharedRecordsCommands* commands = LaterCommands::sharedRecordsCommands().get())
        outcome = commands->receiveRecordDetailsForReferenceID(referenceID, field.text);
    field.text.fill(QChar(0));
    // Only an explicit empty text means imported: the caller deletes the package on the service after that. No
    // answer at all is not a refused password either: the person is told to try again.
    if (!outcome)
        return CloudAccountHost::kReferenceNoAnswer;
    return outcome->isEmpty() ? CloudAccountHost::kReferenceImported : CloudAccountHost::kReferenceRefused;
}
