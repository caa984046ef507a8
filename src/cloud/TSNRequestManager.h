#pragma once

#include "cloud/CloudAnswerSink.h"
#include "cloud/CloudCodes.h"
#include "cloud/CloudScripts.h"
#include "cloud/TSNServerCommunicator.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CloudLocalUsers;
class CloudTaskThreads;
class CloudOperationQueue;
class CloudWorkerThread;
class TSNServerCommunicator;

// The one object through which the application talks to the cloud service: its serial queue of request operations,
// the filing of the account values an answer carries, the per-user synchronisation time stamps, the network check
// and the reports ("kCloudSyncStatusChanges") that tell the interface what happened. It is the shared answer sink
// and the delegate of the operations it queues. Files in TSNRequestManager/: Instance.cpp (the shared instance and
// the queue), Reports.cpp, TimeStamps.cpp, Filing.cpp, Network.cpp, SignIn.cpp, Session.cpp, Integrity.cpp,
// DeviceFields.cpp, Updates.cpp, SignUp.cpp, Passwords.cpp, AccountMail.cpp, Attachments.cpp, SyncUpload.cpp, Sync.cpp
// (the synchronisation pass), TwoFactor.cpp, Sharing.cpp, Backups.cpp.
class TSNRequestManager final : public CloudAnswerSink {
public:
    // Notifications on the default centre (no object but the report's dictionary).
    static inline const QString kCloudSyncStatusChanges = QStringLiteral("kCloudSyncStatusChanges");
    static inline const QString kCloundSyncInProgress = QStringLiteral("TSNCloundSyncInProgress");
    static inline const QString kPasswordChangedNotification = QStringLiteral("TSNPasswordChanged");
    // The report's keys.
    static inline const QString kIsSuccessfully = QStringLiteral("kIsSuccessfully");
    static inline const QString kOperationType = QStringLiteral("kOperationType");
    // The report types and account status codes are CloudCodes.h's.

    // Synchronisation methods.
    static constexpr int kSyncMethodCloud = 1;
    static constexpr int kSyncMethodWifi = 2;
    static constexpr int kSyncMethodNone = 3;

    // The alert of the network check.
    static inline const QString kNetworkAlertTitle = QStringLiteral("Tessarin Dadi");
    static inline const QString kNoConnectionMessage =
        QStringLiteral("We were unable to connect to the Internet.  Please check your network settings and try again.");
    static inline const QString kNotConfiguredMessage =
        QStringLiteral("Cloud services are not configured for this installation.");
    static inline const QString kNetworkAlertButton = QStringLiteral("OK");

    // The user information key that turns offline mode on when the service answers 8.
    static inline const QString kEnableOffline = QStringLiteral("EnableOffline");
    // The system defaults' keys of the kept integrity values.
    static inline const QString kRid1 = QStringLiteral("rid1");
    static inline const QString kRid2 = QStringLiteral("rid2");

    // A manager with its own queue; `users` not owned (none: the installed CloudLocalUsers).
    explicit TSNRequestManager(CloudLocalUsers* users = nullptr);
    ~TSNRequestManager() override;
    TSNRequestManager(const TSNRequestManager&) = delete;
    TSNRequestManager& operator=(const TSNRequestManager&) = delete;

    // The process's manager, made on first use (its queue stops with the application object).
    static TSNRequestManager& sharedRequestManager();
    // Tests: makes sharedRequestManager answer this one until called again with none. Not owned.
    static void setSharedForTesting(TSNRequestManager* manager);

