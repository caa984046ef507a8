#include "platform/AtomicFile.h"

#include "portable/DatabaseFile.h"
#include "portable/OwnTemporaries.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <mutex>
#include <string>

namespace {

std::mutex gInjectorLock;
AtomicFile::FaultInjector gInjector;

bool faultInjectedFor(const QString& path)
{
    AtomicFile::FaultInjector injector;
    {
        std::lock_guard<std::mutex> hold(gInjectorLock);
        injector = gInjector;
    }
    return injector && injector(path);
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The file a path names: the target of a symbolic link (a file kept in another folder, a synchronised one say),
// else the path itself. Replacing the link would cut it off and leave the target with the old contents.
QString writtenFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

// A short tag that makes a temporary name unique within its folder; not a secret.
std::string atomicFileTag()
{
    static const char kTagCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tag(6, 'x');
    for (char& c : tag)
        c = kTagCharacters[QRandomGenerator::global()->bounded(int(sizeof kTagCharacters - 1))];
    return tag;
}

// The permission bits a replacement takes: those of the file it replaces, else what the umask leaves of 0666 (as a
// file newly created would get).
mode_t replacementMode(const std::string& target, AtomicFile::Replacement::Link link)
{
    struct stat replaced { };
    const bool found = link == AtomicFile::Replacement::Link::WriteTarget
        ? ::stat(target.c_str(), &replaced) == 0
        : ::lstat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    if (found)
        return replaced.st_mode & 07777;
    // The umask cannot be read without changing it, except here.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool isNumber = false;
                const uint value = line.mid(6).trimmed().toUInt(&isNumber, 8);
                if (isNumber)
                    mask = mode_t(value & 0777);
            }
        }
    }
    return mode_t(0666 & ~mask);
}

bool writeWhole(const QString& path, const QByteArray& data, QString* error, AtomicFile::Replacement::Access access,
    AtomicFile::Replacement::Link link)
{
    AtomicFile::Replacement replacement(path, access, link);
    if (replacement.isOpen() && replacement.append(data) && replacement.commit())
        return true;
    return fail(error, replacement.error());
}

} // namespace

namespace AtomicFile {

Replacement::Replacement(const QString& path, Access access, Link link)
    : m_path(path)
{
    // The temporary file goes next to the target under a name only this program uses, so the replacement stays
    // within one folder and a start after a crash can find what a killed write left.
    const QString target = link == Link::WriteTarget ? writtenFile(path) : path;
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir() && !targetInfo.isSymLink()) {
        m_error = QStringLiteral("cannot replace %1: it is a folder").arg(path);
        return;
    }
    m_targetPath = QFile::encodeName(targetInfo.absoluteFilePath()).toStdString();
    m_folder = DBFileFolderOf(m_targetPath);
    const std::string prefix = OwnTemporaries::replacementPrefix(DBFileNameOf(m_targetPath));
    OSErr status = kFileDuplicateErr;
    // Made for the owner alone; what the file is to allow others is set before a byte is written.
    for (int attempt = 0; attempt < 100 && status == kFileDuplicateErr; ++attempt)
        status = DBFileCreate(m_folder + "/" + prefix + atomicFileTag(), &m_temp);
    if (status != kFileNoErr) {
        m_temp = {};
        m_error = QStringLiteral("cannot create a temporary file for %1: status %2").arg(path).arg(StatusCode(status));
        return;
    }
    if (access == Access::AsReplaced && ::fchmod(m_temp.fd, replacementMode(m_targetPath, link)) != 0)
        abandon(QStringLiteral("cannot set the permissions of %1").arg(path));
}

Replacement::~Replacement()
{
    if (isOpen())
        abandon(QString());
}

bool Replacement::abandon(const QString& reason)
{
    const std::string path = m_temp.path;
    (void)DBFileClose(&m_temp);
    (void)DBFileRemove(path);
    m_temp = {};
    return fail(&m_error, reason);
}

bool Replacement::append(const QByteArray& bytes)
{
    if (!isOpen())
        return false;
    if (DBFileWriteAt(m_temp, m_written, bytes.constData(), std::size_t(bytes.size())) != kFileNoErr)
        return abandon(QStringLiteral("cannot write %1").arg(m_path));
    m_written += std::size_t(bytes.size());
    return true;
}

bool Replacement::commit()
{
    if (!isOpen())
        return false;
    if (DBFileSync(m_temp) != kFileNoErr)
        return abandon(QStringLiteral("cannot flush %1 to disk").arg(m_path));
    if (faultInjectedFor(m_path))
        return abandon(QStringLiteral("cannot replace %1: injected failure").arg(m_path));
    const std::string written = m_temp.path;
    const OSErr closed = DBFileClose(&m_temp);
    m_temp = {};
    if (closed != kFileNoErr) {
        (void)DBFileRemove(written);
        return fail(&m_error, QStringLiteral("cannot close the temporary file of %1").arg(m_path));
    }
    if (const OSErr renamed = DBFileRename(written, m_targetPath); renamed != kFileNoErr) {
        (void)DBFileRemove(written);
        return fail(&m_error, QStringLiteral("cannot replace %1: status %2").arg(m_path).arg(StatusCode(renamed)));
    }
    // The rename is only durable once the folder that holds the name has reached the disk as well.
    (void)DBFileSyncFolder(m_folder);
    return true;
}

bool write(const QString& path, const QByteArray& data, QString* error)
{
    return writeWhole(path, data, error, Replacement::Access::AsReplaced, Replacement::Link::WriteTarget);
}

bool writeOwnerOnly(const QString& path, const QByteArray& data, QString* error)
{
    return writeWhole(path, data, error, Replacement::Access::OwnerOnly, Replacement::Link::WriteTarget);
}

bool writeAtName(const QString& path, const QByteArray& data, QString* error)
{
    return writeWhole(path, data, error, Replacement::Access::AsReplaced, Replacement::Link::Replace);
}

void setFaultInjectorForTesting(FaultInjector injector)
{
    std::lock_guard<std::mutex> hold(gInjectorLock);
    gInjector = std::move(injector);
}

} // namespace AtomicFile
