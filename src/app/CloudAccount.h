#pragma once

#include "app/CloudAccountHost.h"
#include "cloud/CloudSession.h"
#include "widgets/CloudActivitySheet.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class CloudAccountHost;
class CloudSignInPanel;
class CloudSyncChangePasswordPanel;
class CloudSyncPasswordPanel;
class PatternVerifier;
class QPushButton;
class TSNPatternViewController;
namespace CloudStatusSteps {
struct Action;
}
class CloudActivitySheet;
class CloudPanelsState;
class QLocale;
class QRFEmailPanel;
class QWidget;
class RecordsReceivedPanel;
class SessionPassword;
class ShareRecordsSheet;
class SingleRecordEmailPanel;
class SyncMethodCloud;

// The application's side of the cloud account: the sync method and account status stored after the service's last
// answer, the user and cloud password in use while a password window is shown, the credential dictionaries, the
// password windows' user pop-ups, the window's synchronisation indicators, and the cloud client's CloudSession
// while it lives. It reaches the controller and the window only through a CloudAccountHost.
class CloudAccount : public QObject, public CloudSession {
    Q_OBJECT

public:
    // Installs itself as the cloud client's session; the destructor uninstalls it. The master password is read from
    // the unlocked session (the lock flow's), never kept here.
    CloudAccount(CloudAccountHost& host, const SessionPassword& session, QObject* parent = nullptr);
    ~CloudAccount() override;

    // --- Account state (CloudAccount/CloudState.cpp) ---
    // The sync method ("syncMethod"; none is 0) and the account status code ("UserSubscriptionStatus"; none is 0)
    // of the default user or the given one, as stored after the service's last answer.
    int userCloudSyncStatus();
    int userCloudSyncStatusForEmailID(const QString& user);
    int userCloudSyncSubscriptionStatus();
    int userCloudSyncSubscriptionStatusForEmailID(const QString& user);
    // Signed in: the account status code is 1 or 10. (Virtual, as the next: tests choose the start-up's answers.)
    virtual bool doesUserExistOnCloudServer();
    bool doesUserExistOnCloudServerForEmailID(const QString& user);
    // Signed in, and the service said the password was changed elsewhere ("resetPassword" 1).
    virtual bool doesPasswordChangedOnTheCloudServer();
    void resetInitialChangePwdFlag();
    // The sync method is cloud.
    bool shouldDisplayHideButton();
    // The user in use: the lock panel pop-up's choice while a cloud password panel (1 or 5) is shown, else the
    // default user. The cloud password in use: the sign-in panel's field while it is shown (2), else the master
    // password in memory. Any thread (other threads get the values the main thread saw last).
    QString selectedUserTitleInLoackPanel() override;
    QString cloudSyncPassword() override;
    QString mPassword() override;
    int visibleWindowCode() override;
    // The credential dictionaries (CloudCredentials) for the given texts, for the user and cloud password in use,
    // and the application details.
    static QVariantMap getloginDictionaryWithUserName(const QString& user, const QString& password);
    QVariantMap getCurrentEncryptedUserNamePasswordDictionary();
    QVariantMap getAppDetail();
    static int randomIntegerBetween(int a, int b);
    static int randomInteger();
    // The three user pop-ups and the two e-mail labels of the password windows.
    void addItemsWithTitlesInmUserPopupButton(const QStringList& names);
    void selectItemWithTitleInmUserPopupButton(const QString& name);
    // The password windows' controls the cloud client reads (each panel attaches its own).
    CloudPanelsState& cloudPanels() { return *m_cloudPanels; }
    // The web client's sign-in address, without credentials.
    QString browserLoginUrl();
    static QString stringWithPercentEscape(const QString& text);

