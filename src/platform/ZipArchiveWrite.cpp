// Zipping a folder's contents.

#include "platform/ZipArchive.h"

#include "platform/SafePath.h"
#include "platform/ZipArchivePrivate.h"
#include "portable/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using ZipArchive::Result;
using ZipArchivePrivate::Descriptor;
using ZipArchivePrivate::fail;

namespace {

// Made by a Unix system (upper byte 3), zip format 2.0; the Unix mode travels in the upper half of the external
// attributes, and bit 11 of the flags marks the names as UTF-8.
constexpr uLong kVersionMadeBy = (3u << 8) | 20u;
constexpr uLong kUtf8NamesFlag = 1u << 11;
constexpr std::size_t kWriteChunk = 64 * 1024;
// The most a streamed entry may hold: below the 4 GiB of the 32-bit size fields by a margin for what deflate adds to
// data it cannot shrink.
constexpr std::uint64_t kZipStreamedLimit = 0xffffffffu - (std::uint64_t(64) << 20);

class ArchiveWriter {
public:
    ArchiveWriter(zipFile zip, int level, const ZipArchive::StreamedEntry* streamed, QString* error)
        : m_zip(zip)
        , m_level(level)
        , m_streamed(streamed)
        , m_error(error)
    {
    }

    // Stores the entries of the open folder under the name prefix ("" or "a/b/"); answers how many were stored.
    Result storeFolder(int folderFd, const std::string& prefix, int* stored)
    {
        *stored = 0;
        std::vector<std::string> names;
        if (!listFolder(folderFd, &names))
            return fail(Result::SourceUnreadable, m_error, QStringLiteral("cannot list a folder to zip"));
        const std::string streamedName =
            m_streamed && prefix.empty() ? QFile::encodeName(m_streamed->name).toStdString() : std::string();
        if (!streamedName.empty()) {
            const auto place = std::lower_bound(names.begin(), names.end(), streamedName);
            if (place != names.end() && *place == streamedName)
                return fail(
                    Result::RefusedEntry, m_error, QStringLiteral("the folder holds the streamed entry's name"));
            names.insert(place, streamedName);
        }
        for (const std::string& name : names) {
            if (name == streamedName) {
                const Result result = storeStreamed(name);
                if (result != Result::Ok)
                    return result;
                ++*stored;
                continue;
            }
            struct stat info { };
            if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return fail(Result::SourceUnreadable, m_error, QStringLiteral("cannot read an entry to zip"));
            // A name the unpack would refuse makes an archive nobody can open: refused here already.
            if ((S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))
                && !ZipArchive::isSafeEntryName(QByteArray::fromStdString(prefix + name)))
                return fail(
                    Result::RefusedEntry, m_error, QStringLiteral("a name in the folder cannot go into an archive"));
            if (S_ISDIR(info.st_mode)) {
                Descriptor inner(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (inner.get() < 0)
                    return fail(Result::SourceUnreadable, m_error, QStringLiteral("cannot open a folder to zip"));
                int innerStored = 0;
                const Result result = storeFolder(inner.get(), prefix + name + "/", &innerStored);
                if (result != Result::Ok)
                    return result;
                if (innerStored == 0) {
                    const Result placeholder =
                        storeEmptyFile(prefix + name + "/" + ZipArchive::kEmptyFolderPlaceholder, info);
                    if (placeholder != Result::Ok)
                        return placeholder;
                }
                ++*stored;
            } else if (S_ISREG(info.st_mode)) {
                const Result result = storeFile(folderFd, name, prefix + name, info);
                if (result != Result::Ok)
                    return result;
                ++*stored;
            }
            // Links, sockets, devices and pipes are not stored: an archive carries files and folders only.
        }
        return Result::Ok;
    }

