#pragma once

#include "cloud/CloudCells.h"
#include "facade/StoredItemKeys.h"
#include "support/GuiFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <initializer_list>
#include <optional>

// The rows of the service's synchronisation answers, as "getSyncDiff.php" sends them (every value a Base64 cell,
// secrets under the master password of CloudArchiveFixture), for the download tests to vary one value at a time.
namespace syncrows {

inline const QString kDownloadPassword = QStringLiteral("Archive pass 1");
inline const QString kDownloadRecordUID = QStringLiteral("00000000000A0001");

inline QJsonArray downloadSecrets(const QStringList& texts, const QString& password = kDownloadPassword)
{
    QJsonArray cells;
    for (const QString& text : texts)
        cells.append(CloudCells::enciphered(text, password));
    return cells;
}

// The rows as the service sends them; every value a Base64 text.
inline QJsonArray categoryRow(const QString& name, const QString& uid, double time = 100, bool deleted = false)
{
    return {CloudCells::enciphered(name, kDownloadPassword), CloudCells::plain(uid), CloudCells::timeStamp(time),
        CloudCells::flag(deleted)};
}

inline QJsonArray typeRow(
    const QString& uid, const QString& name, const QString& mask = QStringLiteral("0"), bool deleted = false)
{
    QJsonArray row{CloudCells::plain(uid), CloudCells::enciphered(name, kDownloadPassword), CloudCells::number(7),
        CloudCells::plain(mask)};
    for (const QJsonValue& cell : downloadSecrets({"Name", "Number", "Label 3", "", "", "", "", "", "", "Date Mod"}))
        row.append(cell);
    row.append(CloudCells::timeStamp(100));
    row.append(CloudCells::flag(deleted));
    return row;
}

struct RecordRowValues {
    quint32 id = 901;
    QString title = QStringLiteral("Downloaded");
    double time = 200;
    bool deleted = false;
    QString typeUID = GuiFixture::kWebLoginsUID;
    QString ownLabels = QStringLiteral("0");
    // The favourite column; none: a row of 19 values.
    std::optional<QString> favourite = QStringLiteral("0");
};

inline QJsonArray recordRow(const RecordRowValues& v = {})
{
    QJsonArray row{CloudCells::plain(kDownloadRecordUID), CloudCells::number(v.id),
        CloudCells::plain(GuiFixture::kBusinessUID), CloudCells::plain(v.typeUID)};
    for (const QJsonValue& cell : downloadSecrets({v.title, "user", "secret", "", "", "", "", "", "", ""}))
        row.append(cell);
    row.append(CloudCells::enciphered(QStringLiteral("notes"), kDownloadPassword));
    row.append(CloudCells::flag(false));
    row.append(CloudCells::plain(v.ownLabels));
    row.append(CloudCells::timeStamp(v.time));
    row.append(CloudCells::flag(v.deleted));
    if (v.favourite)
        row.append(CloudCells::plain(*v.favourite));
    return row;
}

inline QJsonArray fieldRow(const QString& icon, const QString& mask, int labels = kFieldCount)
{
    QJsonArray row{CloudCells::plain(icon), CloudCells::plain(mask)};
    for (int i = 0; i < labels; ++i)
        row.append(CloudCells::enciphered(QStringLiteral("Own %1").arg(i + 1), kDownloadPassword));
    return row;
}

inline QJsonArray rowsOf(std::initializer_list<QJsonArray> rows)
{
    QJsonArray all;
    for (const QJsonArray& row : rows)
        all.append(row);
    return all;
}

inline QJsonObject download(
    const QJsonArray& types, const QJsonArray& categories, const QJsonArray& records, const QJsonArray& fields)
{
    return {{"types", QJsonObject{{"data", types}}}, {"categories", QJsonObject{{"data", categories}}},
        {"records", QJsonObject{{"data", records}, {"fieldArray", fields}}}};
}

} // namespace syncrows