    // --- Requests of the password panels and unlocking (CloudAccount/CloudPassword.cpp), through the request
    //     manager. Where no cloud service is configured they answer as for a local-only installation. ---
    // The hint kept on the service, deciphered.
    QString getPasswordHint();
    bool saveUserSynchronouslyWithUsername(const QString& user, const QString& password);
    void userCloudStatus(bool showAlerts);
    // NO with `noAnswer` set when the service gave no answer (nothing to count as a wrong password).
    bool canLoginWithUserName(const QString& user, const QString& password, bool* noAnswer = nullptr);
    // What the person is told after a sign-in check with no answer: why, when the service's certificate was refused.
    QString unansweredSignInMessage() const;
    // The plain change dictionaries go out enciphered; the request runs on the request queue's worker.
    bool changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change);
    bool updatePasswordToServer(const QVariantMap& change);
    // The activity sheet on the window, or, with none, on the password window the visible-window code names (none
    // for 0 and 4: nothing is shown). Either from any thread; the work is done on the main thread.
    void showProgressWindowWithWindow(QWidget* window);
    void dismissProgressWindow();
    // The password windows by visible-window code, recorded by each window when it is made.
    void setPasswordWindowForCode(int code, QWidget* window);
    QWidget* passwordWindowForCode(int code) const;
    CloudActivitySheet* activitySheet() const { return m_activitySheet.data(); }

    // --- Registration (CloudAccount/CloudRegistration.cpp) ---
    void syncAllrecordsWithCloud();
    // Reports the method to the service with the activity sheet shown; YES when it saved it, and when nothing could
    // be sent (no service configured, no answer): an unlock is never refused for an unanswered report.
    bool registerUserInServerForSyncMode2and3WithSyncMethod(int method, const QString& user, const QString& password);

    // --- The window's synchronisation indicators (CloudAccount/CloudSyncIndicators.cpp) ---
    // A request was queued: the indicators run (cloud synchronisation only). Any thread.
    void SyncIsInProgress();
    // The indicators idle once the request queue is empty: for a cloud user the sync button still and the last-sync
    // text refreshed; otherwise the button hidden.
    void ChangeTheSyncUI_IfCompleted();
    // The indicators hidden (YES), or back towards idle (NO); applied on the main thread after this turn.
    virtual void hideSyncButton(bool hide);
    // Items 130 and 135 follow the sync method.
    void showCloudMenuItems();
    // The idle check 2 s later on the scheduler's clock; userAuthenticated(false) asks for it from any thread.
    void syncComplete();
    virtual void userAuthenticated(bool authenticated);
    // "Last Sync:" and a line break, then the last sync time in the current locale (nothing when never).
    QString formattedStringUsingDate();
    static QString formattedStringUsingDate(std::int64_t lastSyncTime, const QLocale& locale);
    // A test's count of the operations waiting or running in the request manager's queue.
    void setQueuedCloudOperationsForTesting(std::function<std::optional<int>()> count)
    {
        m_queuedOperations = std::move(count);
    }

    // password change, sharing, mailed exports, sync method
    // --- The settings screens' sync-method change (CloudAccount/SyncMethodChange.cpp), through the request
    //     manager. Without a configured service, updating the method to Wi-Fi or none (2 or 3) and deleting the
    //     account store that method, as the service's answer would, and succeed; a move to cloud synchronisation (1)
    //     is refused. The web client's sync page address is empty without a service. ---
    bool updateSyncMethodOnServer(int method, const QString& user, const QString& password);
    bool deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod);
    void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode);
    QString webClientSyncPageUrl();
    // Installs the account's side of the settings screens' method change and the shared sync pane; uninstalled
    // again before the account goes.
    void installSyncMethodChange();
    void uninstallSyncMethodChange();

    // --- Records sent securely to other cloud accounts and received from them (CloudAccount/RecordSharing.cpp).
    //     Every request is synchronous on the main thread, as the person waits for its answer. ---
    // The share sheet for the record of the details view (File 117, the details view's share button).
    void shareRecordsFileMenuOption();
    // Whether the sheet shares the records chosen in the list (the list's share command) rather than the one of the
    // details view.
    bool shareMultiRecords() const { return m_shareMultiRecords; }
    void setShareMultiRecords(bool flag) { m_shareMultiRecords = flag; }
    // Runs the share sheet modally on the window with its entries emptied; refuses where no cloud service is
    // configured or there is nothing to share.
    void beginShareRecordsSheet();
    ShareRecordsSheet& shareRecordsSheet();
    // Fetches the waiting packages and shows the records-received panel, or says there are none (File 118, and the
    // start-up prompt's Import Now).
    void recordsRecievedFileMenuOption();
    RecordsReceivedPanel& recordsReceivedPanel();

    // --- Mailed exports (CloudAccount/MailExport.cpp) ---
    // The qRF mail panel: opened with row 1 (mailSelectedFile), or prepared for the records chosen in the list
    // (emailSelectedFile, File menu item 116); its choice and buttons.
    void mailSelectedFile();
    void emailSelectedFileMenuOption();
    void emailSelectedFile();
    void qRFEmailSelectionChange();
    void qRFEmailOKPressed();
    void qRFEmailCancelPressed();
    // Mails a qRF export of the selected record, named after its first field (the record item).
    void emailTheSelectedItemToQRF();
    // Offers to mail a file an export has just written; the file stays where it is.
    void askForSendingMailWithAttachment(const QString& path);
    // The mail panel for a file, run modally.
    void sendMailWithAttachment(const QString& path);
    // The details view's share button.
    void shareRecordButtonTapped();
    SingleRecordEmailPanel& singleRecordEmailPanel();
    QRFEmailPanel& qRFEmailPanel();
    // Removes a mail folder once nothing from it is on its way.
    void releaseMailFolder(const QString& folder);
    // sync pass, status, sign-in
    // --- The request manager's account calls and the synchronisation pass (CloudAccount/CloudSync.cpp) ---
    void saveUserCloudSyncStatusForEmailId(const QString& user);
    void cancelAllOperations();
    virtual void saveAppDetail();
    void authenticateUser();
    void upgradeExistingUser();
    // The account mails' "status", the largest integer without a connection; the stored account status (3 blocked,
    // 7 to be registered).
    int forgotPasswordMailHint();
    int lockAccount();
    int savedCloudAccountStatus();
    // Whether a cloud service is configured for this installation; without one no pass runs.
    static bool cloudServiceConfigured();
    // The Cloud Sync command: without a configured service it says so; otherwise one pass.
    void startSyncingWithCloudServer();
    // One synchronisation pass: its sign-in and account check run on a worker thread, one pass at a time, while
    // this thread stays free; its alerts and the activation dialog come back here. Without a service, nothing.
    void performSyncingWithCloudServer();
    // Whether a pass has not finished yet (its worker or what it handed back here).
    bool isCloudSyncPassRunning() const { return m_cloudSyncPassRunning; }
    // The alert of an account whose e-mail address is not confirmed yet, and what its buttons do; `then` runs
    // afterwards on this thread (also after the resend's answer).
    void showActivationDialog(std::function<void()> then = {});
    static inline const QString kActivationPendingMessage =
        QStringLiteral("You will receive an e-mail with an activation link, to validate your Tessarin Dadi account. "
                       "Please activate your account, before you start using Tessarin Dadi.  If you have already "
                       "activated your account, press OK to refresh.");
    static inline const QString kResendActivationButton = QStringLiteral("Resend Activation Link");
    static inline const QString kChangeEmailButton = QStringLiteral("Change E-mail and Resend Activation Link");
    // Waits for the worker; the owner calls it before anything the blocking work reaches goes.
    void endCloudSyncWork();
    // The quit has begun: every cloud request ends at once (a pass cut short is done again by the next start's),
    // then the worker is waited for, which now ends at once too.
    void endCloudWorkForQuit();
    // --- Reports of the cloud client (CloudAccount/CloudStatus.cpp), on this object's thread ---
    // A request was answered ("kCloudSyncStatusChanges": "kOperationType", "kIsSuccessfully"): the steps of
    // CloudStatusSteps for the user's sync method, then the account menu items and the idle check.
    void syncStatusChanged(const QVariantMap& info);
    // A sign-in was refused for wrong credentials ("TSNPasswordChanged"): the cloud password-change panel 0.4 s
    // later, then the account menu items and the idle check.
    void userPasswordChanged(const QVariantMap& info);
    // The options window's account pane lays itself out for the stored sync method (when the window is made).
    virtual void upgradeSetiingForCloudServices(int activeAccount);
    // --- The cloud sign-in panel (CloudAccount/CloudSignIn.cpp): the cloud password of an account whose database
    //     has no password on this computer becomes its master password. Refusals are counted with the lock panel's
    //     counter and rules (LockPanelHost). ---
    // The panel (made on first use; visible-window code 2) and its entry kind switch (the sender: a segment button).
    void showInitialSetPasswordForCloudServer();
    CloudSignInPanel& cloudSignInPanel();
    void initialize_InitialSetPwdPopUpButton();
    void initialSetPwdLockPanelPattern(QPushButton* sender);
    // The sign-in attempt: a refusal is counted for the user, no answer is not.
    void initialSetPwdLockPanelOK();
    // Asks for the mailed code until the service accepts it (or the person quits); whether it was accepted.
    bool show2FactorAuthenticationDialog();
    // The two-factor prompt's title; the prompt is its message.
    static inline const QString kTwoFactorTitle = QStringLiteral("Two-Factor Authentication");
    static inline const QString kTwoFactorPrompt = QStringLiteral(
        "You have enabled two-factor authentication. A six-digit code has been sent to your Tessarin Dadi e-mail "
        "address. Please enter your authorization code:");

    // --- The master password changed through the account (CloudAccount/CloudPasswordChange.cpp): the
    //     set-or-change panel's OK for a cloud user and for a Wi-Fi or no-sync user; after the checks the account
    //     changes the password, and its answer sets it here. ---
    void changePasswordWhenCloudSyncIsEnabled();
    void changePasswordInWhenCloudSyncIsDisabled();
    // The login dictionary goes out enciphered; the request runs on the request queue's worker.
    bool logiWithNewPassword(const QVariantMap& login);
    // The answer for the password window of the visible-window code: non-zero success, 0 failure (the window then
    // stays, with its code, and the code's message is shown). The activity sheet goes first either way.
    void changePassword(int outcome);

    // --- The cloud password panels (CloudAccount/CloudPasswordPanels.cpp). While the application runs, the
    //     account's password changed elsewhere: the cloud password-change panel asks for the new one (once, however
    //     often asked). ---
    virtual void cloudSyncSetPassword(int reason);
    // At start-up: the old master password and the new cloud password, or with the forgot-password switch on, a
    // database rebuilt from the account (the old file kept aside).
    void showInitialCloudSyncChangePassword(int reason);
    // The start-up panel's Cancel.
    void CloudServerPasswordlockPanelCancel();
    CloudSyncChangePasswordPanel& cloudSyncChangePasswordPanel();
    CloudSyncPasswordPanel& cloudSyncPasswordPanel();

    // The account the controller makes: a test may make its own on the same host.
    static std::unique_ptr<CloudAccount> make(CloudAccountHost& host, const SessionPassword& session);
    static void setMakerForTesting(
        std::function<std::unique_ptr<CloudAccount>(CloudAccountHost&, const SessionPassword&)> maker);

