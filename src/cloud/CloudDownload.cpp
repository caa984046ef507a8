#include "cloud/CloudDownload.h"

#include "cloud/CloudCells.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"

#include <QHash>

#include <limits>
#include <utility>

namespace {

constexpr qsizetype kDownloadTypeValues = 16;
constexpr qsizetype kDownloadCategoryValues = 4;
constexpr qsizetype kDownloadRecordValues = 19;
// A custom-field row: the icon, the mask and the labels that follow.
constexpr qsizetype kDownloadFieldsFirstLabel = 2;
// The favourite attribute bit a downloaded favourite carries as "FLAGS".
constexpr int kDownloadFavouriteFlags = 0x20;

// The cell at the position; a value that is no text (a number, null, an array) reads as the empty cell.
QString downloadCell(const QJsonArray& row, qsizetype position)
{
    return position < row.size() ? row.at(position).toString() : QString();
}

QString downloadPlain(const QJsonArray& row, qsizetype position)
{
    return CloudCells::readPlain(downloadCell(row, position));
}

QString downloadSecret(const QJsonArray& row, qsizetype position, const BlowfishWrapper& key)
{
    return CloudCells::readEnciphered(downloadCell(row, position), key);
}

// A decimal number; none for a text that is no number.
std::optional<long long> downloadNumber(const QString& text)
{
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

int downloadFlagNumber(const QJsonArray& row, qsizetype position)
{
    return CloudCells::readFlag(downloadCell(row, position)) ? 1 : 0;
}

// "Field 1".."Field 10" of the labels starting at `first`, masked by the bits of `mask`.
QVariantMap downloadFieldEntries(
    const QJsonArray& row, qsizetype first, long long mask, const BlowfishWrapper& key, QVariantMap into)
{
    for (int i = 0; i < kFieldCount; ++i) {
        into.insert(fieldKey(i),
            QVariantMap{{kFieldName, downloadSecret(row, first + i, key)}, {kFieldMask, ((mask >> i) & 1) != 0}});
    }
    return into;
}

// The labels of custom-field rows already converted in one download, by the row's cells: records of one type
// usually carry the same row, which is then deciphered once and its dictionary shared.
class DownloadLabelRows {
public:
    QVariantMap labels(const QJsonArray& fields, const BlowfishWrapper& key)
    {
        auto found = m_converted.constFind(fields);
        if (found == m_converted.cend())
            found = m_converted.insert(fields, convert(fields, key));
        return *found;
    }

    static QVariantMap convert(const QJsonArray& fields, const BlowfishWrapper& key)
    {
        return downloadFieldEntries(fields, kDownloadFieldsFirstLabel,
            downloadNumber(downloadPlain(fields, 1)).value_or(0), key, QVariantMap());
    }

private:
    QHash<QJsonArray, QVariantMap> m_converted;
};

// createRecordFromArray, with the custom-field rows of one download converted once each when `labelRows` is given.
std::optional<QVariantMap> downloadRecord(const QJsonArray& row, const QJsonArray& fields,
    const std::optional<QVariantMap>& localType, const BlowfishWrapper& key, DownloadLabelRows* labelRows)
{
    if (row.size() < kDownloadRecordValues)
        return std::nullopt;
    const std::optional<long long> recordID = downloadNumber(downloadPlain(row, 1));
    if (!recordID || *recordID < 1 || *recordID > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;

    QVariantMap record{{kItemUID, downloadPlain(row, 0)}, {kRecordHasAttachment, downloadPlain(row, 15)},
        {kRecordUniqueID, std::uint32_t(*recordID)}, {kRecordTypeUID, downloadPlain(row, 3)},
        {kRecordCategoryUID, downloadPlain(row, 2)}, {kRecordNote, downloadSecret(row, 14, key)},
        {kItemTimestamp, CloudCells::readTimeStamp(downloadCell(row, 17))},
        {kItemCloudIsDeleted, downloadFlagNumber(row, 18)}, {kItemIsSyncedWithCloud, 0}};
    if (localType && localType->contains(kItemIconID))
        record.insert(kItemIconID, localType->value(kItemIconID));
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), downloadSecret(row, 4 + i, key));

    const QString favourite = row.size() > kDownloadRecordValues ? downloadPlain(row, 19) : QStringLiteral("0");
    if (favourite == QLatin1String("0")) {
        record.insert(kRecordFavourite, 0);
    } else if (favourite == QLatin1String("1")) {
        record.insert(kRecordFavourite, 1);
        record.insert(kRecordFlags, kDownloadFavouriteFlags);
    }

    // Labels of its own only with the mark and a custom-field row that holds more than the icon, the mask and one
    // label.
    if (downloadNumber(downloadPlain(row, 16)).value_or(0) != 0 && fields.size() > kFieldCount) {
        const QString icon = downloadPlain(fields, 0);
        if (downloadNumber(icon).value_or(0) != 0)
            record.insert(kItemIconID, icon);
        record.insert(kRecordCustomFields,
            labelRows ? labelRows->labels(fields, key) : DownloadLabelRows::convert(fields, key));
    }
    return record;
}

QJsonArray downloadSectionRows(const QJsonObject& answer, const char* section, const char* member)
{
    return answer.value(QLatin1String(section)).toObject().value(QLatin1String(member)).toArray();
}

void downloadCount(CloudDownload::Applied& applied, FacadeResult result)
{
    if (result == FacadeResult::Success)
        ++applied.applied;
    else
        ++applied.refused;
}

// Types and categories alike: each row converted, then removed when deleted, else added (or replacing its UID's).
template <typename Convert, typename Remove, typename Add>
void downloadApplyItems(
    const QJsonArray& rows, Convert convert, Remove remove, Add add, CloudDownload::Applied& applied)
{
    for (const QJsonValue& value : rows) {
        const std::optional<QVariantMap> item = convert(value.toArray());
        if (!item) {
            ++applied.refused;
            continue;
        }
        downloadCount(applied, item->value(kItemCloudIsDeleted).toInt() != 0 ? remove(*item) : add(*item));
    }
}

// The local types of one download's records by type UID, each asked of the facade once: records share a few types,
// and applying records changes no type.
class DownloadLocalTypes {
public:
    explicit DownloadLocalTypes(const TessarinDataBaseWrapper& facade)
        : m_facade(facade)
    {
    }

