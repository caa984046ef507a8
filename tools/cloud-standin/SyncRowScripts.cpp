#include "cloud-standin/StandInScripts.h"

#include "cloud/CloudCells.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

// Rows: each type, category and record row an account uploads is kept under its identity (a type's or category's
// UID, a record's id; a record sent with id 0 under its UID) and stamped with the service's clock, deletions
// included, so that any installation asking for the rows after its last stamp gets every change since.
namespace StandInScripts {

namespace {

constexpr qsizetype kTypeCells = 16;
constexpr qsizetype kCategoryCells = 4;
constexpr qsizetype kRecordCells = 20;
constexpr qsizetype kRecordFavouriteCell = 19;

QJsonArray rowsOf(const QJsonObject& body, const char* member, const char* list = "data")
{
    return body.value(QLatin1String(member)).toObject().value(QLatin1String(list)).toArray();
}

QString rowText(const QJsonArray& row)
{
    return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
}

QJsonArray rowOf(const QVariant& text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).array();
}

bool allText(const QJsonArray& row)
{
    for (const QJsonValue& cell : row) {
        if (!cell.isString())
            return false;
    }
    return true;
}

// The rows one upload keeps, stored together once they are all read.
class KeptRows {
public:
    KeptRows(const QString& email, qint64 stamp)
        : m_email(email)
        , m_stamp(stamp)
    {
    }
    void keep(const QString& kind, const QString& identity, const QJsonArray& row, const QJsonArray& fields = {})
    {
        m_rows.append({m_email, kind, identity, m_stamp, rowText(row), rowText(fields)});
    }
    void store(Service& service) const
    {
        service.store().runEach(QStringLiteral("INSERT OR REPLACE INTO rows (email, kind, identity, stamp, row, fields)"
                                               " VALUES (?, ?, ?, ?, ?, ?)"),
            m_rows);
    }

private:
    const QString m_email;
    const qint64 m_stamp;
    QList<QVariantList> m_rows;
};

// Kept rows written into an answer as they are kept: each is the compact JSON of its row, which parsing and
// writing again would only reproduce. A kept text that is not a JSON array is written as the array it reads as.
class KeptRowTexts {
public:
    void add(const QVariant& kept)
    {
        const QByteArray text = kept.toString().toUtf8();
        m_list += m_list.isEmpty() ? '[' : ',';
        if (text.startsWith('[') && text.endsWith(']'))
            m_list += text;
        else
            m_list += QJsonDocument(rowOf(kept)).toJson(QJsonDocument::Compact);
    }
    QByteArray list()
    {
        if (m_list.isEmpty())
            return QByteArrayLiteral("[]");
        m_list += ']';
        return std::move(m_list);
    }

private:
    QByteArray m_list;
};

} // namespace

Reply saveSyncDiff(Service& service, const Request& request)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    // The rows read once from the body's bytes: the request's variant turned back into JSON would copy every cell.
    const QJsonDocument sent = QJsonDocument::fromJson(request.body);
    if (!sent.isObject())
        return Service::json({{"auth", 0}});
    // The first change of a day keeps the day's rows as a backup, as the service's daily backups do.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (service.store()
                .value(QStringLiteral("SELECT count(*) FROM backups WHERE email = ? AND time LIKE ?"),
                    {email, today + QLatin1Char('%')})
                .toInt()
            == 0
        && service.store().value(QStringLiteral("SELECT count(*) FROM rows WHERE email = ?"), {email}).toInt() > 0)
        makeBackup(service, email, false);

    const qint64 stamp = service.tick();
    const int status = service.options().uploadStatus;
    const QJsonObject body = sent.object();
    KeptRows kept(email, stamp);
    QJsonArray types;
    for (const QJsonValue& value : rowsOf(body, "types")) {
        const QJsonArray row = value.toArray();
        const QString uid = CloudCells::readPlain(row.at(0).toString());
        const bool whole = row.size() >= kTypeCells && allText(row) && !uid.isEmpty();
        if (whole)
            kept.keep(QStringLiteral("type"), uid, row);
        types.append(QJsonArray{uid, whole ? status : 0});
    }
    QJsonArray categories;
    for (const QJsonValue& value : rowsOf(body, "categories")) {
        const QJsonArray row = value.toArray();
        const QString uid = CloudCells::readPlain(row.at(0).toString());
        const bool whole = row.size() >= kCategoryCells && allText(row) && !uid.isEmpty();
        // Downloads carry the name first.
        if (whole)
            kept.keep(QStringLiteral("category"), uid, QJsonArray{row.at(1), row.at(0), row.at(2), row.at(3)});
        categories.append(QJsonArray{uid, whole ? status : 0});
    }
    QJsonArray records;
    const QJsonArray fields = rowsOf(body, "records", "fieldArray");
    const QJsonArray recordRows = rowsOf(body, "records");
    for (qsizetype i = 0; i < recordRows.size(); ++i) {
        const QJsonArray row = recordRows.at(i).toArray();
        const qint64 id = CloudCells::readNumber(row.at(1).toString());
        const QString uid = CloudCells::readPlain(row.at(0).toString());
        const bool whole = row.size() >= kRecordCells && allText(row) && (id != 0 || !uid.isEmpty());
        if (whole) {
            kept.keep(QStringLiteral("record"), id != 0 ? QString::number(id) : QStringLiteral("uid:") + uid, row,
                fields.at(i).toArray());
        }
        records.append(QJsonArray{id, whole ? status : 0});
    }
    kept.store(service);
    return Service::json({{"types", types}, {"categories", categories}, {"records", records}});
}

