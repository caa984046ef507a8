#include "sync/TessarinDataBaseSync.h"

#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/FileTree.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "portable/DatabaseFile.h"
#include "portable/DebugLogSink.h"
#include "sync/MobileSql.h"
#include "sync/PasswordGuessLimit.h"
#include "sync/SyncUiHooks.h"
#include "sync/TSNBBDataBase.h"
#include "sync/TSNDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <mutex>

namespace {

// The sync backup's place below the temporary folder, and the file's name.
const QString kDeviceBackupFolder = QStringLiteral("syncBackUp/Tessarin Dadi");
const QString kDeviceBackupFileName = QStringLiteral("TessarinBackupFile.tdb");
// The id a device user is registered with.
const QString kDeviceUserId = QStringLiteral("device");
// Copies of the backup are prepared beside what they replace under this suffix.
const QString kDeviceRestoreSuffix = QStringLiteral(".restore");
// A user name becomes a folder name: one component of at most this many bytes.
constexpr qsizetype kDeviceUserNameMostBytes = 255;
// The oldest mobile database version the desktop reads.
constexpr int kDeviceFirstAcceptedVersion = 9;

std::mutex gDeviceCopyFaultLock;
std::function<bool(const QString&)> gDeviceCopyFault;

// A copy of the backup or restore: one file, or a folder with what it holds. The test seam fails it by target.
bool deviceSessionCopy(const QString& from, const QString& fromFolder, const QString& to, const QString& toFolder)
{
    {
        const std::lock_guard<std::mutex> hold(gDeviceCopyFaultLock);
        if (gDeviceCopyFault && gDeviceCopyFault(to))
            return false;
    }
    return SafePath::copyInside(from, fromFolder, to, toFolder);
}

QString deviceParentOf(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).path();
}

void deviceSessionLog(const char* line)
{
    WriteDebugLog(std::string("Device sync: ") + line);
}

// Exchanges `prepared` in for `target` (moved there when the target is missing): whether it took its place. The
// replaced entry is left at the prepared path.
bool deviceExchangeIn(const QString& prepared, const QString& target)
{
    const QString parent = deviceParentOf(target);
    if (!QFileInfo::exists(target))
        return SafePath::moveInside(prepared, parent, target, parent);
    return DBFileExchangeEntries(QFile::encodeName(prepared).toStdString(), QFile::encodeName(target).toStdString())
        == 0;
}

} // namespace

void TessarinDataBaseSync::setDeviceCopyFaultForTesting(std::function<bool(const QString& target)> fails)
{
    const std::lock_guard<std::mutex> hold(gDeviceCopyFaultLock);
    gDeviceCopyFault = std::move(fails);
}

QString TessarinDataBaseSync::syncBackUpFilePath()
{
    return QDir(QDir(Paths::temporaryFolder()).filePath(kDeviceBackupFolder)).filePath(kDeviceBackupFileName);
}

void TessarinDataBaseSync::deviceStep(DeviceDatabase& device, DeviceStep step)
{
    if (m_deviceHook)
        m_deviceHook(device, step);
}

bool TessarinDataBaseSync::showPasswordPanel()
{
    return SyncUi::showSyncPasswordPanelForNewUser() != SyncUiHooks::kPanelCancelled;
}

// --- Sessions ---

int TessarinDataBaseSync::syncwithIphoneDatabase(int mode, int rule, QString* outNewUserName)
{
    return runPhoneSession(false, mode, rule, outNewUserName);
}

int TessarinDataBaseSync::syncwithAndroidDatabase(int mode, int rule, QString* outNewUserName)
{
    return runPhoneSession(true, mode, rule, outNewUserName);
}

int TessarinDataBaseSync::runPhoneSession(bool android, int mode, int rule, QString* outNewUserName)
{
    auto phone = std::make_unique<TSNDataBase>();
    phone->setIsAndroidDB(android);
    m_remoteiPhoneDataBase = phone.get();
    m_ownedDevice = std::move(phone);
    m_isBlackBerrySync = false;
    const int result = limitedDeviceSession([&] {
        try {
            return phoneSessionSteps(android, mode, rule);
        } catch (const SqlFault&) {
            // The phone's file failed while it was read or written: nothing more is done with it.
            deviceSessionLog("the device database failed during the session");
            return kSyncCannotOpenOrWrite;
        }
    });
    finishDeviceSession(result == kSyncSuccess, outNewUserName);
    // Its SQL connection belongs to this thread: it goes here, whichever thread lets the merge object go later.
    m_remoteiPhoneDataBase = nullptr;
    m_ownedDevice.reset();
    return result;
}