    const std::optional<QVariantMap>& withUID(const QString& uid)
    {
        auto found = m_types.constFind(uid);
        if (found == m_types.cend())
            found = m_types.insert(uid, m_facade.searchForTypesWithUid(uid));
        return *found;
    }

private:
    const TessarinDataBaseWrapper& m_facade;
    QHash<QString, std::optional<QVariantMap>> m_types;
};

void downloadApplyRecords(TessarinDataBaseWrapper& facade, const QJsonArray& rows, const QJsonArray& fieldRows,
    const BlowfishWrapper& key, CloudDownload::Applied& applied)
{
    DownloadLabelRows labelRows;
    DownloadLocalTypes localTypes(facade);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A value that is no array reads as the empty row, which is skipped.
        const QJsonArray row = rows.at(i).toArray();
        // Without its custom-field row a record has no labels of its own.
        const QJsonArray fields = i < fieldRows.size() ? fieldRows.at(i).toArray() : QJsonArray();
        std::optional<QVariantMap> record =
            downloadRecord(row, fields, localTypes.withUID(downloadPlain(row, 3)), key, &labelRows);
        if (!record) {
            ++applied.refused;
            continue;
        }
        // Handed over to the writers, which then store it without copying it first.
        if (record->value(kItemCloudIsDeleted).toInt() != 0)
            downloadCount(applied, facade.removeRecordWithDictionary(*record));
        else if (facade.doesRecordExist(*record))
            downloadCount(applied, facade.replaceRecordWithDictionary(std::move(*record)));
        else
            downloadCount(applied, facade.addRecordWithDictionary(std::move(*record)));
    }
}

} // namespace

std::optional<QVariantMap> CloudDownload::createTypeFromArray(const QJsonArray& row, const BlowfishWrapper& key)
{
    if (row.size() < kDownloadTypeValues)
        return std::nullopt;
    const QString maskText = downloadPlain(row, 3);
    QVariantMap type{{kItemUID, downloadPlain(row, 0)}, {kItemName, downloadSecret(row, 1, key)},
        {kFieldMask, maskText}, {kItemTimestamp, CloudCells::readTimeStamp(downloadCell(row, 14))},
        {kItemCloudIsDeleted, downloadFlagNumber(row, 15)}, {kItemIsSyncedWithCloud, 0}};
    if (const std::optional<long long> icon = downloadNumber(downloadPlain(row, 2)))
        type.insert(kItemIconID, *icon);
    return downloadFieldEntries(row, 4, downloadNumber(maskText).value_or(0), key, type);
}

std::optional<QVariantMap> CloudDownload::createCategoryFromArray(const QJsonArray& row, const BlowfishWrapper& key)
{
    if (row.size() < kDownloadCategoryValues)
        return std::nullopt;
    return QVariantMap{{kItemUID, downloadPlain(row, 1)}, {kItemName, downloadSecret(row, 0, key)},
        {kItemTimestamp, CloudCells::readTimeStamp(downloadCell(row, 2))},
        {kItemCloudIsDeleted, downloadFlagNumber(row, 3)}, {kItemIsSyncedWithCloud, 0}};
}

std::optional<QVariantMap> CloudDownload::createRecordFromArray(const QJsonArray& row, const QJsonArray& fields,
    const std::optional<QVariantMap>& localType, const BlowfishWrapper& key)
{
    return downloadRecord(row, fields, localType, key, nullptr);
}

CloudDownload::Applied CloudDownload::applyDownload(
    TessarinDataBaseWrapper& facade, const QJsonObject& answer, const QString& masterPassword)
{
    const TessarinDataBaseWrapper::ClosedDatabaseFile hold(facade, TessarinDataBaseWrapper::FileInScope::KeptOpen);
    const BlowfishWrapper key(masterPassword);
    Applied applied;
    // The types and categories reach the file together, in one save, and the records are read again at most once.
    TessarinDataBaseWrapper::SyncBatch typesAndCategories(facade);
    downloadApplyItems(
        downloadSectionRows(answer, "types", "data"),
        [&key](const QJsonArray& row) { return createTypeFromArray(row, key); },
        [&facade](const QVariantMap& type) { return facade.removeTypeWithDictionary(type); },
        [&facade](const QVariantMap& type) { return facade.addTypeWithDictionary(type); }, applied);
    downloadApplyItems(
        downloadSectionRows(answer, "categories", "data"),
        [&key](const QJsonArray& row) { return createCategoryFromArray(row, key); },
        [&facade](const QVariantMap& category) { return facade.removeCategoryWithDictionary(category); },
        [&facade](const QVariantMap& category) { return facade.addCategoryWithDictionary(category); }, applied);
    facade.addUnfiledCategoryOnLaunch();
    applied.saved = typesAndCategories.end() == FacadeResult::Success;
    downloadApplyRecords(facade, downloadSectionRows(answer, "records", "data"),
        downloadSectionRows(answer, "records", "fieldArray"), key, applied);
    return applied;
}