    Result storeEmptyFile(const std::string& entryName, const struct stat& folderInfo)
    {
        const Result opened = openEntry(entryName, folderInfo, 0);
        if (opened != Result::Ok)
            return opened;
        return closeEntry();
    }

private:
    static bool listFolder(int folderFd, std::vector<std::string>* names)
    {
        // fdopendir takes over the descriptor it is given, so it gets a copy.
        const int copy = ::dup(folderFd);
        if (copy < 0)
            return false;
        DIR* folder = ::fdopendir(copy);
        if (!folder) {
            ::close(copy);
            return false;
        }
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names->push_back(name);
        }
        ::closedir(folder);
        std::sort(names->begin(), names->end());
        return true;
    }

    Result openEntry(const std::string& entryName, const struct stat& info, std::uint64_t size)
    {
        zip_fileinfo fileInfo{};
        std::tm local{};
        const std::time_t modified = info.st_mtime;
        if (::localtime_r(&modified, &local)) {
            fileInfo.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
            fileInfo.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
            fileInfo.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
            fileInfo.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
            fileInfo.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
            fileInfo.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
        }
        fileInfo.external_fa = static_cast<uLong>(S_IFREG | 0644) << 16;
        const int zip64 = size >= 0xffffffffu ? 1 : 0;
        if (zipOpenNewFileInZip4_64(m_zip, entryName.c_str(), &fileInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                m_level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, kUtf8NamesFlag,
                zip64)
            != ZIP_OK)
            return fail(Result::WriteFailed, m_error, QStringLiteral("cannot add an entry to the archive"));
        return Result::Ok;
    }

    Result closeEntry()
    {
        if (zipCloseFileInZip(m_zip) != ZIP_OK)
            return fail(Result::WriteFailed, m_error, QStringLiteral("cannot finish an entry of the archive"));
        return Result::Ok;
    }

    Result storeFile(int folderFd, const std::string& name, const std::string& entryName, const struct stat& info)
    {
        Descriptor file(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened { };
        if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            return fail(Result::SourceUnreadable, m_error, QStringLiteral("cannot open a file to zip"));
        const Result result = openEntry(entryName, info, static_cast<std::uint64_t>(opened.st_size));
        if (result != Result::Ok)
            return result;
        std::vector<char> buffer(kWriteChunk);
        for (;;) {
            const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                zipCloseFileInZip(m_zip);
                return fail(Result::SourceUnreadable, m_error, QStringLiteral("cannot read a file to zip"));
            }
            if (count == 0)
                break;
            if (const Result written = writeData(buffer.data(), static_cast<std::size_t>(count)); written != Result::Ok)
                return written;
        }
        return closeEntry();
    }

    Result storeStreamed(const std::string& entryName)
    {
        // Made now: it carries the time of the zip, as a file just written would.
        struct stat made { };
        made.st_mtime = std::time(nullptr);
        const Result opened = openEntry(entryName, made, 0);
        if (opened != Result::Ok)
            return opened;
        std::uint64_t total = 0;
        for (;;) {
            const std::optional<QByteArray> piece = m_streamed->nextPiece();
            if (!piece) {
                zipCloseFileInZip(m_zip);
                return fail(Result::SourceUnreadable, m_error, QStringLiteral("the streamed entry's source failed"));
            }
            if (piece->isEmpty())
                break;
            total += static_cast<std::uint64_t>(piece->size());
            if (total > kZipStreamedLimit) {
                zipCloseFileInZip(m_zip);
                return fail(Result::WriteFailed, m_error, QStringLiteral("a streamed entry must stay below 4 GiB"));
            }
            if (const Result written = writeData(piece->constData(), static_cast<std::size_t>(piece->size()));
                written != Result::Ok)
                return written;
        }
        return closeEntry();
    }

    // Writes into the open entry; a failure closes it.
    Result writeData(const char* bytes, std::size_t size)
    {
        if (zipWriteInFileInZip(m_zip, bytes, static_cast<unsigned>(size)) != ZIP_OK) {
            zipCloseFileInZip(m_zip);
            return fail(Result::WriteFailed, m_error, QStringLiteral("cannot write the archive"));
        }
        return Result::Ok;
    }

    zipFile m_zip;
    int m_level;
    const ZipArchive::StreamedEntry* m_streamed;
    QString* m_error;
};

