#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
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

} // namespace

namespace AtomicFile {

bool write(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot create a temporary file for %1: %2").arg(path, file.errorString()));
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
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

void setFaultInjectorForTesting(FaultInjector injector)
{
    std::lock_guard<std::mutex> hold(gInjectorLock);
    gInjector = std::move(injector);
}

} // namespace AtomicFile