int TessarinDataBaseSync::syncWithBlackBerryDatabase(int mode, int rule, QString* outNewUserName)
{
    auto handheld = std::make_unique<TSNBBDataBase>();
    m_remoteBlackBerryDataBase = handheld.get();
    m_ownedDevice = std::move(handheld);
    m_isBlackBerrySync = true;
    const int result = limitedDeviceSession([&] { return handheldSessionSteps(mode, rule); });
    finishDeviceSession(result == kSyncSuccess || result == kSyncReplacedDesktopUser, outNewUserName);
    return result;
}

int TessarinDataBaseSync::limitedDeviceSession(const std::function<int()>& steps)
{
    PasswordGuessLimit& limit = PasswordGuessLimit::shared();
    // Refused as a wrong password is, so a peer cannot tell a refusal from a wrong guess; its file is not read.
    if (limit.refusedFor() > std::chrono::milliseconds::zero()) {
        (void)beginDeviceSession();
        deviceSessionLog("refused: too many wrong passwords from the network");
        return kSyncPasswordCheckFailed;
    }
    m_passwordTrial = PasswordTrial::None;
    const int result = steps();
    if (m_passwordTrial == PasswordTrial::Accepted) {
        limit.notePasswordAccepted();
    } else if (m_passwordTrial == PasswordTrial::Wrong) {
        const std::chrono::milliseconds refusal = limit.noteWrongPassword();
        if (refusal > std::chrono::milliseconds::zero())
            SyncUi::showPasswordGuessesRefused(limit.wrongPasswords(), refusal);
    }
    return result;
}

int TessarinDataBaseSync::wrongDevicePassword()
{
    m_passwordTrial = PasswordTrial::Wrong;
    return kSyncPasswordCheckFailed;
}

TessarinDataBaseWrapper& TessarinDataBaseSync::beginDeviceSession()
{
    m_isiPhoneSync = true;
    m_iPhoneUserName.clear();
    m_status = kDeviceUserExisted;
    m_currentUserisiPhoneUser = false;
    m_isBackupDone = false;
    m_keepBackUp = false;
    m_handheldTransfer = {};
    clearAttachmentLists();
    TessarinDataBaseWrapper& shared = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    setCurrentDataBase(&shared);
    m_ownedCurrentDataBase.reset();
    return shared;
}

