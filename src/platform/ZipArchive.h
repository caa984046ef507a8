#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

// Zip archives of whole folders, the form exports, exchange archives and cloud transfers travel in.
//
// Zipping stores the regular files and folders under a folder (never anything through a link) under relative
// names joined with "/"; a folder with nothing stored in it becomes one empty ".DS_Store" entry inside it. The
// archive is written to a temporary file beside its path and renamed into place, so a failed zip leaves an
// existing file there as it was.
//
// Unpacking treats the archive as outside input: it goes into a folder the call makes (mode 0700; it must not exist
// yet), and any refused entry, damaged data or broken limit fails the whole unpack, removes that folder and writes
// nothing outside it.
namespace ZipArchive {

// What an operation ended with; only Ok is success.
enum class Result {
    Ok = 0,
    // Zipping: the folder to zip is missing, or an entry of it could not be read.
    SourceUnreadable,
    // Zipping: the archive could not be written or moved into place; unpacking: a file or folder could not be made.
    WriteFailed,
    // Unpacking: the folder to unpack into exists already or cannot be made; zipping: the archive would lie inside
    // the folder it holds.
    DestinationRefused,
    // Unpacking: the archive is missing, truncated or not a zip archive at all.
    NotAnArchive,
    // Unpacking: an entry's name or kind is refused (see isSafeEntryName; links, enciphered entries, unknown
    // compression methods, an entry that clashes with an earlier one); zipping: a name in the folder would be refused
    // by the unpack.
    RefusedEntry,
    // Unpacking: an entry's data is damaged (check value or length differs from its header, broken compressed data).
    DamagedEntry,
    // Unpacking: a limit was reached (counted on the bytes actually inflated, not on what headers claim).
    TooManyEntries,
    EntryTooLarge,
    TotalTooLarge,
};

// Plain English for logs and for the person; never holds an entry's contents. The limits' texts name the default
// limits.
QString describe(Result result);
// The sentence an import shows when the archive it was given does not unpack.
QString importRefusal(Result result);

// What an archive made by an export can hold unpacked: its data file (at most 512 MiB) with room for attachments
// and icons. Archives come from outside, and a small one can inflate a thousandfold.
inline constexpr qint64 kExportArchiveBytes = qint64(600) << 20;

// Bounds of one unpack.
struct Limits {
    qint64 maxEntries = 100000;
    qint64 maxEntryBytes = kExportArchiveBytes;
    qint64 maxTotalBytes = kExportArchiveBytes;
    // A rule of the caller's on top of isSafeEntryName, given each entry's name as the archive stores it (a folder
    // entry with its final "/"); an entry it refuses refuses the whole archive. Empty: every safe name.
    std::function<bool(const QByteArray& rawName)> acceptName;
};

// The name of the placeholder entry an empty folder is stored as.
inline constexpr char kEmptyFolderPlaceholder[] = ".DS_Store";

// How hard zipping works: zlib's default level, or its fastest, which gives an archive of enciphered text (few
// repeats to find) a few percent larger in well under half the time.
// None: deflate's stored blocks, for bytes that do not compress (enciphered ones), which trying to compress would
// only spend time on.
enum class Compression { Default, Fast, None };

// Zips the contents of `folder` (not the folder itself: its entries are the archive's top level) into
// `archivePath`, replacing a file there (missing parent folders are made). When error is given it receives the reason
// of a failure.
Result createZipFile(const QString& archivePath, const QString& folder, QString* error = nullptr,
    Compression compression = Compression::Default);

// Zips one file while its bytes are made: `produce` hands them to the writer it is given, piece by piece in order,
// and each piece is compressed on a thread of its own while the next is made. The writer copies the piece (the
// caller may wipe or reuse it at once) and answers false once the archive has failed, when producing should stop.
// That file is stored first, under `entryName`, then the contents of `folder` as createZipFile stores them, read
// once `produce` has returned (it may fill the folder). For a private work folder that is removed after use: the
// archive is a new file (refused when the name exists) written through the file layer, whose fault seam reaches
// each write, neither flushed nor renamed into place, and removed on any failure, `produce` answering false
// (SourceUnreadable) included.
using PieceWriter = std::function<bool(std::string_view piece)>;
Result createWorkZipFileAsMade(const QString& archivePath, const QString& entryName,
    const std::function<bool(const PieceWriter& write)>& produce, const QString& folder, Compression compression,
    QString* error = nullptr);

// A work archive written entry by entry, for a private work folder that is removed after use: written as
// createWorkZipFileAsMade writes its archive (a new file, refused when the name exists, through the file layer whose
// fault seam reaches each write, neither flushed nor renamed into place). The entries are dated now and stored in
// the order they are added. Unless finish() answers Ok, the archive is removed when the object ends.
class WorkArchive {
public:
    explicit WorkArchive(const QString& archivePath);
    ~WorkArchive();
    WorkArchive(const WorkArchive&) = delete;
    WorkArchive& operator=(const WorkArchive&) = delete;

    // Stores the regular file at `path` (never through a link) under the entry name. A file that cannot be opened or
    // is not a regular file answers SourceUnreadable and stores nothing, and the archive goes on; any other failure
    // ends it (finish() answers that failure).
    Result addFile(const QString& entryName, const QString& path, Compression compression);
    Result addBytes(const QString& entryName, const QByteArray& bytes, Compression compression);
    // Ends the archive: Ok, or the first failure that ended it. When error is given it receives the reason.
    Result finish(QString* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Unpacks the archive into `folder`, which the call makes (missing parent folders too); it must not exist. On any
// failure the folder is removed again.
Result unzipIntoNewFolder(
    const QString& archivePath, const QString& folder, const Limits& limits = {}, QString* error = nullptr);

// Whether an entry name, as the archive stores it, may be unpacked: refuses an empty name, an absolute one, a
// backslash, a drive prefix ("C:"), a control character (NUL included), an empty, "." or ".." component, a component
// starting with ":" (Qt's resource prefix), and a name longer than 4,096 bytes (the system's path limit). A final
// "/" marks a folder entry and is allowed. Names not valid as UTF-8 are read as Mac OS Roman. Zipping refuses a
// file or folder whose name this refuses, so an archive of ours always unpacks.
bool isSafeEntryName(const QByteArray& rawName);

// Test seam: while installed, a zip whose archive path the predicate accepts fails just before the temporary file
// would be moved into place (tests run as root, so permissions cannot make a write fail). Empty removes it.
using FaultInjector = std::function<bool(const QString& archivePath)>;
void setFaultInjectorForTesting(FaultInjector injector);

} // namespace ZipArchive
