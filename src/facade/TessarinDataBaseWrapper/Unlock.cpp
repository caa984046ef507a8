#include "facade/DistributedNotificationPoster.h"
#include "facade/FacadeLog.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"
#include "model/CTessarString.h"
#include "platform/LocalPath.h"

#include "portable/CTessarinDatabase.h"
#include "portable/MacRoman.h"
#include "portable/RandomWord.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Posted after every save of the open database, for other processes that show it.
const QString kDatabaseModifiedNotification = QStringLiteral("TSRNDBModified");

// The generator writes into a buffer of this size, so a password has at most 99 characters.
constexpr int kGeneratedPasswordBuffer = 100;
// The five character-class bits of the generator's flags; with none of them set it makes the empty text.
constexpr unsigned kCharacterClassBits =
    kRandomWordLowerCase | kRandomWordUpperCase | kRandomWordDigits | kRandomWordSymbols | kRandomWordInternational;

// Whether the file on disk holds the changes after a save. A step after the replacement (removing the old copy,
// flushing the folder) may still fail; the save is then done all the same, and the failure only logged.
bool isSaved(OSErr status, const CTessarinDatabase& database)
{
    return status == kDBNoErr || (status != kDBReleasedErr && database.IsFileOpen() && !database.NeedsSaving());
}

} // namespace

bool TessarinDataBaseWrapper::decryptWrapperWithPassword(const QString& password)
{
    const Guard hold = lockFacade();
    if (!m_database)
        return false;
    const CTessarString bytes(password); // wiped when it ends
    const bool match = m_database->CheckPassword(bytes.cString(), true);
    if (match) {
        reloadData();
        tidyAttachmentsOnceReadable();
    }
    return match;
}

