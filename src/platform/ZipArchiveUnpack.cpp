// Unpacking an archive from outside into a new folder, entry by entry, with every name checked and every byte
// counted as it is inflated.

#include "platform/ZipArchive.h"

#include "platform/FileTree.h"
#include "platform/SafePath.h"
#include "platform/ZipArchivePrivate.h"
#include "platform/ZipEntryName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using ZipArchive::Result;
using ZipArchivePrivate::Descriptor;
using ZipArchivePrivate::fail;

namespace {

constexpr std::size_t kUnpackChunk = 64 * 1024;
constexpr uLong kEncipheredFlag = 1u;
constexpr uLong kStored = 0;

class Unpacker {
public:
    Unpacker(unzFile zip, int rootFd, const QString& folder, const ZipArchive::Limits& limits, QString* error)
        : m_zip(zip)
        , m_rootFd(rootFd)
        , m_folder(folder)
        , m_limits(limits)
        , m_error(error)
        , m_in(kUnpackChunk)
        , m_out(kUnpackChunk)
    {
    }

    Result run(ZPOS64_T declaredEntries)
    {
        if (declaredEntries > static_cast<ZPOS64_T>(m_limits.maxEntries))
            return fail(Result::TooManyEntries, m_error);
        if (declaredEntries == 0)
            return Result::Ok;
        int status = unzGoToFirstFile(m_zip);
        qint64 entries = 0;
        while (status == UNZ_OK) {
            if (++entries > m_limits.maxEntries)
                return fail(Result::TooManyEntries, m_error);
            const Result result = unpackCurrent();
            if (result != Result::Ok)
                return result;
            status = unzGoToNextFile(m_zip);
        }
        if (status != UNZ_END_OF_LIST_OF_FILE)
            return fail(Result::NotAnArchive, m_error, QStringLiteral("the archive's directory is damaged"));
        return Result::Ok;
    }

private:
    Result unpackCurrent()
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(
                m_zip, &info, m_name.data(), static_cast<uLong>(m_name.size()), nullptr, 0, nullptr, 0)
            != UNZ_OK)
            return fail(Result::NotAnArchive, m_error, QStringLiteral("the archive's directory is damaged"));
        const QByteArray rawName(
            m_name.data(), static_cast<qsizetype>(std::min<uLong>(info.size_filename, m_name.size() - 1)));
        const QStringList components = ZipEntryName::safeComponents(rawName);
        if (components.isEmpty() || (m_limits.acceptName && !m_limits.acceptName(rawName)))
            return fail(Result::RefusedEntry, m_error, QStringLiteral("an entry name is refused"));
        if (info.flag & kEncipheredFlag)
            return fail(Result::RefusedEntry, m_error, QStringLiteral("an entry is enciphered"));
        const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
        if ((mode & S_IFMT) == S_IFLNK)
            return fail(Result::RefusedEntry, m_error, QStringLiteral("an entry is a symbolic link"));
        // Checked on the text form as well: nothing an entry names may leave the folder.
        if (!SafePath::isStrictlyInside(QDir(m_folder).filePath(components.join(QLatin1Char('/'))), m_folder))
            return fail(Result::RefusedEntry, m_error, QStringLiteral("an entry lies outside the folder"));

        const bool folderEntry = ZipEntryName::isFolderEntry(rawName);
        int parent = -1;
        const Result opened = openFolders(components, folderEntry ? components.size() : components.size() - 1, &parent);
        if (opened != Result::Ok || folderEntry)
            return opened;

        if (info.compression_method != kStored && info.compression_method != Z_DEFLATED)
            return fail(Result::RefusedEntry, m_error, QStringLiteral("an entry uses an unknown compression"));
        if (info.uncompressed_size > static_cast<ZPOS64_T>(m_limits.maxEntryBytes))
            return fail(Result::EntryTooLarge, m_error);
        if (info.uncompressed_size > static_cast<ZPOS64_T>(m_limits.maxTotalBytes - m_total))
            return fail(Result::TotalTooLarge, m_error);

