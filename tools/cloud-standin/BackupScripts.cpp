#include "cloud-standin/StandInScripts.h"

#include "cloud/CloudCells.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

// Backups and the dashboard: a backup is a snapshot of an account's rows (made as master on request, and before the
// first change of each day); restoring one puts its rows back with fresh stamps, so every installation downloads
// them. The dashboard's figures are counted from the rows kept now.
namespace StandInScripts {

namespace {

constexpr int kListedBackups = 5;

// The deletion flag's cell of a kept row (a category's in its download layout, name first).
qsizetype deleteCellOf(const QString& kind)
{
    if (kind == QLatin1String("category"))
        return 3;
    if (kind == QLatin1String("type"))
        return 15;
    return 18;
}

bool rowIsDeleted(const QString& kind, const QString& rowText)
{
    const QJsonArray row = QJsonDocument::fromJson(rowText.toUtf8()).array();
    const qsizetype cell = deleteCellOf(kind);
    return row.size() > cell && CloudCells::readFlag(row.at(cell).toString());
}

// The account named by the request's "userName" (as every backup script carries), or empty.
QString accountNamed(Service& service, const Request& request)
{
    const QString email = request.credential(QStringLiteral("userName"));
    return service.hasAccount(email) ? email : QString();
}

int liveRows(Service& service, const QString& email, const QString& kind)
{
    int count = 0;
    const QList<QVariantList> rows =
        service.store().select(QStringLiteral("SELECT row FROM rows WHERE email = ? AND kind = ?"), {email, kind});
    for (const QVariantList& row : rows) {
        if (!rowIsDeleted(kind, row[0].toString()))
            ++count;
    }
    return count;
}

QJsonObject backupListOf(Service& service, const QString& email)
{
    QJsonObject list;
    const QList<QVariantList> rows = service.store().select(
        QStringLiteral("SELECT fid, locked, records, time FROM backups WHERE email = ? ORDER BY number DESC"), {email});
    int index = 0;
    for (const QVariantList& row : rows) {
        if (row[1].toInt() != 0 && !list.contains(QStringLiteral("lockedFileId")))
            list.insert(QStringLiteral("lockedFileId"), row[0].toString());
        if (index < kListedBackups) {
            list.insert(QString::number(index++),
                QJsonObject{{"fid", row[0].toString()}, {"recs", row[2].toString()}, {"ts", row[3].toString()}});
        }
    }
    return {{"intStatus", 1}, {"bkupList", list}};
}

// {number, content} of the account's backup the request names.
std::optional<QVariantList> backupOf(Service& service, const QString& email, const Request& request)
{
    const QList<QVariantList> rows =
        service.store().select(QStringLiteral("SELECT number, content FROM backups WHERE email = ? AND fid = ?"),
            {email, Service::plainField(request, QStringLiteral("fileId"))});
    if (email.isEmpty() || rows.isEmpty())
        return std::nullopt;
    return rows.front();
}

Reply failed()
{
    return Service::json({{"intStatus", 0}});
}

} // namespace

QString makeBackup(Service& service, const QString& email, bool locked)
{
    QJsonArray rows;
    const QList<QVariantList> kept = service.store().select(
        QStringLiteral("SELECT kind, identity, row, fields FROM rows WHERE email = ? ORDER BY kind, identity"),
        {email});
    for (const QVariantList& row : kept)
        rows.append(QJsonArray{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()});
    const qint64 number =
        service.store().value(QStringLiteral("SELECT coalesce(max(number), 0) + 1 FROM backups")).toLongLong();
    const QString fid = QStringLiteral("B%1").arg(number);
    service.store().run(QStringLiteral("INSERT INTO backups (number, email, fid, locked, records, time, content)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {number, email, fid, locked ? 1 : 0, liveRows(service, email, QStringLiteral("record")),
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd H:m:s")),
            QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
    return fid;
}

Reply dashboardRecords(Service& service, const Request& request)
{
    const QString email = accountNamed(service, request);
    const QString from = Service::plainField(request, QStringLiteral("dateFrom"));
    const QString to = Service::plainField(request, QStringLiteral("dateTo"));
    QDate fromMonth = QDate::fromString(from, QStringLiteral("yyyy-MM"));
    QDate toMonth = QDate::fromString(to, QStringLiteral("yyyy-MM"));
    if (email.isEmpty() || !fromMonth.isValid() || !toMonth.isValid())
        return failed();
    // The client names the current month first and the month a year before second: the range is the two, either way.
    if (toMonth < fromMonth)
        std::swap(fromMonth, toMonth);
    // Records changed in each month of the range, by their last stamp.
    QJsonObject history;
    for (QDate month = fromMonth; month <= toMonth && history.size() < 240; month = month.addMonths(1))
        history.insert(month.toString(QStringLiteral("yyyy-MM")), 0);
    const QList<QVariantList> rows = service.store().select(
        QStringLiteral("SELECT stamp, row FROM rows WHERE email = ? AND kind = 'record'"), {email});
    for (const QVariantList& row : rows) {
        if (rowIsDeleted(QStringLiteral("record"), row[1].toString()))
            continue;
        const QString month =
            QDateTime::fromSecsSinceEpoch(row[0].toLongLong(), Qt::UTC).toString(QStringLiteral("yyyy-MM"));
        if (history.contains(month))
            history.insert(month, history.value(month).toInt() + 1);
    }
    return Service::json({{"intStatus", 1}, {"h", history}, {"c", liveRows(service, email, QStringLiteral("category"))},
        {"t", liveRows(service, email, QStringLiteral("type"))},
        {"r", liveRows(service, email, QStringLiteral("record"))}});
}

Reply backupList(Service& service, const Request& request)
{
    const QString email = accountNamed(service, request);
    return email.isEmpty() ? failed() : Service::json(backupListOf(service, email));
}

Reply backupRecords(Service& service, const Request& request)
{
    const QString email = accountNamed(service, request);
    if (email.isEmpty() || Service::plainField(request, QStringLiteral("lock")) != QLatin1String("1"))
        return failed();
    service.store().run(QStringLiteral("UPDATE backups SET locked = 0 WHERE email = ?"), {email});
    makeBackup(service, email, true);
    return Service::json(backupListOf(service, email));
}

Reply backupLock(Service& service, const Request& request)
{
    const QString email = accountNamed(service, request);
    const std::optional<QVariantList> backup = backupOf(service, email, request);
    const QString lock = Service::plainField(request, QStringLiteral("lock"));
    if (!backup || (lock != QLatin1String("0") && lock != QLatin1String("1")))
        return failed();
    service.store().run(
        QStringLiteral("UPDATE backups SET locked = ? WHERE number = ?"), {lock.toInt(), backup->at(0)});
    return Service::json({{"intStatus", 1}});
}

Reply backupDownload(Service& service, const Request& request)
{
    const QString email = accountNamed(service, request);
    const std::optional<QVariantList> backup = backupOf(service, email, request);
    if (!backup || !service.passwordMatches(email, request.credential(QStringLiteral("pwd")))
        || request.credential(QStringLiteral("pwdQrf")).isEmpty())
        return failed();
    // The stand-in keeps the rows as they came, enciphered under the account's own key: the file handed out is that
    // snapshot, not an export file.
    return Service::json({{"intStatus", 1}, {"qrf", QString::fromLatin1(backup->at(1).toString().toUtf8().toBase64())},
        {"qrfver", "2"}});
}

Reply backupRestore(Service& service, const Request& request)
{
    const QString email = accountNamed(service, request);
    const std::optional<QVariantList> backup = backupOf(service, email, request);
    if (!backup)
        return failed();
    const QJsonArray rows = QJsonDocument::fromJson(backup->at(1).toString().toUtf8()).array();
    const qint64 stamp = service.tick();
    // Rows made after the backup are kept as deleted, so that installations holding them let them go.
    const QList<QVariantList> current =
        service.store().select(QStringLiteral("SELECT kind, identity, row FROM rows WHERE email = ?"), {email});
    for (const QVariantList& kept : current) {
        QJsonArray row = QJsonDocument::fromJson(kept[2].toString().toUtf8()).array();
        const qsizetype cell = deleteCellOf(kept[0].toString());
        if (row.size() <= cell)
            continue;
        row[cell] = CloudCells::flag(true);
        service.store().run(
            QStringLiteral("UPDATE rows SET row = ?, stamp = ? WHERE email = ? AND kind = ? AND identity = ?"),
            {QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)), stamp, email, kept[0], kept[1]});
    }
    for (const QJsonValue& value : rows) {
        const QJsonArray row = value.toArray();
        service.store().run(QStringLiteral("INSERT OR REPLACE INTO rows (email, kind, identity, stamp, row, fields)"
                                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {email, row.at(0).toString(), row.at(1).toString(), stamp, row.at(2).toString(), row.at(3).toString()});
    }
    return Service::json({{"intStatus", 1}});
}

} // namespace StandInScripts
