#include "cloud-standin/StandInScripts.h"

#include "cloud/CloudCells.h"
#include "cloud/CloudJson.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

// Rows: each type, category and record row an account uploads is kept under its identity (a type's or category's
// UID, a record's id; a record sent with id 0 under its UID) and stamped with the service's clock, deletions
// included, so that any installation asking for the rows after its last stamp gets every change since. A record
// deleted or sent without an attachment loses the attachment the service kept for it.
namespace StandInScripts {

namespace {

constexpr qsizetype kTypeCells = 16;
constexpr qsizetype kCategoryCells = 4;
constexpr qsizetype kRecordCells = 20;
constexpr qsizetype kRecordFavouriteCell = 19;
constexpr qsizetype kRecordHasAttachmentCell = 15;
constexpr qsizetype kRecordDeletedCell = 18;

QString rowText(const QJsonArray& row)
{
    return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
}

// The uploaded body as the server read it (its JSON as variants): a member that is not of the kind asked reads as
// empty, as a parsed JSON value's does.
QVariantMap mapOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList listOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QString textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QVariantList rowsOf(const QVariantMap& body, const char* member, const char* list = "data")
{
    return listOf(mapOf(body.value(QLatin1String(member))).value(QLatin1String(list)));
}

bool allText(const QVariantList& row)
{
    for (const QVariant& cell : row) {
        if (cell.typeId() != QMetaType::QString)
            return false;
    }
    return true;
}

// A row of texts as compact JSON, written straight from the cells.
QString rowText(const QVariantList& row)
{
    return QString::fromUtf8(CloudJson::write(QVariant(row)));
}

QJsonArray rowOf(const QVariant& text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).array();
}

// The rows one upload keeps, stored together once they are all read.
class KeptRows {
public:
    KeptRows(const QString& email, qint64 stamp)
        : m_email(email)
        , m_stamp(stamp)
    {
    }
    void keep(const QString& kind, const QString& identity, const QVariantList& row, const QVariantList& fields = {})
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

// Kept rows gathered for an answer as they are kept: each is the compact JSON of its row, which parsing and
// writing again would only reproduce. A kept text that is not a JSON array is taken as the array it reads as. The
// texts are held as read and written once, into an answer made as large as it will be.
class KeptRowTexts {
public:
    void add(const QVariant& kept)
    {
        // Read as the stored bytes (see getSyncDiff), or as text.
        QByteArray text = kept.typeId() == QMetaType::QByteArray ? kept.toByteArray() : kept.toString().toUtf8();
        if (!text.startsWith('[') || !text.endsWith(']'))
            text = QJsonDocument(rowOf(kept)).toJson(QJsonDocument::Compact);
        m_length += text.size();
        m_texts.append(std::move(text));
    }
    // The bytes of the list: the brackets, the texts and a comma between each two.
    qsizetype length() const { return 2 + m_length + std::max<qsizetype>(m_texts.size() - 1, 0); }
    void writeTo(QByteArray& out) const
    {
        out += '[';
        for (qsizetype i = 0; i < m_texts.size(); ++i) {
            if (i > 0)
                out += ',';
            out += m_texts[i];
        }
        out += ']';
    }

private:
    QList<QByteArray> m_texts;
    qsizetype m_length = 0;
};

// Literal texts and kept lists, in order, written into one block of their joint length.
class AnswerText {
public:
    AnswerText(std::initializer_list<std::variant<QByteArray, const KeptRowTexts*>> pieces)
        : m_pieces(pieces)
    {
    }
    QByteArray write() const
    {
        qsizetype length = 0;
        for (const auto& piece : m_pieces)
            length += piece.index() == 0 ? std::get<0>(piece).size() : std::get<1>(piece)->length();
        QByteArray out;
        out.reserve(length);
        for (const auto& piece : m_pieces) {
            if (piece.index() == 0)
                out += std::get<0>(piece);
            else
                std::get<1>(piece)->writeTo(out);
        }
        return out;
    }

private:
    QList<std::variant<QByteArray, const KeptRowTexts*>> m_pieces;
};

// The positions of rows selected as (stamp, kind, identity as a number, identity, ...) in the order the answer
// lists them: by stamp, kind, the identity's number, then the identity's text (as SQLite's ORDER BY of the same
// columns, texts compared byte by byte). Only these keys are sorted: a sort of the whole rows in SQLite copies
// every row's text, and past its cache it writes them to temporary files and merges them back.
QList<qsizetype> rowsInAnswerOrder(const QList<QVariantList>& rows)
{
    struct Key {
        qint64 stamp;
        QByteArray kind;
        qint64 number;
        QByteArray identity;
        qsizetype at;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantList& row = rows[i];
        keys.push_back({row[0].toLongLong(), row[1].toByteArray(), row[2].toLongLong(), row[3].toByteArray(), i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.stamp, a.kind, a.number, a.identity) < std::tie(b.stamp, b.kind, b.number, b.identity);
    });
    QList<qsizetype> order;
    order.reserve(rows.size());
    for (const Key& key : keys)
        order.append(key.at);
    return order;
}

} // namespace

Reply saveSyncDiff(Service& service, const Request& request)
{
    const QString email = service.accountOf(request);
    if (email.isEmpty())
        return Service::json({{"auth", int(CloudAuth::SessionExpired)}});
    // The rows as the server read them; each kept row is written back as JSON straight from its cells.
    if (request.json.typeId() != QMetaType::QVariantMap)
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
    const QVariantMap body = request.json.toMap();
    KeptRows kept(email, stamp);
    QJsonArray types;
    for (const QVariant& value : rowsOf(body, "types")) {
        const QVariantList row = listOf(value);
        const QString uid = CloudCells::readPlain(textOf(row.value(0)));
        const bool whole = row.size() >= kTypeCells && allText(row) && !uid.isEmpty();
        if (whole)
            kept.keep(QStringLiteral("type"), uid, row);
        types.append(QJsonArray{uid, whole ? status : 0});
    }
    QJsonArray categories;
    for (const QVariant& value : rowsOf(body, "categories")) {
        const QVariantList row = listOf(value);
        const QString uid = CloudCells::readPlain(textOf(row.value(0)));
        const bool whole = row.size() >= kCategoryCells && allText(row) && !uid.isEmpty();
        // Downloads carry the name first.
        if (whole)
            kept.keep(QStringLiteral("category"), uid, QVariantList{row.at(1), row.at(0), row.at(2), row.at(3)});
        categories.append(QJsonArray{uid, whole ? status : 0});
    }
    QJsonArray records;
    QList<qint64> withoutAttachment;
    const QVariantList fields = rowsOf(body, "records", "fieldArray");
    const QVariantList recordRows = rowsOf(body, "records");
    for (qsizetype i = 0; i < recordRows.size(); ++i) {
        const QVariantList row = listOf(recordRows.at(i));
        const qint64 id = CloudCells::readNumber(textOf(row.value(1)));
        const QString uid = CloudCells::readPlain(textOf(row.value(0)));
        const bool whole = row.size() >= kRecordCells && allText(row) && (id != 0 || !uid.isEmpty());
        if (whole) {
            kept.keep(QStringLiteral("record"), id != 0 ? QString::number(id) : QStringLiteral("uid:") + uid, row,
                listOf(fields.value(i)));
            if (id != 0
                && (CloudCells::readFlag(row.at(kRecordDeletedCell).toString())
                    || !CloudCells::readFlag(row.at(kRecordHasAttachmentCell).toString())))
                withoutAttachment.append(id);
        }
        records.append(QJsonArray{id, whole ? status : 0});
    }
    kept.store(service);
    for (const qint64 id : std::as_const(withoutAttachment))
        dropAttachment(service, email, id);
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
    // The row texts come as their stored UTF-8 bytes, which the answer carries as they are: read as text they would
    // be turned into UTF-16 and back for every row.
    const QList<QVariantList> rows = service.store().select(
        QStringLiteral("SELECT stamp, CAST(kind AS BLOB), CAST(identity AS INTEGER), CAST(identity AS BLOB), "
                       "CAST(row AS BLOB), CAST(fields AS BLOB) FROM rows WHERE email = ? AND stamp > ?"),
        {email, since});
    for (const qsizetype at : rowsInAnswerOrder(rows)) {
        const QVariantList& row = rows[at];
        const QByteArray kind = row[1].toByteArray();
        if (kind == "type") {
            types.add(row[4]);
        } else if (kind == "category") {
            categories.add(row[4]);
        } else {
            records.add(row[4]);
            fields.add(row[5]);
        }
    }
    // The answer's time is the service's time now, later than every row it holds, so the next pass asks from here
    // and every row stamped after this answer is newer. The members come in the order a JSON object writes them.
    return {200,
        AnswerText({"{\"auth\":1,\"categories\":{\"data\":", &categories, "},\"records\":{\"data\":", &records,
                       ",\"fieldArray\":", &fields, "},\"timeStamp\":\"", QByteArray::number(service.tick()),
                       "\",\"types\":{\"data\":", &types, "}}"})
            .write()};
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
