// Zipping a folder's contents.

#include "platform/ZipArchive.h"

#include "platform/PieceHandOver.h"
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
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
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

class ArchiveWriter {
public:
    ArchiveWriter(zipFile zip, int level, QString* error)
        : m_zip(zip)
        , m_level(level)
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
        for (const std::string& name : names) {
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

    void setLevel(int level) { m_level = level; }

    Result storeEmptyFile(const std::string& entryName, const struct stat& folderInfo)
    {
        const Result opened = openEntry(entryName, folderInfo, 0);
        if (opened != Result::Ok)
            return opened;
        return closeEntry();
    }

    // A file of the given size whose bytes are written as they come (writeBytes), dated as `info` says.
    Result openEntryAt(const std::string& entryName, const struct stat& info, std::uint64_t size)
    {
        return openEntry(entryName, info, size);
    }

    // A file whose bytes are written as they come (writeBytes), dated now; closeEntry ends it.
    Result openEntryWrittenNow(const std::string& entryName)
    {
        struct stat now { };
        now.st_mtime = std::time(nullptr);
        return openEntry(entryName, now, 0);
    }

    // Compresses bytes into the open entry.
    Result writeBytes(std::string_view bytes)
    {
        for (std::size_t offset = 0; offset < bytes.size(); offset += kWriteChunk) {
            const std::size_t length = std::min(kWriteChunk, bytes.size() - offset);
            if (zipWriteInFileInZip(m_zip, bytes.data() + offset, static_cast<unsigned>(length)) != ZIP_OK)
                return fail(Result::WriteFailed, m_error, QStringLiteral("cannot write the archive"));
        }
        return Result::Ok;
    }

    Result closeEntry()
    {
        if (zipCloseFileInZip(m_zip) != ZIP_OK)
            return fail(Result::WriteFailed, m_error, QStringLiteral("cannot finish an entry of the archive"));
        return Result::Ok;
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

public:
    // A regular file opened for zipping (never through a link); none when it cannot be.
    static Descriptor openRegularFile(int folderFd, const char* name, struct stat* opened)
    {
        Descriptor file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (file.get() < 0 || ::fstat(file.get(), opened) != 0 || !S_ISREG(opened->st_mode))
            return Descriptor();
        return file;
    }

    // Stores the open file's bytes under the entry name, dated as `info` says.
    Result storeDescriptor(int fd, const std::string& entryName, const struct stat& info, std::uint64_t size)
    {
        const Result result = openEntry(entryName, info, size);
        if (result != Result::Ok)
            return result;
        std::vector<char> buffer(kWriteChunk);
        for (;;) {
            const ssize_t count = ::read(fd, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                zipCloseFileInZip(m_zip);
                return fail(Result::SourceUnreadable, m_error, QStringLiteral("cannot read a file to zip"));
            }
            if (count == 0)
                break;
            if (const Result written = writeBytes(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
                written != Result::Ok) {
                zipCloseFileInZip(m_zip);
                return written;
            }
        }
        return closeEntry();
    }

private:
    Result storeFile(int folderFd, const std::string& name, const std::string& entryName, const struct stat& info)
    {
        struct stat opened { };
        const Descriptor file = openRegularFile(folderFd, name.c_str(), &opened);
        if (file.get() < 0)
            return fail(Result::SourceUnreadable, m_error, QStringLiteral("cannot open a file to zip"));
        return storeDescriptor(file.get(), entryName, info, static_cast<std::uint64_t>(opened.st_size));
    }

    zipFile m_zip;
    int m_level;
    QString* m_error;
};

Result writeArchive(const QString& temporaryPath, int rootFd, int level, QString* error)
{
    zipFile zip = zipOpen64(QFile::encodeName(temporaryPath).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail(Result::WriteFailed, error, QStringLiteral("cannot create the archive"));
    ArchiveWriter writer(zip, level, error);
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

// minizip's file functions over the file layer's positioned writes, for archives in a work folder: the layer's
// fault seam reaches every write. Only writing, seeking back to finish an entry's header, and telling are needed.
// The first failed write is kept, and it and every later one are reported to minizip as written: told of a failure
// where it writes an entry's header, minizip would not free that entry. Callers look at `status`.
struct WorkArchiveFile {
    DBFileHandle handle;
    ZPOS64_T position = 0;
    ZPOS64_T end = 0;
    OSErr status = kFileNoErr;
};

voidpf ZCALLBACK workArchiveOpen(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK workArchiveRead(voidpf, voidpf, void*, uLong)
{
    return 0;
}

uLong ZCALLBACK workArchiveWrite(voidpf, voidpf stream, const void* bytes, uLong size)
{
    auto* file = static_cast<WorkArchiveFile*>(stream);
    if (file->status == kFileNoErr)
        file->status = DBFileWriteAt(file->handle, static_cast<std::size_t>(file->position), bytes, size);
    file->position += size;
    file->end = std::max(file->end, file->position);
    return size;
}

ZPOS64_T ZCALLBACK workArchiveTell(voidpf, voidpf stream)
{
    return static_cast<WorkArchiveFile*>(stream)->position;
}

long ZCALLBACK workArchiveSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<WorkArchiveFile*>(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        file->position = offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        file->position += offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        file->position = file->end + offset;
        return 0;
    default:
        return -1;
    }
}

int ZCALLBACK workArchiveClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK workArchiveError(voidpf, voidpf)
{
    return 0;
}

// Stores the file `produce` makes as the open entry of `writer`, compressing each piece on a thread of its own while
// the next is made; where no thread can be had, each piece is compressed as it comes. A failed write of the archive
// stops the producing.
Result storeEntryAsMade(ArchiveWriter& writer, const WorkArchiveFile& file,
    const std::function<bool(const ZipArchive::PieceWriter&)>& produce, QString* error)
{
    Result compressed = Result::Ok;
    const auto compress = [&writer, &file, &compressed, error](std::string_view piece) {
        compressed = writer.writeBytes(piece);
        if (compressed == Result::Ok && file.status != kFileNoErr)
            compressed = fail(Result::WriteFailed, error, QStringLiteral("cannot write the archive"));
        return compressed == Result::Ok;
    };
    PieceHandOver pieces;
    std::thread compressing;
    try {
        compressing = std::thread([&pieces, &compress] { (void)pieces.useEach(compress); });
    } catch (const std::system_error&) {
        return produce(compress) ? compressed : Result::SourceUnreadable;
    }
    // However producing ends, a throw included, the thread is told and waited for before anything goes.
    struct Joiner {
        PieceHandOver& pieces;
        std::thread& thread;
        ~Joiner()
        {
            pieces.finish();
            thread.join();
        }
    };
    bool produced = false;
    {
        const Joiner joiner{pieces, compressing};
        produced = produce([&pieces](std::string_view piece) { return pieces.put(piece); });
    }
    if (compressed != Result::Ok)
        return compressed;
    return produced ? Result::Ok : Result::SourceUnreadable;
}

int levelOf(ZipArchive::Compression compression)
{
    switch (compression) {
    case ZipArchive::Compression::Fast:
        return Z_BEST_SPEED;
    case ZipArchive::Compression::None:
        return Z_NO_COMPRESSION;
    case ZipArchive::Compression::Default:
        break;
    }
    return Z_DEFAULT_COMPRESSION;
}

// Opens a new work archive through the file layer; none (with the reason) when it cannot be made.
zipFile openWorkArchive(const std::string& path, WorkArchiveFile& file, zlib_filefunc64_def& functions, QString* error)
{
    if (DBFileCreate(path, &file.handle) != kFileNoErr) {
        fail(Result::WriteFailed, error, QStringLiteral("cannot create the archive"));
        return nullptr;
    }
    functions = zlib_filefunc64_def{workArchiveOpen, workArchiveRead, workArchiveWrite, workArchiveTell,
        workArchiveSeek, workArchiveClose, workArchiveError, &file};
    zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        fail(Result::WriteFailed, error, QStringLiteral("cannot create the archive"));
    return zip;
}

// Ends a work archive: its central directory written and the file closed; a failure of any step, or the test seam,
// makes the result a failure and removes the file.
Result closeWorkArchive(zipFile zip, WorkArchiveFile& file, const QString& archivePath, const std::string& path,
    Result result, QString* error)
{
    if (zip && zipClose(zip, nullptr) != ZIP_OK && result == Result::Ok)
        result = fail(Result::WriteFailed, error, QStringLiteral("cannot finish the archive"));
    if (result == Result::Ok && file.status != kFileNoErr)
        result = fail(Result::WriteFailed, error, QStringLiteral("cannot write the archive"));
    if (DBFileClose(&file.handle) != kFileNoErr && result == Result::Ok)
        result = fail(Result::WriteFailed, error, QStringLiteral("cannot finish the archive"));
    if (result == Result::Ok && ZipArchivePrivate::faultInjectedFor(archivePath))
        result = fail(Result::WriteFailed, error, QStringLiteral("cannot finish the archive: injected failure"));
    if (result != Result::Ok)
        (void)DBFileRemove(path);
    return result;
}

bool syncFile(const QString& path)
{
    Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    return file.get() >= 0 && ::fsync(file.get()) == 0;
}

} // namespace

namespace ZipArchive {

Result createZipFile(const QString& archivePath, const QString& folder, QString* error, Compression compression)
{
    if (archivePath.isEmpty() || folder.isEmpty())
        return fail(Result::DestinationRefused, error, QStringLiteral("no archive or folder given"));
    // The archive inside the folder it holds would be zipped into itself.
    if (SafePath::isStrictlyInside(archivePath, folder))
        return fail(Result::DestinationRefused, error, QStringLiteral("the archive would lie inside its folder"));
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

    Result result = writeArchive(temporaryPath, root.get(), levelOf(compression), error);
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

Result createWorkZipFileAsMade(const QString& archivePath, const QString& entryName,
    const std::function<bool(const PieceWriter& write)>& produce, const QString& folder, Compression compression,
    QString* error)
{
    if (archivePath.isEmpty() || folder.isEmpty())
        return fail(Result::DestinationRefused, error, QStringLiteral("no archive or folder given"));
    if (SafePath::isStrictlyInside(archivePath, folder))
        return fail(Result::DestinationRefused, error, QStringLiteral("the archive would lie inside its folder"));
    const std::string entry = entryName.toStdString();
    if (!ZipArchive::isSafeEntryName(QByteArray::fromStdString(entry)))
        return fail(Result::RefusedEntry, error, QStringLiteral("the made file's name cannot go into an archive"));
    Descriptor root(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0)
        return fail(Result::SourceUnreadable, error, QStringLiteral("cannot open the folder to zip"));

    const std::string path = QFile::encodeName(archivePath).toStdString();
    WorkArchiveFile file;
    zlib_filefunc64_def functions{};
    zipFile zip = openWorkArchive(path, file, functions, error);
    if (!zip && !file.handle.isOpen())
        return Result::WriteFailed;
    Result result = zip ? Result::Ok : Result::WriteFailed;
    if (zip) {
        ArchiveWriter writer(zip, levelOf(compression), error);
        result = writer.openEntryWrittenNow(entry);
        if (result == Result::Ok) {
            result = storeEntryAsMade(writer, file, produce, error);
            const Result closed = writer.closeEntry();
            if (result == Result::Ok)
                result = closed;
        }
        int stored = 0;
        if (result == Result::Ok)
            result = writer.storeFolder(root.get(), std::string(), &stored);
    }
    return closeWorkArchive(zip, file, archivePath, path, result, error);
}

struct WorkArchive::State {
    QString archivePath;
    std::string path;
    WorkArchiveFile file;
    zlib_filefunc64_def functions{};
    zipFile zip = nullptr;
    QString reason;
    Result result = Result::Ok;
    bool finished = false;
    std::unique_ptr<ArchiveWriter> writer;

    // Stores one entry, unless the archive has failed; a failed store ends it.
    template <typename Store> Result store(const QString& entryName, Compression compression, const Store& write)
    {
        if (result != Result::Ok || finished)
            return result == Result::Ok ? Result::WriteFailed : result;
        const std::string name = QFile::encodeName(entryName).toStdString();
        if (!ZipArchive::isSafeEntryName(QByteArray::fromStdString(name)))
            return fail(Result::RefusedEntry, &reason, QStringLiteral("a name cannot go into an archive"));
        writer->setLevel(levelOf(compression));
        struct stat now { };
        now.st_mtime = std::time(nullptr);
        result = write(name, now);
        return result;
    }
};

WorkArchive::WorkArchive(const QString& archivePath)
    : m_state(std::make_unique<State>())
{
    m_state->archivePath = archivePath;
    m_state->path = QFile::encodeName(archivePath).toStdString();
    if (archivePath.isEmpty()) {
        m_state->result = fail(Result::DestinationRefused, &m_state->reason, QStringLiteral("no archive given"));
        return;
    }
    m_state->zip = openWorkArchive(m_state->path, m_state->file, m_state->functions, &m_state->reason);
    if (!m_state->zip) {
        m_state->result = Result::WriteFailed;
        return;
    }
    m_state->writer = std::make_unique<ArchiveWriter>(m_state->zip, Z_DEFAULT_COMPRESSION, &m_state->reason);
}

WorkArchive::~WorkArchive()
{
    // An archive never finished is abandoned.
    if (!m_state->finished && m_state->result == Result::Ok)
        m_state->result = Result::WriteFailed;
    (void)finish();
}

Result WorkArchive::addFile(const QString& entryName, const QString& path, Compression compression)
{
    struct stat opened { };
    const Descriptor file = ArchiveWriter::openRegularFile(AT_FDCWD, QFile::encodeName(path).constData(), &opened);
    if (file.get() < 0)
        return Result::SourceUnreadable;
    return m_state->store(entryName, compression, [&](const std::string& name, const struct stat& now) {
        return m_state->writer->storeDescriptor(file.get(), name, now, static_cast<std::uint64_t>(opened.st_size));
    });
}

Result WorkArchive::addBytes(const QString& entryName, const QByteArray& bytes, Compression compression)
{
    return m_state->store(entryName, compression, [&](const std::string& name, const struct stat& now) {
        const Result opened = m_state->writer->openEntryAt(name, now, static_cast<std::uint64_t>(bytes.size()));
        if (opened != Result::Ok)
            return opened;
        const Result written =
            m_state->writer->writeBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        const Result closed = m_state->writer->closeEntry();
        return written != Result::Ok ? written : closed;
    });
}

Result WorkArchive::finish(QString* error)
{
    if (!m_state->finished) {
        m_state->finished = true;
        // Only a file this archive made is closed and, on failure, removed.
        if (m_state->file.handle.isOpen())
            m_state->result = closeWorkArchive(
                m_state->zip, m_state->file, m_state->archivePath, m_state->path, m_state->result, &m_state->reason);
        m_state->zip = nullptr;
    }
    if (error && m_state->result != Result::Ok)
        *error = m_state->reason;
    return m_state->result;
}

} // namespace ZipArchive