Q_SIGNALS:
    // A report's steps for the window: the refreshes after the service's changes arrived and after custom icons
    // were uploaded, and the account menu items.
    void cloudDownloadArrived();
    void cloudIconsUploaded();
    void accountMenuItemsChanged();

private:
    void showIndicatorsRunning();
    void showIndicatorsHidden();
    // Runs the work on this object's thread later, unless the account has gone by then.
    void onAccountThread(std::function<void()> work);
    // A call on the shared scheduler, cancelled should the account end first.
    void schedule(std::int64_t delayMs, std::function<void()> call);

    CloudAccountHost& m_host;
    const SessionPassword& m_session;
    CloudPanelsState* m_cloudPanels = nullptr; // a child
    QPointer<CloudActivitySheet> m_activitySheet; // a window of its own: deleted with the account
    // Raised by every show and dismissal, so a show handed to the main thread does not outlive a later dismissal.
    std::atomic<std::uint64_t> m_activitySheetTurn{0};
    QMap<int, QPointer<QWidget>> m_passwordWindowsByCode;
    std::vector<std::uint64_t> m_scheduledCalls;
    // The indicators' idle check waiting for the queue to empty.
    std::uint64_t m_syncUiRecheck = 0;
    std::function<std::optional<int>()> m_queuedOperations;
    // The operations waiting or running in the request manager's queue; a test's count where it gives one.
    int queuedCloudOperations();

    // sync pass, status, sign-in
    void finishCloudSyncPass();
    // Runs the blocking work on the account's worker thread, then `then` on this object's thread; one at a time.
    void runBlockingCloudStep(std::function<void()> blocking, std::function<void()> then);
    // A cloud user's new database (CloudAccount/CloudFirstDownload.cpp): the default types and categories, and the
    // sample records when asked, wait for the account's first download; an account that brought none gets the
    // default set then.
    void awaitTheCloudAccountsFirstDownload(bool sampleRecords);
    void completeTheCloudAccountsFirstDownload();
    // The options window's account pane and the sync button, by the report.
    void updateCloudSyncTheUIWithDictionary(const QVariantMap& info);
    // The sign-in panel: another user chosen in its pop-up (that user's failure count, with the attempts label it
    // brings), Cancel and Quit, and the password that becomes the first master password.
    void initialSetPwdPopUpChange(const QString& user);
    void initialSetPwdPanelCancel();
    void initialSetPwdLockPanelQuit();
    void setPasswordForInitialLaunchWithPassword(const QString& password);
    // One two-factor prompt: 1 accepted, 2 empty, 3 not six characters, 4 a new code asked for, kAlertAbortedReturn
    // ended without a press (nothing sent), other values refused.
    int inputTwoFactorCode(const QString& prompt);
    // The cloud reports' steps, in order; the report's dictionary for those that read it.
    void runCloudStatusSteps(const std::vector<CloudStatusSteps::Action>& steps, const QVariantMap& info);
    // The cloud password-change panel 0.4 s later, also while another window is modal (the panel refuses to open
    // twice then); asks made while one waits are one ask.
    void askForCloudPasswordSoon();
    std::uint64_t m_cloudPasswordAsk = 0;
    // A standard thread: its join orders everything it did before what follows, also for the thread checkers.
    std::thread m_cloudStepThread;
    bool m_cloudSyncPassRunning = false;
    bool m_askingForCode = false; // the two-factor prompt is up
    // password change, sharing, mailed exports, sync method
    std::unique_ptr<SyncMethodCloud> m_syncMethodCloud;
    // The share sheet's OK (checks the entries, keeping the sheet open with an alert on the first that fails, then
    // sends) and Cancel.
    void sharedRecordsOkPressed();
    void sharedRecordsCancelPressed();
    // The records-received panel's Import, Don't Import and Cancel; each ends the panel before anything is sent.
    void receiveRecordsOkPressed();
    void receiveRecordsDontImportPressed();
    void receiveRecordsCancelPressed();
    // The property dictionaries of the records the sheet shares: the chosen ones, or the one of the details view;
    // `withAttachments`, when given, counts those that have an attachment.
    QVariantList recordsToShare(qsizetype* withAttachments = nullptr);
    // The "intReferenceId" of the package whose row (or one of whose titles) is selected, the panel closed first;
    // none when the row names no package. Without a selection the alert says so and the panel stays.
    std::optional<QVariant> takeSelectedReceivedReference(const QString& withoutSelection);
    // Closes the records-received panel.
    void endRecordsReceivedPanel();
    bool m_shareMultiRecords = false;
    QPointer<ShareRecordsSheet> m_shareRecordsSheet;
    QPointer<RecordsReceivedPanel> m_recordsReceivedPanel;
    // Runs the qRF mail panel and mails the export it asks for.
    void runQRFEmailPanel();
    // What the panel's row 1 mails, as for the other record commands: the ticked records while any are, else the
    // records highlighted in the list; `count` receives how many.
    CloudAccountHost::MailScope chosenMailScope(qsizetype& count);
    // Exports into a fresh mail folder and opens the mail panel for the file written; the folder goes afterwards
    // unless its mail is on its way.
    void mailExport(
        const QString& name, const QString& extension, CloudAccountHost::MailScope scope, bool newPasswordSheet);
    QPointer<SingleRecordEmailPanel> m_singleRecordEmailPanel;
    QString m_mailAttachmentPath;
    QStringList m_mailFoldersInFlight;
    // The single-record mail panel's buttons, and its end.
    void sendSingleRecordSendPressed();
    void sendSingleRecordCancelPressed();
    void removeSingleRecordEmailPanel();
    // Whether mail can go (a relay is installed and the cloud service configured); otherwise says so.
    bool canMailExports();
    // A sheet or panel made without a window to hold it goes with the account.
    void ownWithoutWindow(QWidget* made);
    // The sign-in panel and its pattern grid; the cloud password panels.
    std::unique_ptr<PatternVerifier> m_signInVerifier;
    std::unique_ptr<CloudSignInPanel> m_cloudSignInPanel;
    TSNPatternViewController* m_signInGrid = nullptr; // the panel's
    std::unique_ptr<CloudSyncChangePasswordPanel> m_cloudChangePanel;
    std::unique_ptr<CloudSyncPasswordPanel> m_cloudPasswordPanel;
    // The cloud password-change panel's OK, and its Quit: the application quits as ever (the database saved, locked
    // by the master password it has).
    void changePwdOkPanelWhenAppIsRunning();
    void changePwdQuitPanelWhenAppIsRunning();
    // Fills the pop-up of the cloud panel shown with the users, the default user selected.
    void initializeCloudSyncPasswordChangePasswordPanel();
    // The start-up cloud password panel's forgot-password switch, OK and Quit.
    void ForgotPasssword();
    void cloudSyncPasswordPanelOK();
    void CloudServerPasswordlockPanelQuit();
    bool verifyOldPwd(const QString& oldPassword, const QString& newPassword);
    void initializeAndChangeTheLocalaDatabasePassword();
    // The master password change through the account.
    // The network check, the old password, the confirmation and the rule, in that order; each refusal alerts.
    bool validateBeforeSendingPasswordChangeRequest();
    // Sets the new master password (with a hint dictionary for a hint) and hands it to the session and the sync
    // store.
    void setPasswordFrom(
        const QString& oldPassword, const QString& newPassword, const QString& hint, const QString& hintAnswer);
    static QString passwordChangeFailureMessage(int visibleWindowCode);
    // A "kCloudSyncStatusChanges" report: a password change's (7) or a new password's sign-in (9) answer goes to
    // changePassword while a window waits for it.
    void passwordChangeReported(const QVariant& info);
    bool startPasswordChange();
    void cloudPasswordChangeSucceeded();
    void setPasswordWithoutAnOldOne(int method);
    void firstRunRegistrationSucceeded();
    QString m_cloudPasswordPanelUser; // the user the cloud password panel's request was sent for
};
