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
mode_t replacementMode(const std::string& target)
{
    struct stat replaced { };
    if (::stat(target.c_str(), &replaced) == 0)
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

// Ends a replacement that will not happen: the temporary file goes, the original stays.
bool abandonReplacement(DBFileHandle* temp, QString* error, const QString& reason)
{
    const std::string path = temp->path;
    (void)DBFileClose(temp);
    (void)DBFileRemove(path);
    return fail(error, reason);
}

bool writeWhole(const QString& path, const QByteArray& data, QString* error, bool ownerOnly)
{
    // The temporary file goes next to the target under a name only this program uses, so the replacement stays
    // within one folder and a start after a crash can find what a killed write left.
    const QString target = writtenFile(path);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        return fail(error, QStringLiteral("cannot replace %1: it is a folder").arg(path));
    const std::string targetPath = QFile::encodeName(targetInfo.absoluteFilePath()).toStdString();
    const std::string folder = DBFileFolderOf(targetPath);
    const std::string prefix = OwnTemporaries::replacementPrefix(DBFileNameOf(targetPath));

    DBFileHandle temp;
    OSErr status = kFileDuplicateErr;
    // Made for the owner alone; what the file is to allow others is set before a byte is written.
    for (int attempt = 0; attempt < 100 && status == kFileDuplicateErr; ++attempt)
        status = DBFileCreate(folder + "/" + prefix + atomicFileTag(), &temp);
    if (status != kFileNoErr)
        return fail(error,
            QStringLiteral("cannot create a temporary file for %1: status %2").arg(path).arg(StatusCode(status)));
    if (!ownerOnly && ::fchmod(temp.fd, replacementMode(targetPath)) != 0)
        return abandonReplacement(&temp, error, QStringLiteral("cannot set the permissions of %1").arg(path));
    if (DBFileWriteAt(temp, 0, data.constData(), std::size_t(data.size())) != kFileNoErr)
        return abandonReplacement(&temp, error, QStringLiteral("cannot write %1").arg(path));
    if (DBFileSync(temp) != kFileNoErr)
        return abandonReplacement(&temp, error, QStringLiteral("cannot flush %1 to disk").arg(path));
    if (faultInjectedFor(path))
        return abandonReplacement(&temp, error, QStringLiteral("cannot replace %1: injected failure").arg(path));
    const std::string written = temp.path;
    if (DBFileClose(&temp) != kFileNoErr) {
        (void)DBFileRemove(written);
        return fail(error, QStringLiteral("cannot close the temporary file of %1").arg(path));
    }
    if (const OSErr renamed = DBFileRename(written, targetPath); renamed != kFileNoErr) {
        (void)DBFileRemove(written);
        return fail(error, QStringLiteral("cannot replace %1: status %2").arg(path).arg(StatusCode(renamed)));
    }
    // The rename is only durable once the folder that holds the name has reached the disk as well.
    (void)DBFileSyncFolder(folder);
    return true;
}

} // namespace

namespace AtomicFile {

bool write(const QString& path, const QByteArray& data, QString* error)
{
    return writeWhole(path, data, error, false);
}

bool writeOwnerOnly(const QString& path, const QByteArray& data, QString* error)
{
    return writeWhole(path, data, error, true);
}

void setFaultInjectorForTesting(FaultInjector injector)
{
    std::lock_guard<std::mutex> hold(gInjectorLock);
    gInjector = std::move(injector);
}

} // namespace AtomicFile