FacadeResult TessarinDataBaseWrapper::storePassword(const QString& password)
{
    const Guard hold = lockFacade();
    if (!m_database || !m_database->GetAppInfo())
        return FacadeResult::NoNewItem;
    // The file is closed for a synchronisation: it cannot be saved now.
    if (!m_database->IsFileOpen()) {
        facadeLog(QStringLiteral("storePassword : the database file is closed"));
        return FacadeResult::NoNewItem;
    }
    const CTessarString bytes(password); // wiped when it ends
    // Taken back when it ends uncommitted: the file must not stay under a password whose save failed.
    PasswordChange change(*m_database, bytes.cString());
    if (!change.changed()) {
        facadeLog(QStringLiteral("storePassword : the password could not be changed"));
        return FacadeResult::NoNewItem;
    }
    if (const OSErr status = m_database->Save(); status != kDBNoErr) {
        facadeLog(QStringLiteral("storePassword : Save Error : %1").arg(StatusCode(status)));
        if (!isSaved(status, *m_database))
            return FacadeResult::NoNewItem;
    }
    change.commit();
    settleAttachmentFiles();
    // Other processes show the current user's database; a private instance's file is not it.
    if (!m_isPrivateInstance)
        postDistributedNotification(kDefaultUserChangedNotification);
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::saveToDataBase()
{
    const Guard hold = lockFacade();
    if (m_database) {
        // While the file is closed for a synchronisation a save would reload it and drop the changes.
        if (!m_database->IsFileOpen() && m_database->NeedsSaving()) {
            facadeLog(QStringLiteral("saveToDataBase : the database file is closed"));
            return FacadeResult::NoNewItem;
        }
        if (const OSErr status = m_database->Save(); status != kDBNoErr) {
            facadeLog(QStringLiteral("saveToDataBase : Save Error : %1").arg(StatusCode(status)));
            if (!isSaved(status, *m_database))
                return FacadeResult::NoNewItem;
        }
        settleAttachmentFiles();
    }
    postDistributedNotification(kDatabaseModifiedNotification);
    return FacadeResult::Success;
}

bool TessarinDataBaseWrapper::saveOpenFile(const char* step)
{
    const OSErr status = m_database->Save();
    if (status != kDBNoErr)
        facadeLog(QStringLiteral("%1 : Save Error : %2").arg(QLatin1String(step)).arg(StatusCode(status)));
    if (!isSaved(status, *m_database))
        return false;
    settleAttachmentFiles();
    return true;
}

FacadeResult TessarinDataBaseWrapper::closeOpenFile(bool* closed)
{
    *closed = false;
    // Nothing open (no database, or a window already open): the one that closed it reopens it.
    if (!m_database || !m_database->IsFileOpen())
        return FacadeResult::Success;
    const FacadeResult result = saveOpenFile("closeDatabaseFile") ? FacadeResult::Success : FacadeResult::NoNewItem;
    m_database->ReleaseFile();
    // Until the file is open again, no other thread may change what is about to be replaced.
    m_windowOwner = std::this_thread::get_id();
    *closed = true;
    return result;
}

FacadeResult TessarinDataBaseWrapper::reopenClosedFile(const std::optional<QString>& password)
{
    // The thread that reopens need not be the one that closed, so this one does not wait for the window to end.
    const Guard hold(*this, Guard::Window::Ignore);
    if (!m_windowKeptOpen)
        endClosedWindow();
    if (!m_database)
        return FacadeResult::NoNewItem;
    if (const OSErr status = m_database->ReopenFile(); status != kDBNoErr) {
        facadeLog(QStringLiteral("reOpenDatabaseFile : ReopenFile Error : %1").arg(StatusCode(status)));
        // The lists described the file as it was before; they must not stand for what is there now.
        cleanUPDS();
        return FacadeResult::NoNewItem;
    }
    if (password && m_database->IsDBEncrypted()) {
        if (!decryptWrapperWithPassword(*password)) {
            cleanUPDS();
            return FacadeResult::BadInput;
        }
        return FacadeResult::Success;
    }
    reloadData();
    return FacadeResult::Success;
}

TessarinDataBaseWrapper::ClosedDatabaseFile::ClosedDatabaseFile(TessarinDataBaseWrapper& facade, FileInScope file)
    : m_facade(facade)
{
    const Guard hold = m_facade.lockFacade();
    if (file == FileInScope::Closed) {
        m_closeResult = m_facade.closeOpenFile(&m_reopenOnExit);
        return;
    }
    // Held already by this thread (the lock above waited for any other): the outer scope ends it.
    if (m_facade.m_windowOwner)
        return;
    m_facade.m_windowOwner = std::this_thread::get_id();
    m_facade.m_windowKeptOpen = true;
    m_endHoldOnExit = true;
}

TessarinDataBaseWrapper::ClosedDatabaseFile::~ClosedDatabaseFile()
{
    if (m_endHoldOnExit) {
        (void)reopen();
        return;
    }
    if (!m_reopenOnExit)
        return;
    // Left open, the window would hold every other thread for good; nothing may escape a destructor either.
    try {
        // A destructor has no one to tell.
        (void)reopen();
    } catch (...) {
        facadeLog(QStringLiteral("reOpenDatabaseFile : failed"));
    }
}

FacadeResult TessarinDataBaseWrapper::ClosedDatabaseFile::reopen(const std::optional<QString>& password)
{
    if (m_endHoldOnExit) {
        m_endHoldOnExit = false;
        const Guard hold(m_facade, Guard::Window::Ignore);
        // Ended meanwhile (the database was closed) and perhaps taken by another thread: not this scope's to end.
        if (m_facade.m_windowKeptOpen && m_facade.m_windowOwner == std::this_thread::get_id())
            m_facade.endClosedWindow();
        return FacadeResult::Success;
    }
    m_reopenOnExit = false;
    return m_facade.reopenClosedFile(password);
}

FacadeResult TessarinDataBaseWrapper::closeDatabaseFile()
{
    const Guard hold = lockFacade();
    if (m_closedFile)
        return FacadeResult::Success;
    m_closedFile = std::make_unique<ClosedDatabaseFile>(*this);
    return m_closedFile->closeResult();
}

FacadeResult TessarinDataBaseWrapper::reOpenDatabaseFile(const std::optional<QString>& password)
{
    std::unique_ptr<ClosedDatabaseFile> closed;
    {
        const Guard hold(*this, Guard::Window::Ignore);
        closed = std::move(m_closedFile);
    }
    return closed ? closed->reopen(password) : reopenClosedFile(password);
}

bool TessarinDataBaseWrapper::hasPasswordDB(const QString& path)
{
    const Guard hold = lockFacade();
    if (path.isEmpty()) {
        const DBAppInfoRecord* appInfo = m_database ? m_database->GetAppInfo() : nullptr;
        return appInfo && CTessarinDatabase::HasPassword(appInfo->checkValue);
    }
    if (!QFileInfo::exists(path))
        return false;
    return CTessarinDatabase::HasPasswordDB(localFilePath(path));
}

bool TessarinDataBaseWrapper::doesPasswordMatch(const QString& path, const QString& password)
{
    const Guard hold = lockFacade();
    const CTessarString bytes(password); // wiped when it ends
    bool match = false;
    if (!path.isEmpty())
        match = CTessarinDatabase::DoesPasswordMatch(localFilePath(path), bytes.cString());
    else if (m_database)
        match = m_database->CheckPassword(bytes.cString(), false);
    facadeLog(QStringLiteral("doesPasswordMatch = %1").arg(match ? QStringLiteral("YES") : QStringLiteral("NO")));
    return match;
}

std::optional<QString> TessarinDataBaseWrapper::generatePasswordWith(unsigned flags, int length)
{
    RandomStream random;
    return generatePasswordWith(flags, length, random);
}

std::optional<QString> TessarinDataBaseWrapper::generatePasswordWith(unsigned flags, int length, RandomStream& random)
{
    const int wanted = std::clamp(length, 0, kGeneratedPasswordBuffer - 1);
    if (wanted == 0 || (flags & kCharacterClassBits) == 0)
        return QStringLiteral("");
    char buffer[kGeneratedPasswordBuffer] = {};
    randomword(static_cast<std::uint16_t>(wanted), static_cast<std::uint16_t>(flags), buffer, random);
    // The generator leaves the text empty when the system's random source failed; such a password is no password.
    std::optional<QString> password;
    if (buffer[0] != '\0')
        password = QString::fromStdU16String(MacRoman::decode(std::string_view(buffer)));
    OPENSSL_cleanse(buffer, sizeof buffer);
    return password;
}

QDateTime TessarinDataBaseWrapper::DatabaseCreateDate() const
{
    const Guard hold = lockFacade();
    if (!m_database)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(m_database->DatabaseCreateDate() * 1000), Qt::UTC);
}