Reply getSyncDiff(Service& service, const Request& request)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    const qint64 since = Service::queryValue(request, QStringLiteral("lastUpdatedTimestamp")).toLongLong();
    KeptRowTexts types;
    KeptRowTexts categories;
    KeptRowTexts records;
    KeptRowTexts fields;
    const QList<QVariantList> rows =
        service.store().select(QStringLiteral("SELECT kind, row, fields FROM rows WHERE email = ? AND stamp > ? ORDER "
                                              "BY stamp, kind, CAST(identity AS INTEGER), identity"),
            {email, since});
    for (const QVariantList& row : rows) {
        const QString kind = row[0].toString();
        if (kind == QLatin1String("type")) {
            types.add(row[1]);
        } else if (kind == QLatin1String("category")) {
            categories.add(row[1]);
        } else {
            records.add(row[1]);
            fields.add(row[2]);
        }
    }
    // The answer's time is the service's time now, later than every row it holds, so the next pass asks from here
    // and every row stamped after this answer is newer. The members come in the order a JSON object writes them.
    const QByteArray pieces[] = {"{\"auth\":1,\"categories\":{\"data\":", categories.list(),
        "},\"records\":{\"data\":", records.list(), ",\"fieldArray\":", fields.list(), "},\"timeStamp\":\"",
        QByteArray::number(service.tick()), "\",\"types\":{\"data\":", types.list(), "}}"};
    qsizetype length = 0;
    for (const QByteArray& piece : pieces)
        length += piece.size();
    QByteArray body;
    body.reserve(length);
    for (const QByteArray& piece : pieces)
        body += piece;
    return {200, std::move(body)};
}

Reply saveFavouriteRecord(Service& service, const Request& request)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    bool valid = false;
    const qint64 id = Service::plainField(request, QStringLiteral("recordId")).toLongLong(&valid);
    const QString favourite = Service::plainField(request, QStringLiteral("favourite"));
    const QVariant kept = service.store().value(
        QStringLiteral("SELECT row FROM rows WHERE email = ? AND kind = 'record' AND identity = ?"),
        {email, QString::number(id)});
    if (!valid || !kept.isValid() || (favourite != QLatin1String("0") && favourite != QLatin1String("1")))
        return Service::json({{"auth", 1}, {"save", "0"}});
    QJsonArray row = rowOf(kept);
    if (row.size() > kRecordFavouriteCell)
        row[kRecordFavouriteCell] = CloudCells::plain(favourite);
    service.store().run(
        QStringLiteral("UPDATE rows SET row = ?, stamp = ? WHERE email = ? AND kind = 'record' AND identity = ?"),
        {rowText(row), service.tick(), email, QString::number(id)});
    return Service::json({{"auth", 1}, {"save", "1"}});
}

Reply getRecordIds(Service& service, const Request& request)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    QJsonArray pairs;
    const QList<QVariantList> rows = service.store().select(
        QStringLiteral(
            "SELECT identity, row FROM rows WHERE email = ? AND kind = 'record' ORDER BY CAST(identity AS INTEGER)"),
        {email});
    for (const QVariantList& row : rows) {
        const QString identity = row[0].toString();
        if (identity.startsWith(QLatin1String("uid:")))
            continue;
        pairs.append(QJsonArray{rowOf(row[1]).at(0), CloudCells::plain(identity)});
    }
    return Service::json({{"records", QJsonObject{{"data", pairs}}}});
}

} // namespace StandInScripts