int TessarinDataBaseSync::phoneSessionSteps(bool android, int mode, int rule)
{
    TessarinDataBaseWrapper& shared = beginDeviceSession();
    auto& phone = static_cast<TSNDataBase&>(*m_remoteiPhoneDataBase);

    if (phone.initDataBase(TSNDataBase::databasePath()) != 0) {
        if (phone.currentVersion() < kDeviceFirstAcceptedVersion)
            SyncUi::showOlderVersionMessage();
        return kSyncCannotOpenOrWrite;
    }
    // The phone belongs to the open desktop user, exactly as that user's name is written.
    const QString user = android ? phone.iPhoneUserName() : phone.iPhoneUserID();
    if (user != shared.getDefaultUser()) {
        SyncUi::showDifferentUserMessage();
        if (android)
            m_status = kDeviceUserRefused;
        return kSyncOtherDesktopUser;
    }
    if (const int refused = registerDeviceUser(user, mode); refused != kSyncSuccess)
        return refused;

    // A cancelled panel tried no password.
    if ((m_status == kDeviceUserCreated || !m_currentUserisiPhoneUser) && !showPasswordPanel())
        return kSyncPasswordCheckFailed;
    // The open user's own device is checked against the master password, which only the session holds.
    if (m_currentUserisiPhoneUser)
        TessarinDataBaseWrapper::followSessionPasswordForSync();
    const QString password = TessarinDataBaseWrapper::passwordForSync().value_or(QString());
    if ((phone.isPassworEnabled() || !password.isEmpty() || m_currentDataBase->hasPasswordDB())
        && !phone.validatePassword(password))
        return wrongDevicePassword();
    if (const int failed = checkPasswordsAndBackUp(phone); failed != kSyncSuccess)
        return failed;

    TessarinDataBaseWrapper& current = *m_currentDataBase;
    // Held for this thread from the snapshot to the write: an edit made meanwhile would be written over.
    const TessarinDataBaseWrapper::ClosedDatabaseFile held(current, TessarinDataBaseWrapper::FileInScope::KeptOpen);
    propagateDeletions(mode, current);
    QVariantMap desktopContent = current.databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    QVariantMap deviceContent = phone.databaseContentCopy();

    if (mode == kModeCurrentToRemote) {
        shared.setMShouldDisplaySyncResult(false);
        if (!copyDesktopAttachmentsiPhoneTo())
            return kSyncCannotOpenOrWrite;
        const QVariantMap sent = android ? convertedAndroidDBRecordsFromMacDetails(desktopContent) : desktopContent;
        deviceStep(phone, DeviceStep::BeforeWrite);
        return phone.writeNewDatabase(sent) == DeviceDatabase::kDone ? kSyncSuccess : kSyncCannotOpenOrWrite;
    }
    if (mode == kModeRemoteToCurrent) {
        shared.setMShouldDisplaySyncResult(false);
        QVariantList kept;
        for (const QVariant& record : deviceContent.value(kSyncRecords).toList())
            kept.append(record.toMap().value(kRecordUniqueID));
        if (!copyiPhoneAttachmentsToDesktop(kept))
            return kSyncCannotOpenOrWrite;
        const QVariantMap taken = android ? convertedMacDBRecordsFromAndroidDetails(deviceContent) : deviceContent;
        if (current.writeNewDatabase(taken, m_targetPath) != FacadeResult::Success)
            return kSyncCannotOpenOrWrite;
        if (m_status == kDeviceUserCreated && phone.isPassworEnabled()
            && current.storePassword(password) != FacadeResult::Success)
            return kSyncCannotOpenOrWrite;
        return kSyncSuccess;
    }
    shared.setMShouldDisplaySyncResult(true);
    m_noofRecordsProcessed = 0;
    const QVariantMap counts = phone.viewCountes();
    (void)dispatch(android ? Variant::Android : Variant::IPhone, desktopContent, deviceContent, mode, rule);
    if (!exchnageAttachments())
        return kSyncCannotOpenOrWrite;
    (void)phone.insertViewCountes(counts);
    return current.writeNewDatabase(desktopContent, m_targetPath) == FacadeResult::Success ? kSyncSuccess
                                                                                           : kSyncCannotOpenOrWrite;
}