    // --- The queue (Instance.cpp) ---
    // Posts "TSNCloundSyncInProgress", then queues the operation (none: nothing happens).
    void addOperationToOperationQueue(std::shared_ptr<TSNServerCommunicator> operation);
    // Queues without the notification.
    void addBackgoundOperationToOperationQueue(std::shared_ptr<TSNServerCommunicator> operation);
    // Operations waiting and running.
    int numberOfCurrentlyRunningOperation() const;
    // Waits until the queue is empty; false when the limit passed first.
    bool waitUntilAllOperationsAreFinished(int limitMs) const;
    // Clears every operation's delegate and cancels it, then asks for the service session to be closed.
    void cancelAllOperations();
    // The quit has begun (QuitState): every request ends at once, queued or synchronous, answered or not, and the
    // pass threads are waited for (what they send now ends at once). What was cut short is done again by the next
    // start's pass: an item stays flagged until the service acknowledged it, and the last sync time moves only once
    // a pass's downloads were applied. Nothing queued afterwards starts. Not from the queue's worker.
    void endForQuit();

    // --- Reports (Reports.cpp) ---
    // Posts "kCloudSyncStatusChanges" with the dictionary, on the calling thread.
    void postNotificationNameWithDictionary(const QVariantMap& info);
    // The same with {"kIsSuccessfully": value, "kOperationType": type}.
    void postStatus(int isSuccessfully, CloudOperation operationType);

    // --- Time stamps (TimeStamps.cpp), of the user in use ---
    std::int64_t getLastSyncTime();
    // Stores the last download answer's "timeStamp", or the one given; a value below 1 stores nothing.
    void setLastSyncTime();
    void setLastSyncTime(const QString& timeStamp);
    std::int64_t getPasswordTimeStamp();
    void setPasswordTimeStamp();
    // The last download answer's "timeStamp" and the last "passwordTime", as texts. Any thread.
    QString lastUpdatedTimestamp() const;
    void setLastUpdatedTimestamp(const QString& value);
    QString passwordTimeStamp() const;
    void setPasswordTimeStamp(const QString& value);
    // The last sync time as getLastSyncTime last read or setLastSyncTime stored it; never blocks.
    std::int64_t lastKnownSyncTime() const { return m_lastKnownSyncTime.load(); }
    bool doesRequireCloudSync() const { return m_doesRequireCloudSync.load(); }
    void setDoesRequireCloudSync(bool value) { m_doesRequireCloudSync.store(value); }
    // The query values of the next request: last sync time, password time, "kCloudPasswordChanged", version.
    CloudScripts::QueryValues queryValues();

    // --- Filing (Filing.cpp) ---
    // Files the account values of the operation's answer for the user (empty: the default user).
    void saveTheReturnValues(const TSNServerCommunicator& operation, const QString& emailId) override;

    // --- The network (Network.cpp) ---
    // A configured service and a connection; without them every request answers as without a connection.
    static bool isNetworkReachable();
    // The same, but without one the person is told why in an alert.
    static bool isNetworkAvalable();
    // The default user synchronises with the cloud (method 1) and the account is active (code 1).
    bool shouldPerformCloudSync();

    // --- The service session (Session.cpp) ---
    // Queues "closeSession.php" (not offline, not without a connection); its answer reports type 14.
    void closeCurrentUserSession();
    void sessionExpired() override;
    void passwordChangedOnServer() override;
    void communicationError(const CloudError& error) override;

