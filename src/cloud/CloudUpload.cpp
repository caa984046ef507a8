#include "cloud/CloudUpload.h"

#include "cloud/CloudRows.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DebugLogWriter.h"

#include <mutex>

namespace {

// Two builds reading and flagging the same items at once would interleave; one runs at a time.
std::mutex& cloudUploadBuildLock()
{
    static std::mutex lock;
    return lock;
}

QJsonArray cloudUploadColumns(const QStringList& names)
{
    return QJsonArray::fromStringList(names);
}

QStringList cloudUploadOmittedIDs(const TessarinDataBaseWrapper& facade)
{
    QStringList ids;
    for (const QVariant& id : facade.omittedRecordIDArray().value_or(QVariantList()))
        ids.append(id.toString());
    return ids;
}

} // namespace

std::optional<CloudUpload::Body> CloudUpload::buildBody(TessarinDataBaseWrapper& facade, const QString& masterPassword)
{
    const std::lock_guard<std::mutex> oneBuild(cloudUploadBuildLock());
    const TessarinDataBaseWrapper::ClosedDatabaseFile snapshot(
        facade, TessarinDataBaseWrapper::FileInScope::KeptOpen);

    QJsonArray categoryRows;
    for (const QVariant& category : facade.readAllNonSyncCategoriesFromDB())
        if (const auto row = CloudRows::categoryRow(category.toMap(), masterPassword))
            categoryRows.append(*row);
    QJsonArray typeRows;
    for (const QVariant& type : facade.readAllNonSyncTypesFromDB())
        if (const auto row = CloudRows::typeRow(type.toMap(), masterPassword))
            typeRows.append(*row);

    const QVariantList records = facade.readAllNonSyncRecordsFromDB();
    DebugLogWriter::sharedWriter().writeObject(QStringLiteral("uploadDataToTheCloud : %1").arg(records.size()));
    const QStringList omitted = cloudUploadOmittedIDs(facade);
    Body body;
    QJsonArray recordRows;
    QJsonArray fieldRows;
    for (const QVariant& entry : records) {
        const QVariantMap record = entry.toMap();
        const auto rows = CloudRows::recordRows(record, masterPassword, omitted);
        if (!rows)
            continue;
        recordRows.append(rows->row);
        fieldRows.append(rows->customFieldRow);
        if (rows->sendsAttachment)
            body.attachments.append(record);
    }
    facade.setOmittedRecordIDArray(std::nullopt);
    if (categoryRows.isEmpty() && typeRows.isEmpty() && recordRows.isEmpty())
        return std::nullopt;

    body.json.insert(QStringLiteral("records"),
        QJsonObject{{QStringLiteral("def"), cloudUploadColumns(CloudRows::recordColumns())},
            {QStringLiteral("data"), recordRows},
            {QStringLiteral("fieldArrayDefArray"), cloudUploadColumns(CloudRows::customFieldColumns())},
            {QStringLiteral("fieldArray"), fieldRows}});
    body.json.insert(QStringLiteral("categories"),
        QJsonObject{{QStringLiteral("data"), categoryRows},
            {QStringLiteral("def"), cloudUploadColumns(CloudRows::categoryColumns())}});
    body.json.insert(QStringLiteral("types"),
        QJsonObject{{QStringLiteral("data"), typeRows},
            {QStringLiteral("def"), cloudUploadColumns(CloudRows::typeColumns())}});
    return body;
}