int TessarinDataBaseSync::handheldSessionSteps(int mode, int rule)
{
    TessarinDataBaseWrapper& shared = beginDeviceSession();
    auto& handheld = static_cast<TSNBBDataBase&>(*m_remoteBlackBerryDataBase);

    if (handheld.initDataBaseWithPath(TSNBBDataBase::databasePath()) != DeviceDatabase::kDone)
        return kSyncCannotOpenOrWrite;
    if (!handheld.isSyncPassworValid())
        return handheld.wasPasswordPanelCancelled() ? kSyncPasswordCheckFailed : wrongDevicePassword();
    if (const int refused = registerDeviceUser(shared.mBlackBerryUserName(), mode); refused != kSyncSuccess)
        return refused;
    if (const int failed = checkPasswordsAndBackUp(handheld); failed != kSyncSuccess)
        return failed;
    const QString password = TessarinDataBaseWrapper::passwordForSync().value_or(QString());

    TessarinDataBaseWrapper& current = *m_currentDataBase;
    const TessarinDataBaseWrapper::ClosedDatabaseFile held(current, TessarinDataBaseWrapper::FileInScope::KeptOpen);
    // The desktop's handheld steps (labels that repeat the type's left out of the snapshot, deleted records purged
    // after the write, the handheld's attachment rule) for this session only.
    current.setMIsBlackBerrySync(true);
    const auto handheldStepsEnd = qScopeGuard([&current] { current.setMIsBlackBerrySync(false); });
    propagateDeletions(mode, current);
    QVariantMap desktopContent = current.databaseContentdCopy(TessarinDataBaseWrapper::kLeaveOutUnfiled);
    QVariantMap deviceContent = handheld.databaseContentCopy();
    const QString desktopFolder = desktopAttachmentFolder();

    if (mode == kModeCurrentToRemote) {
        shared.setMShouldDisplaySyncResult(false);
        m_handheldTransfer = {{}, recordsContainingAttachments(), desktopFolder};
        deviceStep(handheld, DeviceStep::BeforeWrite);
        if (handheld.writeNewDatabase(desktopContent) != DeviceDatabase::kDone)
            return kSyncCannotOpenOrWrite;
        return current.writeNewDatabase(desktopContent, m_targetPath) == FacadeResult::Success ? kSyncSuccess
                                                                                               : kSyncCannotOpenOrWrite;
    }
    if (mode == kModeRemoteToCurrent) {
        shared.setMShouldDisplaySyncResult(false);
        m_handheldTransfer = {handheld.readAllRecordsContainingAttachments(), {}, desktopFolder};
        if (current.writeNewDatabase(deviceContent, m_targetPath) != FacadeResult::Success)
            return kSyncCannotOpenOrWrite;
        if (m_status == kDeviceUserCreated && handheld.isPassworEnabled()
            && current.storePassword(password) != FacadeResult::Success)
            return kSyncCannotOpenOrWrite;
        return m_status == kDeviceUserCreated ? kSyncSuccess : kSyncReplacedDesktopUser;
    }
    shared.setMShouldDisplaySyncResult(true);
    m_noofRecordsProcessed = 0;
    (void)dispatch(Variant::Handheld, desktopContent, deviceContent, mode, rule);
    // The desktop is written only after the handheld was: a merge the handheld never got would come back from it
    // as deletions.
    deviceStep(handheld, DeviceStep::BeforeWrite);
    if (handheld.writeNewDatabase(deviceContent) != DeviceDatabase::kDone)
        return kSyncCannotOpenOrWrite;
    m_handheldTransfer = {m_requiredAttachmentInSrc, m_requiredAttachmentInDest, desktopFolder};
    if (!exchnageAttachments())
        return kSyncCannotOpenOrWrite;
    return current.writeNewDatabase(desktopContent, m_targetPath) == FacadeResult::Success ? kSyncSuccess
                                                                                           : kSyncCannotOpenOrWrite;
}

void TessarinDataBaseSync::propagateDeletions(int mode, TessarinDataBaseWrapper& current)
{
    if (mode != kModeSynchronize)
        return;
    deleteDeletedCategories();
    deleteDeletedTypes();
    current.reloadData();
}

int TessarinDataBaseSync::registerDeviceUser(const QString& user, int& mode)
{
    // The name becomes a folder: one component the file system can hold, or nothing is registered.
    if (!SafePath::isSafeName(user) || user.toUtf8().size() > kDeviceUserNameMostBytes) {
        deviceSessionLog("the device's user name cannot name a folder; refused");
        m_status = kDeviceUserRefused;
        return kSyncCannotOpenOrWrite;
    }
    TessarinDataBaseWrapper& shared = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    // A device of the open user who is not a device user yet (the first-run user, say) belongs to that user. Made a
    // new device user of the same name, its first sync would replace the person's records with the device's, and a
    // failed one would delete the user by that name.
    if (user == shared.getDefaultUser() && !shared.getiPhoneUsers().contains(user))
        m_status = int(TessarinDataBaseWrapper::DeviceUserResult::Unchanged);
    else
        m_status = int(shared.addiPhoneUser(user, kDeviceUserId));
    if (m_status == kDeviceUserRefused)
        return kSyncCannotOpenOrWrite;
    m_iPhoneUserName = user;
    // Asked after registering: a user renamed to the device's spelling is the default user under the new name.
    m_currentUserisiPhoneUser = shared.getDefaultUser() == user;
    if (m_currentUserisiPhoneUser && m_status == kDeviceUserRenamedCurrent)
        shared.readDatabaseFromUser(user);
    m_targetPath.clear();
    if (!m_currentUserisiPhoneUser) {
        FacadeResult code = FacadeResult::Success;
        m_targetPath = shared.databaseFilePathForUser(user, &code);
        if (code != FacadeResult::Success || m_targetPath.isEmpty())
            return kSyncCannotOpenOrWrite;
    }
    if (m_status == kDeviceUserCreated)
        mode = kModeRemoteToCurrent;
    else if (mode < kModeCurrentToRemote || mode > kModeSynchronize)
        mode = kModeSynchronize;
    if (!m_currentUserisiPhoneUser) {
        m_ownedCurrentDataBase = TessarinDataBaseWrapper::initWithFilePath(m_targetPath);
        setCurrentDataBase(m_ownedCurrentDataBase.get());
    }
    return kSyncSuccess;
}

