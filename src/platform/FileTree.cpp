#include "platform/FileTree.h"

#include "platform/SafePath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor when it goes.
struct OwnedDescriptor {
    int fd;
    explicit OwnedDescriptor(int descriptor)
        : fd(descriptor)
    {
    }
    ~OwnedDescriptor()
    {
        if (fd >= 0)
            (void)::close(fd);
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
};

bool isPresent(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

bool copyEntry(const QFileInfo& source, const QString& to)
{
    if (source.isSymLink()) {
        if (isPresent(QFileInfo(to)))
            return false;
        return QFile::link(source.symLinkTarget(), to);
    }
    if (!source.isDir())
        return FileTree::copyFile(source.filePath(), to);

    const QFileInfo target(to);
    if (isPresent(target) && (!target.isDir() || target.isSymLink()))
        return false;
    if (!target.exists() && !QDir().mkdir(to))
        return false;
    bool complete = true;
    const QDir folder(source.filePath());
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        complete = copyEntry(entry, QDir(to).filePath(entry.fileName())) && complete;
    return complete;
}

} // namespace

namespace FileTree {

bool copyFile(const QString& from, const QString& to)
{
    const OwnedDescriptor input(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat status { };
    if (input.fd < 0 || ::fstat(input.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const QByteArray target = QFile::encodeName(to);
    // Created here or not at all: never through a link, never over an existing entry.
    const OwnedDescriptor output(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
        status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)));
    if (output.fd < 0)
        return false;
    // The kernel moves the bytes; a source that shrinks meanwhile ends the copy where it ends.
    bool copied = true;
    for (off_t offset = 0; offset < status.st_size;) {
        const ssize_t sent = ::sendfile(output.fd, input.fd, &offset, std::size_t(status.st_size - offset));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            copied = sent == 0;
            break;
        }
    }
    if (!copied)
        (void)::unlink(target.constData());
    return copied;
}

bool copyRecursively(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!isPresent(source) || to.isEmpty())
        return false;
    // A folder copied into itself would grow while it is copied.
    if (source.isDir() && !source.isSymLink()) {
        const QString resolvedTo = SafePath::resolvedPath(to);
        const QString resolvedFrom = SafePath::resolvedPath(from);
        if (resolvedTo == resolvedFrom || resolvedTo.startsWith(resolvedFrom + QLatin1Char('/')))
            return false;
    }
    return copyEntry(source, to);
}

bool moveItem(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!isPresent(source) || to.isEmpty() || isPresent(QFileInfo(to)))
        return false;
    if (QDir().rename(from, to))
        return true;
    // Most likely another file system: copy whole, then delete the source.
    if (!copyRecursively(from, to)) {
        removeRecursively(to);
        return false;
    }
    return removeRecursively(from);
}

bool removeRecursively(const QString& path)
{
    const QFileInfo info(path);
    if (!isPresent(info))
        return false;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace FileTree