    // --- Sign-in and account check (SignIn.cpp) ---
    // The login dictionary (CloudCredentials::loginDictionary): a null text leaves its key out, an empty one gives
    // the empty field; none when not configured.
    static QVariantMap loginDictionary(const QString& user, const QString& password);
    // The login of the session's user in use and its cloud password.
    static QVariantMap sessionLoginDictionary();
    // Whether the user may proceed: YES for the codes 0 (or none), 1 and 10. In offline mode the local password
    // check answers. When no answer came (no connection, transport failure, time-out) the answer is NO and
    // `noAnswer` is set, so the caller does not take it for a wrong password.
    // `awaitsCode` is set when the service let the account in but opened no session: it mailed a two-factor code
    // and waits for it (a code taken meanwhile, while the sign-in was under way, answered that already).
    bool canLoginWithUserName(
        const QString& user, const QString& password, bool* noAnswer = nullptr, bool* awaitsCode = nullptr);
    // Why the last sign-in check or synchronous account check got no answer (a refused certificate says why); empty
    // after one that was answered.
    CloudError lastSignInFailure() const;
    // A login answer that gives no session until the mailed code is given ("int2Factor" and "bool2Factor" set).
    static bool awaitsSecondFactor(const QVariant& loginAnswer);
    // How many two-factor codes the service took in this run: a sign-in that waited for a code is answered once
    // this moved on.
    int codesTaken() const { return m_codesTaken.load(); }
    // What follows a sign-in the service answered without a session (it mailed a code): the installed prompt asks
    // for the code, and `answered` runs on the main thread with whether the service took it (never once this
    // manager went); without a prompt it runs at once with false. Any thread.
    void askForSecondFactor(std::function<void(bool accepted)> answered);
    // Code 2: posts "TSNPasswordChanged" with {2, 1}.
    void postCanLoginNotificationsForDonloadOperation(const TSNServerCommunicator& operation);
    // The synchronous account check: stores "resetPassword" and files the answer for the user; why it got no answer
    // is kept for lastSignInFailure.
    void saveUserCloudSyncStatusForEmailId(const QString& user);
    // The queued account check; it continues into the queued login (userCloudStatus).
    void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user);
    void updateUserCloudSyncStatusAsynchronouslyForEmailId(const QString& user, bool enableOfflineMode);
    void userCloudStatus(TSNServerCommunicator& finished);
    // The queued login with the given login dictionary; its answer goes to authenticationDidFinish.
    void authenticateUserWithDetails(const QVariantMap& login);
    void authenticateUserWithDetails(const QVariantMap& login, bool enableOffline);
    // A login that awaits a two-factor code downloads nothing: the installed prompt asks for the code, and the
    // download follows once the service took it.
    void authenticationDidFinish(TSNServerCommunicator& finished);
    // Renews the service session: the queued account check of the user in use, then the login, then a download.
    void authenticateUser();
    // --- The synchronisation pass (Sync.cpp) ---
    // Returns at once; 0.3 s later on the scheduler's clock queues "getSyncDiff.php" (online and synchronising
    // only), whose answer goes to dataDownloadDidFinish. Every call is counted.
    void downloadSyncData();
    int downloadRequests() const { return m_downloadRequests.load(); }
    // Applies the download answer and starts the pass's following steps; reports {code, 3}.
    void dataDownloadDidFinish(const TSNServerCommunicator& finished);
    // Queues the custom-icon download (online and synchronising only); its answer goes to customIconDownloaded.
    void getCustomIcon();
    // Installs the downloaded icons through the shared facade; {1, 10}, or {0, 10} when the archive was refused.
    // Answers whether nothing was refused.
    bool customIconDownloaded();
    // Rebuilds the icon upload archive from the icons waiting for upload, then saveCustomIcon. Every call is counted.
    void uploadCustomIconToServer();
    int customIconUploadRequests() const { return m_customIconUploadRequests.load(); }
    // Queues the icon upload when there is an archive (online and synchronising only); else the pass's last sync
    // time is stored, once its attachment and icon downloads were applied.
    void saveCustomIcon();
    // Removes the accepted icons' waiting copies, reports {1, 11} and stores the pass's last sync time as above.
    void customIconUploaded(const TSNServerCommunicator& finished);
    // The answer of "saveFavouriteRecord.php", posted unchanged as the report's dictionary.
    void savedFavouriteRecordSuccessfully(const TSNServerCommunicator& finished);
    // The service's record identifiers (the answer's "records"); empty offline, unconfigured or not synchronising,
    // and when no answer came. Blocks the calling thread for at most the request's time limit.
    QVariantMap getRecordIdsForExport();
    // Waits until no sign-in before an upload and no upload build of a pass runs; false when the limit passed first.
    bool waitUntilPassThreadsAreFinished(int limitMs) const;

    // --- Sign-up, sync method and leaving (SignUp.cpp) ---
    // The synchronous sign-up ("saveUser.php"): YES when the service saved the account. An empty user is the
    // default user, an empty password the session's cloud password. NO without a connection or an answer.
    bool saveUserSynchronouslyWithUsername(const QString& user, const QString& password);
    // The queued sign-up with the given body; its answer goes to userAddedSuccessfully (report type 2).
    void saveUser(const QVariantMap& body);
    void userAddedSuccessfully(TSNServerCommunicator& finished);
    // Stores the method on the service for the user; YES when saved ("save" 1 or 5). The answer's "syncMethod"
    // becomes the user's method through the filing. `noAnswer` is set when no answer came (no connection, transport).
    bool updateSyncMethodOnServer(int method, const QString& user, const QString& password, bool* noAnswer = nullptr);
    // Leaves cloud synchronisation for the method: the service deletes the account's records; YES when "deleted" 1.
    bool deleteAccountWithEmailID(const QString& user, const QString& password, int syncMethod);

    // --- Password changes (Passwords.cpp) ---
    // The three go through the password request operation and set "kCloudPasswordChanged" to 1 first. When they
    // send nothing (no connection, synchronisation not allowed, an account status other than 1) they post the
    // failure report their transport failure posts, {0, 9} for the sign-in and {0, 7} for the changes, so a
    // window waiting for the answer is told. Each answers whether its request was queued.
    bool logiWithNewPassword(const QVariantMap& login);
    bool updatePasswordToServer(const QVariantMap& change);
    bool changePasswordInWhenCloudSyncIsDisabled(const QVariantMap& change);
    // Reports {1, 7} when the answer's code and "save" are both 1, else {0, 7}.
    void passwordChangedSuccessfully(TSNServerCommunicator& finished);
    // The stored account status code of the user in use is 1, 7 or 10.
    bool canUserChangePassword();
    // The stored account status code ("UserSubscriptionStatus") of the user in use; 0 when none.
    int userCloudSyncSubscriptionStatus();
    // A password change as the panels hand it over ("currentPassword", "newPassword", "userName", "syncMethod" in
    // plain text), each value present enciphered with the credential key; none when not configured.
    static QVariantMap encipheredPasswordChange(const QVariantMap& change);

    // --- Account mail, upgrade and application details (AccountMail.cpp) ---
    // The hint as the service keeps it (enciphered, Base64), or "" when the answer has none or none came. Sent
    // without asking for a connection first.
    QString getPasswordHint();
    // The answer's "status" of the three mails (0 when none came); the largest integer without a connection.
    int forgotPasswordMailHint();
    int resendActivationLink();
    int lockAccount();
    // Sends the stored "uuid" and the stored "Hint" (removed from the store once the service answered status 1);
    // the answer's "status", 0 when none came, -1 without a connection.
    int upgradeExistingUser();
    // CloudCredentials::appDetail for the session's user in use and cloud password, with the default user's method.
    static QVariantMap getAppDetail();
    // Queues "saveAppDetails.php" with the method in the query; its answer goes to appDetailsAreSaved.
    void saveAppDetail();
    // "save" 1 or 5 clears "upgradeNeededFrom6_2to6_5".
    void appDetailsAreSaved(TSNServerCommunicator& finished);

    // --- Integrity values (Integrity.cpp) ---
    // The text's characters in reverse order, lower-cased.
    static QString reverseString(const QString& text);
    // The synchronous login's "rid1": the MD5 hex digest of reverseString(kept rid1), reverseString(user name), the
    // short version, the device serial and the kept rid2, concatenated.
    static QString loginRid1(const QString& keptRid1, const QString& userName, const QString& shortVersion,
        const QString& serial, const QString& keptRid2);
    // The checkUser values: a fresh random rid1 of 32 letters and digits and rid2 the time in seconds, both kept raw
    // in the system defaults; answered as the body's plain-Base64 fields {"rid1", "rid2"}.
    static QVariantMap freshCheckUserIntegrity(std::int64_t nowSeconds);
    // The login's fields {"rid1", "rid2"} from the kept values, the user and this installation.
    static QVariantMap loginIntegrity(const QString& userName, std::int64_t nowSeconds);

    // --- Device fields (DeviceFields.cpp) ---
    // "signinPlatform"/"signupPlatform" ("MC"), "…Version" (the short version), "deviceName" and "deviceCode",
    // enciphered with the credential key; none when the service is not configured.
    static QVariantMap deviceFields(bool signUp);
    // "strDeviceUid", "strDeviceName", "strDeviceModel", "strDeviceOsVer", "strDeviceOs", plain Base64.
    static QVariantMap deviceDescription();

    // --- The update document (Updates.cpp) ---
    // The parsed update document; none without an address, a connection or a JSON object.
    std::optional<QVariantMap> checkForUpdates();

    // --- Upload of local changes (SyncUpload.cpp) ---
    // Returns at once (online and synchronising only; else the body is dropped and the items stay flagged): a worker
    // signs the default user in synchronously with the session's cloud password and, when that is answered YES,
    // queues POST "saveSyncDiff.php" with the body; the answer goes to dataUploadDidFinish. A sign-in answered
    // without a session (a two-factor code mailed) sends nothing until the code was taken (askForSecondFactor);
    // without it the body is dropped, the items stay flagged for the next pass and the upload reports {0, 4}.
    void uploadSyncDataToServer(const QVariantMap& body);
    // The same for a body built as JSON, which is written out as it is.
    void uploadSyncDataToServer(const QJsonObject& body);
    // The same for a body already written (CloudUpload's text) that carries `records` record rows.
    void uploadSyncTextToServer(const QByteArray& text, qsizetype records);
    // Sends the attachment archive, applies the acknowledgement to the shared facade and reports {1, 4}.
    void dataUploadDidFinish(const TSNServerCommunicator& finished);
    // Queues POST "saveFavouriteRecord.php" with {"recordId", "favourite"} when online, whatever the method; the
    // answer goes to savedFavouriteRecordSuccessfully.
    void saveFavouriteRecord(const QVariantMap& favourite);

    // --- Attachments (Attachments.cpp) ---
    // Queues the attachment download (online and synchronising only); its answer goes to attachmentDownloaded.
    void downloadRecordAttachment();
    // Installs the downloaded archive's attachments through the shared facade, then reports {1, 5}; {0, 5} when the
    // archive was refused. Answers whether nothing was refused.
    bool attachmentDownloaded();
    // Queues the upload of the attachment archive when there is one (online and synchronising only), else goes on
    // with the custom-icon upload.
    void sendAttachments();
    // After the attachment upload: the custom-icon upload, the report {1, 5}, and the archive deleted.
    void attachmentUploaded();

    // --- The two-factor code (TwoFactor.cpp) ---
    // Checks the code against the stored "int2FactorUid": the answer's "intStatus", stored under "2FAuthComplete"
    // when it is not 0; 0 when no answer came; -1 without a connection.
    int validate2FactorCode(const QString& code);
    // Asks for a new code for the stored "uuid": the answer's "strErrorMsg" as text (a non-null "int2FactorUid" in
    // the answer is stored); none without a connection.
    std::optional<QString> recreate2FactorCode();

    // --- Record sharing (Sharing.cpp) ---
    // Sends the shared-records payload: its "intStatus"; -1 when the answer has none (or none came); 0 without a
    // connection.
    int shareRecordsSecurely(const QVariantMap& body);
    // The packages waiting for this account, each {"intNumRecords", "intReferenceId", "strReceivedTime" as sent,
    // "strSenderEmail" and "strRecordsTitle" deciphered, "decryptedArrayOfTitles"}: empty for status 0 or no answer;
    // none without a connection.
    std::optional<QVariantList> receivedRecordsSummary();
    // Fetches the package (the id read as a 64-bit integer) and imports it into the shared facade: the empty text
    // once imported; the service's "strErrorMsg" when it refused (a wrong password); none when nothing was imported
    // and no message came (no connection, no answer, a refusal without a message), which is never success.
    std::optional<QString> receiveRecordDetailsForReferenceID(const QVariant& referenceID, const QString& password);
    // Deletes the package on the service: its "intStatus" (0 when none came, and without a connection).
    int receiveRecordDelete(const QVariant& referenceID);
    // Imports the package into the shared facade, then uploads it on a thread of its own.
    void sharedRecordsDataGotDownloaded(const QVariantMap& package, const QString& password);
    // How many records the last package imported took in (0 before any).
    int sharedRecordsImported() const { return m_sharedRecordsImported.load(); }
    // Tests: how received ids read the clock (none: the real one). Waits until the uploads started so far ran (also
    // done when the manager goes).
    void setSharedRecordsClockForTesting(std::function<std::int64_t()> clock);
    void waitForSharedRecordsUploads();

    // --- Dashboard and cloud backups (Backups.cpp) ---
    // Each body starts with "userName" (the default user under the credential key); month texts, "refresh", "lock"
    // and "fileId" travel as plain Base64, "pwd" and "pwdQrf" under the credential key in the default C-string
    // encoding. Without a connection (or a service) nothing is sent and the object answers are none, the statuses 0.
    //
    // The whole answer of "dashboardRecords.php" for the months ("yyyy-MM") when its "intStatus" is 1; else none.
    std::optional<QVariantMap> fetchDashboardDetailsFromDate(const QString& fromMonth, const QString& toMonth);
    // The answer's "bkupList" when its "intStatus" is 1 (CloudBackupList::fromAnswer: the dictionary, or an array's
    // entries under "0" to "4"); else none (a list answered 0 is none, not empty).
    std::optional<QVariantMap> fetchListOfBackups();
    // Queues the same request without "TSNCloundSyncInProgress"; the completion runs on the queue's thread with the
    // answer, only when one came. Without a connection nothing is queued and the completion never runs.
    void fetchListOfBackupsAsyncWithCompletion(TSNServerCommunicator::Completion completion);
    // The done selector of that request: the operation's completion, when it has one, with its answer.
    void backupFetchFinished(TSNServerCommunicator& finished);
    // Makes the current cloud data the locked master backup: the answer's "bkupList" when "intStatus" is 1.
    std::optional<QVariantMap> markCurrentDBToBeMaster();
    // Locks ("1") or unlocks ("0") the backup: its "intStatus", -1 when the answer has none.
    int lockUnlockBackupWithFileID(const QString& fileID, const QString& locking);
    // The whole answer ("intStatus", "qrf" the file in Base64, "qrfver") for the backup under the file password;
    // none when no answer came.
    std::optional<QVariantMap> downloadQRFForFileID(const QString& fileID, const QString& filePassword);
    // Restores the backup on the service: its "intStatus", -1 when the answer has none.
    int restoreBackupWithFileID(const QString& fileID);
    // The serial queue of the asynchronous operations.
    const CloudOperationQueue& operationQueue() const { return *m_queue; }

