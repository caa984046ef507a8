#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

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
enum class Compression { Default, Fast };

// Zips the contents of `folder` (not the folder itself: its entries are the archive's top level) into
// `archivePath`, replacing a file there (missing parent folders are made). When error is given it receives the reason
// of a failure.
Result createZipFile(const QString& archivePath, const QString& folder, QString* error = nullptr,
    Compression compression = Compression::Default);

// A file entry whose bytes are handed over while the archive is written instead of being read from the folder, so a
// large file made for the archive alone need not be written out and read back. It takes its place among the folder's
// top-level entries by name (the folder must hold nothing of that name). `nextPiece` gives its bytes a piece at a
// time and an empty piece at its end, or nothing when its source failed, which fails the zip (SourceUnreadable). Its
// size is not known ahead, so it is stored without the 64-bit size fields: it must stay below 4 GiB less 64 MiB, or
// the zip fails (WriteFailed).
struct StreamedEntry {
    QString name;
    std::function<std::optional<QByteArray>()> nextPiece;
};

// The same as createZipFile with the streamed entry added; its pieces are asked for on the calling thread.
Result createZipFile(const QString& archivePath, const QString& folder, const StreamedEntry& streamed,
    QString* error = nullptr, Compression compression = Compression::Default);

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
