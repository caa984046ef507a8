#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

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

// The rename is only durable once the folder that holds the name has reached the disk as well.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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

bool writeWhole(const QString& path, const QByteArray& data, QString* error, bool ownerOnly)
{
    // The temporary file goes next to the target, so the replacement stays within one folder.
    const QString target = writtenFile(path);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot create a temporary file for %1: %2").arg(path, file.errorString()));
    if (ownerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        file.commit();
        return fail(error, QStringLiteral("cannot restrict the permissions of %1").arg(path));
    }
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();
        file.commit();
        return fail(error, QStringLiteral("cannot flush %1 to disk").arg(path));
    }
    if (faultInjectedFor(path)) {
        file.cancelWriting();
        file.commit();
        return fail(error, QStringLiteral("cannot replace %1: injected failure").arg(path));
    }
    if (!file.commit())
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(path, file.errorString()));
    syncFolder(QFileInfo(target).absolutePath());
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