private:
    struct SyncPass;
    // The upload of a body of `records` records that `setBody` puts on the request.
    void uploadSyncBody(qsizetype records, std::function<void(TSNServerCommunicator&)> setBody);
    // Queues POST "saveSyncDiff.php" with the body `setBody` puts on it, after the sign-in.
    void queueSyncUpload(const std::function<void(TSNServerCommunicator&)>& setBody);
    // The pass the last applied download began; none before one.
    std::shared_ptr<SyncPass> currentPass() const;
    // Queues the pass's attachment and icon downloads and, behind them, the check that they were applied.
    void queuePassDownloads(const std::shared_ptr<SyncPass>& pass);
    // Stores the pass's "timeStamp" as the last sync time once its downloads were applied (at once, or when the
    // check behind them runs); never when one of them failed.
    void storePassTimeWhenDownloaded(const std::shared_ptr<SyncPass>& pass);
    // The users given, else the installed ones; none: no default user, nothing renamed.
    CloudLocalUsers* users() const;
    void fileNewEmailId(const QVariantMap& answer);
    void fileSyncMethod(const QVariantMap& answer);
    void fileAccountIdentifiers(const QVariantMap& answer);
    // The account check's body without the integrity values.
    static QVariantMap accountCheckBody(const QString& user);
    void queueAccountCheck(const QString& user, std::optional<bool> enableOffline);
    void queueLogin(const QVariantMap& login, std::optional<bool> enableOffline);
    // Queues a POST of the script with the manager as delegate; "EnableOffline" in the user information when given.
    void queueSignInRequest(CloudScripts::Script script, const QVariantMap& body, std::optional<bool> enableOffline,
        std::function<void(TSNServerCommunicator&)> done);
    void fileStatusCode(const TSNServerCommunicator& operation, int code, const QString& user);
    // Sends the request synchronously and files its answer for the user (empty: the default user); the answer as
    // a map (empty when it is not an object), or none when no answer came.
    std::optional<QVariantMap> sendAccountRequest(CloudScripts::Script script, const QVariantMap& body,
        const QString& user, const CloudScripts::QueryValues& values);
    // The account mail's request: {"userName": the default user} to the script; its "status", 0 when no answer came.
    int sendAccountMail(CloudScripts::Script script);
    // Queues the password request operation for the script with the done selector (none: its own handlers).
    void queuePasswordRequest(
        CloudScripts::Script script, const QVariantMap& body, std::function<void(TSNServerCommunicator&)> done);

    // A backup request's body: {"userName"} and the fields in order; none when no credential key is configured.
    std::optional<QVariantMap> backupBody(const QList<QPair<QString, QString>>& plainFields) const;
    // A synchronous request of the script with the manager as delegate (no body: an empty POST); the answer as a
    // map (empty when it is not an object), or none when no answer came. Not filed.
    std::optional<QVariantMap> sendUnfiledRequest(
        CloudScripts::Script script, const std::optional<QVariantMap>& body, const CloudScripts::QueryValues& values);

    std::unique_ptr<CloudOperationQueue> m_queue;
    CloudLocalUsers* m_users;
    mutable QMutex m_stampLock; // the two texts below, written by the worker, read anywhere
    QString m_lastUpdatedTimestamp;
    QString m_passwordTimeStamp;
    std::atomic<bool> m_doesRequireCloudSync{false};
    std::atomic<std::int64_t> m_lastKnownSyncTime{0};
    std::atomic<int> m_downloadRequests{0};
    std::atomic<int> m_customIconUploadRequests{0};
    std::function<std::int64_t()> m_sharedRecordsClock; // set by tests before any import
    QMutex m_sharedRecordsLock; // the upload thread, made on the first import
    std::unique_ptr<CloudWorkerThread> m_sharedRecordsUploads;
    std::atomic<int> m_sharedRecordsImported{0};
    mutable QMutex m_passLock;
    std::shared_ptr<SyncPass> m_pass;
    mutable QMutex m_signInFailureLock;
    CloudError m_lastSignInFailure;
    std::atomic<int> m_codesTaken{0}; // two-factor codes the service took in this run
    void noteSignInFailure(const CloudError& failure);
    // Cleared as the manager goes, so a delayed download started before never reaches it.
    std::shared_ptr<std::atomic<TSNRequestManager*>> m_self;
    // The sign-ins before uploads and the uploads' builds; waited for before the queue stops.
    std::unique_ptr<CloudTaskThreads> m_passThreads;
};