Result writeArchive(
    const QString& temporaryPath, int rootFd, int level, const ZipArchive::StreamedEntry* streamed, QString* error)
{
    zipFile zip = zipOpen64(QFile::encodeName(temporaryPath).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail(Result::WriteFailed, error, QStringLiteral("cannot create the archive"));
    ArchiveWriter writer(zip, level, streamed, error);
    int stored = 0;
    Result result = writer.storeFolder(rootFd, std::string(), &stored);
    if (result == Result::Ok && stored == 0) {
        struct stat info { };
        ::fstat(rootFd, &info);
        result = writer.storeEmptyFile(ZipArchive::kEmptyFolderPlaceholder, info);
    }
    if (zipClose(zip, nullptr) != ZIP_OK && result == Result::Ok)
        result = fail(Result::WriteFailed, error, QStringLiteral("cannot finish the archive"));
    return result;
}

bool syncFile(const QString& path)
{
    Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    return file.get() >= 0 && ::fsync(file.get()) == 0;
}

Result zipFolder(const QString& archivePath, const QString& folder, const ZipArchive::StreamedEntry* streamed,
    QString* error, ZipArchive::Compression compression)
{
    if (archivePath.isEmpty() || folder.isEmpty())
        return fail(Result::DestinationRefused, error, QStringLiteral("no archive or folder given"));
    // The archive inside the folder it holds would be zipped into itself.
    if (SafePath::isStrictlyInside(archivePath, folder))
        return fail(Result::DestinationRefused, error, QStringLiteral("the archive would lie inside its folder"));
    // A top-level file: a name with a folder in it, or one the unpack would refuse, is refused here.
    if (streamed
        && (!ZipArchive::isSafeEntryName(QFile::encodeName(streamed->name))
            || QFile::encodeName(streamed->name).contains('/')))
        return fail(Result::RefusedEntry, error, QStringLiteral("the streamed entry's name cannot go into an archive"));
    Descriptor root(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0)
        return fail(Result::SourceUnreadable, error, QStringLiteral("cannot open the folder to zip"));

    const QFileInfo destination(archivePath);
    if (!QDir().mkpath(destination.absolutePath()))
        return fail(Result::WriteFailed, error, QStringLiteral("cannot create the archive's folder"));
    // The archive is built under a temporary name beside its place (owner-only: it may hold clear secrets), so an
    // existing archive is only replaced by a complete one.
    QTemporaryFile temporary(
        destination.absolutePath() + QStringLiteral("/.") + destination.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(Result::WriteFailed, error, QStringLiteral("cannot create a temporary file beside the archive"));
    temporary.close();
    const QString temporaryPath = temporary.fileName();

    const int level = compression == ZipArchive::Compression::Fast ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
    Result result = writeArchive(temporaryPath, root.get(), level, streamed, error);
    if (result == Result::Ok && !syncFile(temporaryPath))
        result = fail(Result::WriteFailed, error, QStringLiteral("cannot flush the archive to disk"));
    if (result == Result::Ok && ZipArchivePrivate::faultInjectedFor(archivePath))
        result =
            fail(Result::WriteFailed, error, QStringLiteral("cannot move the archive into place: injected failure"));
    if (result != Result::Ok)
        return result; // the temporary file removes itself
    if (DBFileRename(QFile::encodeName(temporaryPath).toStdString(), QFile::encodeName(archivePath).toStdString())
        != kFileNoErr)
        return fail(Result::WriteFailed, error, QStringLiteral("cannot move the archive into place"));
    temporary.setAutoRemove(false);
    DBFileSyncFolder(QFile::encodeName(destination.absolutePath()).toStdString());
    return Result::Ok;
}

} // namespace

namespace ZipArchive {

Result createZipFile(const QString& archivePath, const QString& folder, QString* error, Compression compression)
{
    return zipFolder(archivePath, folder, nullptr, error, compression);
}

Result createZipFile(const QString& archivePath, const QString& folder, const StreamedEntry& streamed, QString* error,
    Compression compression)
{
    return zipFolder(archivePath, folder, &streamed, error, compression);
}

} // namespace ZipArchive
