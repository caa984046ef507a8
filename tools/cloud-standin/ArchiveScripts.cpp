#include "cloud-standin/StandInScripts.h"

// Archives: the last attachment archive and the last custom icon archive each account uploaded, handed to any
// installation of the account that asks.
namespace StandInScripts {

namespace {

Reply saveArchive(Service& service, const Request& request, const QString& kind, const QByteArray& answer)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", kAuthNoSession}});
    if (request.body.isEmpty() || !request.body.startsWith("PK"))
        return Service::json({{"status", "0"}, {"strErrorMsg", "Not a zip archive"}});
    service.store().run(
        QStringLiteral("INSERT OR REPLACE INTO archives (email, kind, bytes, stamp) VALUES (?, ?, ?, ?)"),
        {email, kind, request.body, service.tick()});
    return {200, answer};
}

Reply archive(Service& service, const Request& request, const QString& kind)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", kAuthNoSession}});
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
    return saveArchive(service, request, QStringLiteral("attachments"), R"({"status":"saved"})");
}

Reply getCustomIcon(Service& service, const Request& request)
{
    return archive(service, request, QStringLiteral("icons"));
}

Reply saveCustomIcon(Service& service, const Request& request)
{
    return saveArchive(service, request, QStringLiteral("icons"), R"({"icon":[]})");
}

} // namespace StandInScripts