int TessarinDataBaseSync::checkPasswordsAndBackUp(DeviceDatabase& remote)
{
    TessarinDataBaseWrapper& current = *m_currentDataBase;
    const QString password = TessarinDataBaseWrapper::passwordForSync().value_or(QString());
    if (m_status != kDeviceUserCreated) {
        const bool protectedDesktop = current.hasPasswordDB();
        if (remote.isPassworEnabled() != protectedDesktop
            || (protectedDesktop && !current.doesPasswordMatch(QString(), password)))
            return wrongDevicePassword();
    }
    deviceStep(remote, DeviceStep::BeforeDecrypt);
    // A device file read only in part would merge as if the rest had been deleted. A file without a password was
    // read whole when it was opened (or refused then).
    if (remote.isPassworEnabled() && remote.decryptUsingPassword(password) != DeviceDatabase::kDone)
        return kSyncCannotOpenOrWrite;
    if (!backUpDatabase())
        return kSyncCannotOpenOrWrite;
    if ((!m_currentUserisiPhoneUser || m_status == kDeviceUserRenamedCurrent) && current.hasPasswordDB()
        && !current.decryptWrapperWithPassword(password))
        return wrongDevicePassword();
    m_passwordTrial = PasswordTrial::Accepted;
    return kSyncSuccess;
}

