#include "platform/WorkFolder.h"

#include "platform/FileTree.h"
#include "platform/Paths.h"
#include "portable/OwnTemporaries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kRandomLength = 6;
// A folder made in the moment between a cleanup's lock and its removal is gone once the maker gets the lock; it
// then makes another.
constexpr int kMakeAttempts = 4;

int openFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether the entry is a regular file of this user with no other name, as the folder's own mark is made.
bool isOwnSingleFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid();
}

// Marks the open folder as one this program made, so that a start's cleanup tells it from a folder someone else put
// there under a like name.
bool markAsOwn(int folder)
{
    const int mark = ::openat(folder, WorkFolder::kOwnMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mark < 0)
        return false;
    return ::close(mark) == 0;
}

// Whether the open folder is this user's and holds the mark.
bool isMarkedOwn(int folder)
{
    struct stat info { };
    if (::fstat(folder, &info) != 0 || info.st_uid != ::geteuid())
        return false;
    const int mark = ::openat(folder, WorkFolder::kOwnMark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (mark < 0)
        return false;
    const bool own = ::fstat(mark, &info) == 0 && isOwnSingleFile(info);
    ::close(mark);
    return own;
}

// Makes the folder and takes its lock; the lock's descriptor, or -1.
int makeLockedFolder(const QString& kind, const QString& parent, QString* path)
{
    if (!QDir().mkpath(parent))
        return -1;
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        QByteArray name = QFile::encodeName(QDir(parent).filePath(kind + QStringLiteral("-XXXXXX")));
        // Made 0700 whatever the process's file-creation mask.
        if (::mkdtemp(name.data()) == nullptr)
            return -1;
        const int lock = openFolder(QFile::decodeName(name));
        if (lock < 0) {
            (void)::rmdir(name.constData());
            return -1;
        }
        // Waits out a start's cleanup that took the lock in the moment before this one. A file system without locks
        // still gets the work done: a cleanup takes no folder there, as it cannot lock it either.
        const bool held = ::flock(lock, LOCK_EX) == 0 || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS;
        struct stat info { };
        if (held && ::fstat(lock, &info) == 0 && info.st_nlink > 0) {
            if (!markAsOwn(lock)) {
                (void)::rmdir(name.constData());
                ::close(lock);
                return -1;
            }
            *path = QFile::decodeName(name);
            return lock;
        }
        ::close(lock);
    }
    return -1;
}

// Zeros the files below the folder (links are not followed), then removes it.
bool wipeAndRemove(const QString& path, std::size_t wipeLimit)
{
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        (void)OwnTemporaries::wipeFile(QFile::encodeName(files.next()).toStdString(), wipeLimit);
    return FileTree::removeRecursively(path);
}

} // namespace

QStringList WorkFolder::kinds()
{
    return {kSQRFImport, kSQRFAttachment, kQRFImport, kSQRFExport, kQRFExport, kMailExport, kBackupMail};
}

WorkFolder::WorkFolder(const QString& kind)
    : WorkFolder(kind, Paths::temporaryFolder())
{
}

WorkFolder::WorkFolder(const QString& kind, const QString& parent)
{
    m_lock = makeLockedFolder(kind, parent, &m_path);
    if (m_lock < 0)
        m_path.clear();
}

WorkFolder::~WorkFolder()
{
    if (m_lock < 0)
        return;
    // Removed while the lock is held, so no cleanup can be part-way through it at the same time.
    (void)FileTree::removeRecursively(m_path);
    ::close(m_lock);
}

QString WorkFolder::filePath(const QString& name) const
{
    return m_path.isEmpty() ? QString() : QDir(m_path).filePath(name);
}

bool WorkFolder::isWorkFolderName(const QString& name)
{
    const qsizetype dash = name.size() - kRandomLength - 1;
    if (dash <= 0 || name.at(dash) != QLatin1Char('-') || !kinds().contains(name.left(dash)))
        return false;
    for (qsizetype i = dash + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

int WorkFolder::removeLeftBehind(std::size_t wipeLimit)
{
    return removeLeftBehind(Paths::temporaryFolder(), wipeLimit);
}

int WorkFolder::removeLeftBehind(const QString& parent, std::size_t wipeLimit)
{
    int removed = 0;
    const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isWorkFolderName(name))
            continue;
        const QString path = QDir(parent).filePath(name);
        // A link is not a folder of ours: O_NOFOLLOW refuses it. Nor is one without the mark, whatever its name.
        const int lock = openFolder(path);
        if (lock < 0)
            continue;
        // A running process holds its folders' locks; one that ended held none any more.
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0 && isMarkedOwn(lock) && wipeAndRemove(path, wipeLimit))
            ++removed;
        ::close(lock);
    }
    return removed;
}
