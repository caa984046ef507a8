#include "cloud-standin/StandInScripts.h"

#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Archives: the last attachment archive and the last custom icon archive each account uploaded, handed to any
// installation of the account that asks.
namespace StandInScripts {

namespace {

// The icon upload's answer: every icon of the archive (a file named by its number) accepted,
// {"icon": [[number, 1], ...]}.
QByteArray acceptedIcons(const QByteArray& archive)
{
    QJsonArray accepted;
    QTemporaryDir work;
    const QString archivePath = work.filePath(QStringLiteral("icons.zip"));
    QFile file(archivePath);
    const QString unpacked = work.filePath(QStringLiteral("icons"));
    ZipArchive::Limits limits;
    limits.maxEntries = 10000;
    limits.maxTotalBytes = qint64(64) << 20;
    limits.maxEntryBytes = qint64(8) << 20;
    if (work.isValid() && file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size() && file.flush()
        && ZipArchive::unzipIntoNewFolder(archivePath, unpacked, limits) == ZipArchive::Result::Ok) {
        for (QString name : QDir(unpacked).entryList(QDir::Files, QDir::Name)) {
            if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
                name.chop(4);
            bool number = false;
            const qint64 id = name.toLongLong(&number);
            if (number && id > 0)
                accepted.append(QJsonArray{id, 1});
        }
    }
    return QJsonDocument(QJsonObject{{"icon", accepted}}).toJson(QJsonDocument::Compact);
}

Reply saveArchive(Service& service, const Request& request, const QString& kind)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    if (request.body.isEmpty() || !request.body.startsWith("PK"))
        return Service::json({{"status", "0"}, {"strErrorMsg", "Not a zip archive"}});
    service.store().run(
        QStringLiteral("INSERT OR REPLACE INTO archives (email, kind, bytes, stamp) VALUES (?, ?, ?, ?)"),
        {email, kind, request.body, service.tick()});
    return {200, kind == QLatin1String("icons") ? acceptedIcons(request.body) : QByteArray(R"({"status":"saved"})")};
}

Reply archive(Service& service, const Request& request, const QString& kind)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    Reply reply{200,
        service.store()
            .value(QStringLiteral("SELECT bytes FROM archives WHERE email = ? AND kind = ?"), {email, kind})
            .toByteArray()};
    reply.contentType = "application/zip";
    return reply;
}

} // namespace

Reply getAttachment(Service& service, const Request& request)
{
    return archive(service, request, QStringLiteral("attachments"));
}

Reply saveAttachment(Service& service, const Request& request)
{
    return saveArchive(service, request, QStringLiteral("attachments"));
}

Reply getCustomIcon(Service& service, const Request& request)
{
    return archive(service, request, QStringLiteral("icons"));
}

Reply saveCustomIcon(Service& service, const Request& request)
{
    return saveArchive(service, request, QStringLiteral("icons"));
}

} // namespace StandInScripts