        const QByteArray leaf = QFile::encodeName(components.last());
        Descriptor file(::openat(
            parent, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (file.get() < 0) {
            if (errno == EEXIST)
                return fail(Result::RefusedEntry, m_error, QStringLiteral("two entries have the same name"));
            return fail(Result::WriteFailed, m_error, QStringLiteral("cannot create an unpacked file"));
        }
        return inflateInto(file.get(), info);
    }

    // Opens (making where missing) the first `count` components as folders below the root, never through a link;
    // the folder of the previous entry is kept open, as entries of one folder usually follow each other.
    Result openFolders(const QStringList& components, qsizetype count, int* fd)
    {
        const QStringList wanted = components.mid(0, count);
        if (m_openFolder.get() < 0 || wanted != m_openFolderPath) {
            Descriptor folder(::dup(m_rootFd));
            if (folder.get() < 0)
                return fail(Result::WriteFailed, m_error, QStringLiteral("cannot open the unpack folder"));
            for (const QString& component : wanted) {
                const QByteArray name = QFile::encodeName(component);
                if (::mkdirat(folder.get(), name.constData(), S_IRWXU) != 0 && errno != EEXIST)
                    return fail(Result::WriteFailed, m_error, QStringLiteral("cannot create an unpacked folder"));
                Descriptor inner(
                    ::openat(folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (inner.get() < 0) {
                    // A file of that name came earlier.
                    if (errno == ENOTDIR || errno == ELOOP)
                        return fail(Result::RefusedEntry, m_error, QStringLiteral("an entry clashes with a file"));
                    return fail(Result::WriteFailed, m_error, QStringLiteral("cannot open an unpacked folder"));
                }
                folder = std::move(inner);
            }
            m_openFolder = std::move(folder);
            m_openFolderPath = wanted;
        }
        *fd = m_openFolder.get();
        return Result::Ok;
    }

    Result inflateInto(int fd, const unz_file_info64& info)
    {
        int method = 0;
        int level = 0;
        // Raw: the compressed bytes come to us, so every inflated byte is counted here, whatever the header says.
        if (unzOpenCurrentFile2(m_zip, &method, &level, 1) != UNZ_OK)
            return fail(Result::DamagedEntry, m_error, QStringLiteral("an entry's header is damaged"));
        EntryState entry;
        entry.declaredSize = info.uncompressed_size;
        Result result = info.compression_method == kStored ? copyStored(fd, &entry) : inflateDeflated(fd, &entry);
        unzCloseCurrentFile(m_zip);
        if (result != Result::Ok)
            return result;
        if (entry.written != entry.declaredSize || entry.crc != info.crc)
            return fail(Result::DamagedEntry, m_error, QStringLiteral("an entry's check value does not match"));
        return Result::Ok;
    }

    struct EntryState {
        ZPOS64_T declaredSize = 0;
        ZPOS64_T written = 0;
        uLong crc = crc32(0, Z_NULL, 0);
    };

    Result readRaw(int* count)
    {
        *count = unzReadCurrentFile(m_zip, m_in.data(), static_cast<unsigned>(m_in.size()));
        if (*count < 0)
            return fail(Result::DamagedEntry, m_error, QStringLiteral("an entry's data cannot be read"));
        return Result::Ok;
    }

    Result copyStored(int fd, EntryState* entry)
    {
        for (;;) {
            int count = 0;
            if (const Result result = readRaw(&count); result != Result::Ok)
                return result;
            if (count == 0)
                return Result::Ok;
            if (const Result result = emit(fd, m_in.data(), static_cast<std::size_t>(count), entry);
                result != Result::Ok)
                return result;
        }
    }

    Result inflateDeflated(int fd, EntryState* entry)
    {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return fail(Result::WriteFailed, m_error, QStringLiteral("cannot start inflating"));
        Result result = Result::Ok;
        bool ended = false;
        while (!ended && result == Result::Ok) {
            int count = 0;
            result = readRaw(&count);
            if (result != Result::Ok)
                break;
            if (count == 0)
                break;
            stream.next_in = reinterpret_cast<Bytef*>(m_in.data());
            stream.avail_in = static_cast<uInt>(count);
            // Inflate until this input is used up and no output is pending.
            do {
                stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
                stream.avail_out = static_cast<uInt>(m_out.size());
                const int status = inflate(&stream, Z_NO_FLUSH);
                if (status == Z_STREAM_END)
                    ended = true;
                else if (status != Z_OK && status != Z_BUF_ERROR)
                    result = fail(Result::DamagedEntry, m_error, QStringLiteral("an entry's data is damaged"));
                const std::size_t produced = m_out.size() - stream.avail_out;
                if (result == Result::Ok && produced > 0)
                    result = emit(fd, m_out.data(), produced, entry);
                if (status == Z_BUF_ERROR && produced == 0)
                    break; // needs more input
            } while (result == Result::Ok && !ended && (stream.avail_in > 0 || stream.avail_out == 0));
        }
        inflateEnd(&stream);
        if (result == Result::Ok && !ended)
            return fail(Result::DamagedEntry, m_error, QStringLiteral("an entry's data ends early"));
        return result;
    }

    // Counts, checks and writes inflated bytes; limits before the header's own size, so a lying header stops at
    // the limit.
    Result emit(int fd, const char* bytes, std::size_t count, EntryState* entry)
    {
        entry->written += count;
        m_total += static_cast<qint64>(count);
        if (entry->written > static_cast<ZPOS64_T>(m_limits.maxEntryBytes))
            return fail(Result::EntryTooLarge, m_error);
        if (m_total > m_limits.maxTotalBytes)
            return fail(Result::TotalTooLarge, m_error);
        if (entry->written > entry->declaredSize)
            return fail(Result::DamagedEntry, m_error, QStringLiteral("an entry is longer than its header says"));
        entry->crc = crc32(entry->crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(count));
        while (count > 0) {
            const ssize_t done = ::write(fd, bytes, count);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return fail(Result::WriteFailed, m_error, QStringLiteral("cannot write an unpacked file"));
            bytes += done;
            count -= static_cast<std::size_t>(done);
        }
        return Result::Ok;
    }

    unzFile m_zip;
    int m_rootFd;
    QString m_folder;
    ZipArchive::Limits m_limits;
    QString* m_error;
    std::vector<char> m_in;
    std::vector<char> m_out;
    qint64 m_total = 0;
    // A stored name is at most 65,535 bytes; the buffer holds it whole, so a NUL inside it is seen.
    std::vector<char> m_name = std::vector<char>(65536);
    Descriptor m_openFolder;
    QStringList m_openFolderPath;
};

bool entryIsPresent(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

namespace ZipArchive {

Result unzipIntoNewFolder(const QString& archivePath, const QString& folder, const Limits& limits, QString* error)
{
    if (folder.isEmpty() || entryIsPresent(folder))
        return fail(Result::DestinationRefused, error, QStringLiteral("the unpack folder exists already"));
    struct stat archiveInfo { };
    if (::stat(QFile::encodeName(archivePath).constData(), &archiveInfo) != 0 || !S_ISREG(archiveInfo.st_mode))
        return fail(Result::NotAnArchive, error, QStringLiteral("no archive at the path"));
    unzFile zip = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!zip)
        return fail(Result::NotAnArchive, error);
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        unzClose(zip);
        return fail(Result::NotAnArchive, error);
    }

    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent) || ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0) {
        unzClose(zip);
        return fail(Result::DestinationRefused, error, QStringLiteral("cannot create the unpack folder"));
    }
    Result result = Result::Ok;
    {
        Descriptor root(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (root.get() < 0)
            result = fail(Result::WriteFailed, error, QStringLiteral("cannot open the unpack folder"));
        else
            result = Unpacker(zip, root.get(), folder, limits, error).run(global.number_entry);
    }
    unzClose(zip);
    if (result != Result::Ok)
        FileTree::removeRecursively(folder);
    return result;
}

} // namespace ZipArchive
