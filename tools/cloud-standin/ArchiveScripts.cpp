#include "cloud-standin/StandInScripts.h"

#include "cloud/CloudArchiveFiles.h"
#include "cloud/CloudArchives.h"
#include "cloud/CloudCells.h"
#include "cloud/CloudJson.h"
#include "model/ArchiveNameChecks.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

// Archives: each file an account's archives carry (a record's attachment, named by the record's id; a custom icon,
// named by its number) is kept apart with its definition row, the newest of each number, stamped with the service's
// clock. A download hands out one archive of every file stamped after the time it asks from (all of them for 0), and
// nothing (an empty answer) when none is. A record deleted, or sent without an attachment, loses its kept attachment
// (SyncRowScripts.cpp).
namespace StandInScripts {

namespace {

// The definition of an archive is a few hundred bytes per row.
constexpr qint64 kArchiveDefinitionBytes = CloudArchives::kMaxEntries * 4096;

struct ArchiveKind {
    QString name; // the "kind" of the kept files
    QStringList columns;
    qsizetype rowCells; // the fewest cells a definition row of the kind has
    ZipArchive::Limits limits;
};

const ArchiveKind& attachmentKind()
{
    static const ArchiveKind kind{
        QStringLiteral("attachments"), CloudArchives::kAttachmentColumns, 3, CloudArchives::attachmentDownloadLimits()};
    return kind;
}

const ArchiveKind& iconKind()
{
    static const ArchiveKind kind{
        QStringLiteral("icons"), CloudArchives::kIconColumns, 1, CloudArchives::iconDownloadLimits()};
    return kind;
}

// One file of an uploaded archive that its definition lists.
struct ArchiveFile {
    qint64 number = 0;
    QVariantList row;
    QByteArray bytes;
};

// The listed files of an uploaded archive, unpacked under the rule the client reads the service's archives with;
// none when it is not such an archive. A row whose file is missing, and a file no row lists, are left out.
std::optional<QList<ArchiveFile>> archiveFiles(const QByteArray& archive, const ArchiveKind& kind)
{
    QTemporaryDir work;
    const QString archivePath = work.filePath(QStringLiteral("upload.zip"));
    const QString folder = work.filePath(QStringLiteral("upload"));
    QFile file(archivePath);
    if (!work.isValid() || !file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.flush())
        return std::nullopt;
    file.close();
    if (!CloudArchiveFiles::unpackFresh(archivePath, folder, kind.limits))
        return std::nullopt;
    QList<ArchiveFile> files;
    for (const QVariant& row : CloudArchiveFiles::definitionRows(folder, kArchiveDefinitionBytes)) {
        const QVariantList cells = row.toList();
        if (row.typeId() != QMetaType::QVariantList || cells.size() < kind.rowCells)
            continue;
        const std::optional<quint32> number =
            ArchiveNameChecks::decimalEntryNumber(CloudCells::readPlain(cells[0].toString()));
        if (!number || *number == 0)
            continue;
        std::optional<QByteArray> bytes = CloudArchiveFiles::readRegularFile(
            QDir(folder).filePath(QString::number(*number)), kind.limits.maxEntryBytes);
        if (bytes)
            files.append({qint64(*number), cells, std::move(*bytes)});
    }
    return files;
}

// Keeps each listed file of the archive, replacing the kept one of its number; none when it is no archive.
std::optional<QList<qint64>> keepArchive(
    Service& service, const QString& email, const QByteArray& archive, const ArchiveKind& kind)
{
    const std::optional<QList<ArchiveFile>> files = archiveFiles(archive, kind);
    if (!files)
        return std::nullopt;
    const qint64 stamp = service.tick();
    QList<QVariantList> kept;
    QList<qint64> numbers;
    for (const ArchiveFile& file : *files) {
        kept.append({email, kind.name, file.number, stamp, QString::fromUtf8(CloudJson::write(QVariant(file.row))),
            file.bytes});
        numbers.append(file.number);
    }
    service.store().runEach(QStringLiteral("INSERT OR REPLACE INTO archive_files (email, kind, number, stamp, row, "
                                           "bytes) VALUES (?, ?, ?, ?, ?, ?)"),
        kept);
    return numbers;
}

// The answer of an icon upload: each icon kept, accepted ({"icon": [[number, 1], ...]}).
QByteArray acceptedIcons(const QList<qint64>& numbers)
{
    QJsonArray accepted;
    for (const qint64 number : numbers)
        accepted.append(QJsonArray{number, 1});
    return QJsonDocument(QJsonObject{{"icon", accepted}}).toJson(QJsonDocument::Compact);
}

Reply saveArchive(Service& service, const Request& request, const ArchiveKind& kind)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    const std::optional<QList<qint64>> kept =
        request.body.startsWith("PK") ? keepArchive(service, email, request.body, kind) : std::nullopt;
    if (!kept)
        return Service::json({{"status", "0"}, {"strErrorMsg", "Not a zip archive"}});
    return {200, kind.name == iconKind().name ? acceptedIcons(*kept) : QByteArray(R"({"status":"saved"})")};
}

Reply archive(Service& service, const Request& request, const ArchiveKind& kind)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    const qint64 since = Service::queryValue(request, QStringLiteral("lastUpdatedTimestamp")).toLongLong();
    const QList<QVariantList> kept = service.store().select(
        QStringLiteral("SELECT number, row, bytes FROM archive_files WHERE email = ? AND kind = ? AND stamp > ? "
                       "ORDER BY number"),
        {email, kind.name, since});
    if (kept.isEmpty())
        return {200, QByteArray()};
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("archive"));
    const QString archivePath = work.filePath(QStringLiteral("archive.zip"));
    if (!work.isValid() || !QDir().mkpath(folder))
        return {500, R"({"error":"no room for the archive"})"};
    QVariantList rows;
    for (const QVariantList& file : kept) {
        QFile out(QDir(folder).filePath(QString::number(file[0].toLongLong())));
        const QByteArray bytes = file[2].toByteArray();
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {500, R"({"error":"no room for the archive"})"};
        rows.append(QVariant(CloudJson::read(file[1].toString().toUtf8()).toList()));
    }
    QFile made(archivePath);
    if (!CloudArchiveFiles::zipWithDefinition(folder, archivePath, kind.columns, rows)
        || !made.open(QIODevice::ReadOnly))
        return {500, R"({"error":"the archive could not be made"})"};
    Reply reply{200, made.readAll()};
    reply.contentType = "application/zip";
    return reply;
}

} // namespace

Reply getAttachment(Service& service, const Request& request)
{
    return archive(service, request, attachmentKind());
}

Reply saveAttachment(Service& service, const Request& request)
{
    return saveArchive(service, request, attachmentKind());
}

Reply getCustomIcon(Service& service, const Request& request)
{
    return archive(service, request, iconKind());
}

Reply saveCustomIcon(Service& service, const Request& request)
{
    return saveArchive(service, request, iconKind());
}

void dropAttachment(Service& service, const QString& email, qint64 recordID)
{
    service.store().run(QStringLiteral("DELETE FROM archive_files WHERE email = ? AND kind = ? AND number = ?"),
        {email, attachmentKind().name, recordID});
}

} // namespace StandInScripts