void TessarinDataBaseSync::finishDeviceSession(bool succeeded, QString* outNewUserName)
{
    TessarinDataBaseWrapper::clearSyncPassword();
    if (succeeded && outNewUserName)
        *outNewUserName = m_iPhoneUserName;
    if (m_status == kDeviceUserCreated && !succeeded) {
        // The user's own facade goes before its folder does.
        setCurrentDataBase(&TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
        m_ownedCurrentDataBase.reset();
        (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().deleteUser(m_iPhoneUserName);
    }
}

// --- Backup and restore ---

bool TessarinDataBaseSync::backUpDatabase()
{
    m_isBackupDone = false;
    if (!m_currentDataBase)
        return false;
    TessarinDataBaseWrapper& shared = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    // A user this session creates has nothing to keep: its restore deletes it.
    if (m_status == kDeviceUserCreated) {
        m_isBackupDone = true;
        return true;
    }
    FacadeResult code = FacadeResult::Success;
    const QString sourceFile = shared.databaseFilePathForUser(m_iPhoneUserName, &code);
    const QString sourceFolder = m_currentDataBase->dbSyncAttachmentFolderPath();
    if (code != FacadeResult::Success || sourceFile.isEmpty() || sourceFolder.isEmpty())
        return false;
    if (m_currentUserisiPhoneUser && shared.saveToDataBase() != FacadeResult::Success) {
        deviceSessionLog("the database could not be saved before the backup");
        return false;
    }
    const QString backUpFile = syncBackUpFilePath();
    const QString backUpFolder = deviceParentOf(backUpFile);
    const QString temporary = Paths::temporaryFolder();
    // An earlier session's backup is replaced whole.
    if (QFileInfo::exists(backUpFolder) && !SafePath::removeRecursivelyInside(backUpFolder, temporary))
        return false;
    if (!QDir().mkpath(backUpFolder)
        || !deviceSessionCopy(sourceFile, deviceParentOf(sourceFile), backUpFile, backUpFolder)) {
        deviceSessionLog("the backup of the database file failed");
        return false;
    }
    const QString backUpAttachments = QDir(backUpFolder).filePath(AttachmentFiles::kFolderName);
    const bool attachmentsCopied = !QFileInfo(sourceFolder).isDir()
        ? QDir().mkpath(backUpAttachments)
        : deviceSessionCopy(sourceFolder, deviceParentOf(sourceFolder), backUpAttachments, backUpFolder);
    if (!attachmentsCopied) {
        deviceSessionLog("the backup of the attachment folder failed");
        return false;
    }
    m_backedUpFile = sourceFile;
    m_backedUpFolder = sourceFolder;
    m_isBackupDone = true;
    return true;
}

bool TessarinDataBaseSync::reStoreDatabase()
{
    if (!m_isBackupDone)
        return false;
    TessarinDataBaseWrapper& shared = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    if (m_status == kDeviceUserCreated) {
        setCurrentDataBase(&shared);
        m_ownedCurrentDataBase.reset();
        (void)shared.deleteUser(m_iPhoneUserName);
        return true;
    }
    if (!m_currentUserisiPhoneUser) {
        setCurrentDataBase(&shared);
        m_ownedCurrentDataBase.reset();
    }
    const bool restored = restoreFilesOf(m_backedUpFile, m_backedUpFolder, m_currentUserisiPhoneUser);
    m_keepBackUp = !restored;
    if (!restored)
        deviceSessionLog("the backup could not be put back; the database stays as the session left it and the "
                         "backup is kept");
    return restored;
}

void TessarinDataBaseSync::releaseDeviceSession()
{
    m_currentDataBase = nullptr;
    m_currentSide.reset();
    m_ownedCurrentDataBase.reset();
    m_remoteiPhoneDataBase = nullptr;
    m_remoteBlackBerryDataBase = nullptr;
    m_ownedDevice.reset();
    // A backup that could not be put back stays for whoever mends the database by hand.
    if (m_isBackupDone && !m_keepBackUp) {
        const QString backUpFolder = deviceParentOf(syncBackUpFilePath());
        (void)SafePath::removeRecursivelyInside(backUpFolder, Paths::temporaryFolder());
    }
}

bool TessarinDataBaseSync::restoreFilesOf(const QString& file, const QString& folder, bool openDatabase)
{
    const QString backUpFile = syncBackUpFilePath();
    const QString backUpFolder = deviceParentOf(backUpFile);
    const QString backUpAttachments = QDir(backUpFolder).filePath(AttachmentFiles::kFolderName);
    const QString parent = deviceParentOf(file);
    const QString preparedFile = file + kDeviceRestoreSuffix;
    const QString preparedFolder = QDir::cleanPath(folder) + kDeviceRestoreSuffix;
    const auto removePrepared = [&] {
        (void)SafePath::removeRecursivelyInside(preparedFile, parent);
        (void)SafePath::removeRecursivelyInside(preparedFolder, deviceParentOf(preparedFolder));
    };
    removePrepared();
    if (QFileInfo::exists(preparedFile) || QFileInfo::exists(preparedFolder))
        return false;
    const bool prepared = deviceSessionCopy(backUpFile, backUpFolder, preparedFile, parent)
        && deviceSessionCopy(backUpAttachments, backUpFolder, preparedFolder, deviceParentOf(preparedFolder));
    if (!prepared) {
        removePrepared();
        return false;
    }
    bool exchanged = false;
    if (openDatabase) {
        exchanged = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().swapInPreparedDatabase(
                        preparedFile, preparedFolder)
            == FacadeResult::Success;
    } else if (deviceExchangeIn(preparedFile, file)) {
        exchanged = deviceExchangeIn(preparedFolder, folder);
        // The file goes back when the folder could not follow it.
        if (!exchanged && !deviceExchangeIn(preparedFile, file))
            deviceSessionLog("the database file could not be exchanged back");
    }
    // What was replaced now lies at the prepared paths; after a failure the copies do.
    removePrepared();
    return exchanged;
}
