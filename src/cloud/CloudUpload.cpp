#include "cloud/CloudUpload.h"

#include "cloud/CloudArchives.h"
#include "cloud/CloudCells.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudRows.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/DebugLogWriter.h"

#include <QHash>

#include <mutex>
#include <utility>

namespace {

// Two builds reading and flagging the same items at once would interleave; one runs at a time.
std::mutex& cloudUploadBuildLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(bool)>& cloudUploadBuildWatcher()
{
    static std::function<void(bool)> watcher;
    return watcher;
}

// Tells the watcher of the tests that a build runs, for as long as it lives.
class CloudUploadWatchedBuild {
public:
    CloudUploadWatchedBuild()
    {
        if (cloudUploadBuildWatcher())
            cloudUploadBuildWatcher()(true);
    }
    ~CloudUploadWatchedBuild()
    {
        if (cloudUploadBuildWatcher())
            cloudUploadBuildWatcher()(false);
    }
    CloudUploadWatchedBuild(const CloudUploadWatchedBuild&) = delete;
    CloudUploadWatchedBuild& operator=(const CloudUploadWatchedBuild&) = delete;
};

QStringList cloudUploadOmittedIDs(const TessarinDataBaseWrapper& facade)
{
    QStringList ids;
    for (const QVariant& id : facade.omittedRecordIDArray().value_or(QVariantList()))
        ids.append(id.toString());
    return ids;
}

// The records' types, each asked of the facade once, for the records' icons: a record of a type not known here goes
// with the Unfiled type.
class CloudUploadTypes {
public:
    explicit CloudUploadTypes(const TessarinDataBaseWrapper& facade)
        : m_facade(facade)
    {
    }
    const QVariantMap* of(const QVariantMap& record)
    {
        const std::optional<QVariantMap>& type = lookUp(record.value(kRecordTypeUID).toString());
        const std::optional<QVariantMap>& found = type ? type : lookUp(kUnfiledUIDText);
        return found ? &*found : nullptr;
    }

private:
    const std::optional<QVariantMap>& lookUp(const QString& uid)
    {
        auto found = m_types.constFind(uid);
        if (found == m_types.cend()) {
            QVariantMap type;
            found = m_types.insert(uid,
                m_facade.propertiesForType(uid, &type) == FacadeResult::Success ? std::optional(type) : std::nullopt);
        }
        return *found;
    }

    const TessarinDataBaseWrapper& m_facade;
    QHash<QString, std::optional<QVariantMap>> m_types;
};

// The acknowledgement statuses.
constexpr int kCloudUploadDeletedThere = 7;

bool cloudUploadAccepted(int status)
{
    return status == 1 || status == 2 || status == 5 || status == 6;
}

// The status of a row as an integer; a text that is no integer reads as none.
std::optional<int> cloudUploadStatus(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toInt();
    bool ok = false;
    const int status = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(status) : std::nullopt;
}

std::optional<std::uint32_t> cloudUploadRecordID(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number >= 0 && number <= 4294967295.0)
            return std::uint32_t(number);
        return std::nullopt;
    }
    bool ok = false;
    const std::uint32_t id = value.toString().trimmed().toUInt(&ok);
    return ok ? std::optional<std::uint32_t>(id) : std::nullopt;
}

// Calls `apply(identifier, status)` for each two-value row of the member.
template <typename Apply> void cloudUploadEachRow(const QJsonObject& answer, const char* member, Apply apply)
{
    for (const QJsonValue& row : answer.value(QLatin1String(member)).toArray()) {
        const QJsonArray values = row.toArray();
        if (values.size() < 2)
            continue;
        if (const std::optional<int> status = cloudUploadStatus(values.at(1)))
            apply(values.at(0), *status);
    }
}

// One build at a time, on one snapshot of the facade, for as long as it lives. The facade is held first: a thread
// that holds it already (a merge) may start a build of its own, which must not wait for a build that waits for the
// facade.
class CloudUploadBuildSection {
public:
    explicit CloudUploadBuildSection(TessarinDataBaseWrapper& facade)
        : m_snapshot(facade, TessarinDataBaseWrapper::FileInScope::KeptOpen)
        , m_oneBuild(cloudUploadBuildLock())
    {
    }

private:
    const TessarinDataBaseWrapper::ClosedDatabaseFile m_snapshot;
    const std::lock_guard<std::mutex> m_oneBuild;
    const CloudUploadWatchedBuild m_watched;
};

// Rows written one after another as a JSON array, after what the text holds already (`before`).
class CloudUploadRowList {
public:
    explicit CloudUploadRowList(QByteArray before = {})
        : m_text(std::move(before))
    {
    }
    void add(const QStringList& row)
    {
        m_text += m_rows == 0 ? '[' : ',';
        CloudJson::appendTexts(row, m_text);
        ++m_rows;
    }
    qsizetype rows() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    // The text with the array closed; the list is left empty.
    QByteArray take()
    {
        m_text += m_rows == 0 ? QByteArrayLiteral("[]") : QByteArrayLiteral("]");
        m_rows = 0;
        return std::move(m_text);
    }

private:
    QByteArray m_text;
    qsizetype m_rows = 0;
};

QByteArray cloudUploadColumns(const QStringList& names)
{
    QByteArray text;
    CloudJson::appendTexts(names, text);
    return text;
}

// The body's members in the order a JSON object writes them: the categories, then the records (their rows written
// straight after the categories, so that the largest part is never copied into the body), then the types.
QByteArray cloudUploadHead(CloudUploadRowList& categories)
{
    return CloudJson::joined({"{\"categories\":{\"data\":", categories.take(),
        ",\"def\":", cloudUploadColumns(CloudRows::categoryColumns()), "},\"records\":{\"data\":"});
}

QByteArray cloudUploadText(CloudUploadRowList& records, CloudUploadRowList& fields, CloudUploadRowList& types)
{
    QByteArray text = records.take();
    text += CloudJson::joined({",\"def\":", cloudUploadColumns(CloudRows::recordColumns()), ",\"fieldArray\":",
        fields.take(), ",\"fieldArrayDefArray\":", cloudUploadColumns(CloudRows::customFieldColumns()),
        "},\"types\":{\"data\":", types.take(), ",\"def\":", cloudUploadColumns(CloudRows::typeColumns()), "}}"});
    return text;
}

// The body, inside a build section.
std::optional<CloudUpload::Body> cloudUploadBuild(TessarinDataBaseWrapper& facade, const QString& masterPassword)
{
    using CloudUpload::Body;
    // One key schedule for the whole body, not one per cell.
    const BlowfishWrapper key(masterPassword);
    CloudUploadRowList categoryRows;
    for (const QVariant& category : facade.readAllNonSyncCategoriesFromDB())
        if (const auto row = CloudRows::categoryRow(category.toMap(), key))
            categoryRows.add(*row);
    CloudUploadRowList typeRows;
    for (const QVariant& type : facade.readAllNonSyncTypesFromDB())
        if (const auto row = CloudRows::typeRow(type.toMap(), key))
            typeRows.add(*row);

    const QStringList omitted = cloudUploadOmittedIDs(facade);
    const bool hasCategories = !categoryRows.isEmpty();
    Body body;
    CloudUploadRowList recordRows(cloudUploadHead(categoryRows));
    CloudUploadRowList fieldRows;
    qsizetype records = 0;
    CloudUploadTypes types(facade);
    // Each record turned into its rows as it is read: holding every record's dictionary until the rows are built
    // would double what a large database's upload keeps in memory.
    facade.visitNonSyncRecords([&](const QVariantMap& record) {
        ++records;
        const auto rows = CloudRows::recordRows(record, key, omitted, types.of(record));
        if (!rows)
            return;
        recordRows.add(rows->row);
        fieldRows.add(rows->customFieldRow);
        if (rows->sendsAttachment)
            body.attachments.append(record);
    });
    DebugLogWriter::sharedWriter().writeObject(QStringLiteral("uploadDataToTheCloud : %1").arg(records));
    facade.setOmittedRecordIDArray(std::nullopt);
    if (!hasCategories && typeRows.isEmpty() && recordRows.isEmpty())
        return std::nullopt;

    body.records = recordRows.rows();
    body.text = cloudUploadText(recordRows, fieldRows, typeRows);
    return body;
}

} // namespace

std::optional<CloudUpload::Body> CloudUpload::buildBody(TessarinDataBaseWrapper& facade, const QString& masterPassword)
{
    const CloudUploadBuildSection section(facade);
    return cloudUploadBuild(facade, masterPassword);
}

void CloudUpload::clearCloudSyncFlagFromData(TessarinDataBaseWrapper& facade, const QJsonObject& answer)
{
    // Each acknowledged record is found by its id without walking the table for it.
    const TessarinDataBaseWrapper::RecordIDLookups lookups(facade);
    cloudUploadEachRow(answer, "types", [&](const QJsonValue& id, int status) {
        if (cloudUploadAccepted(status))
            (void)facade.clearCloudSyncFlagForType(id.toString());
        else if (status == kCloudUploadDeletedThere)
            facade.deletedTypeByUid(id.toString());
    });
    cloudUploadEachRow(answer, "categories", [&](const QJsonValue& id, int status) {
        if (cloudUploadAccepted(status))
            (void)facade.clearCloudSyncFlagForCategory(id.toString());
        else if (status == kCloudUploadDeletedThere)
            facade.deletedCategoryByUid(id.toString());
    });
    cloudUploadEachRow(answer, "records", [&](const QJsonValue& value, int status) {
        const std::optional<std::uint32_t> id = cloudUploadRecordID(value);
        if (!id)
            return;
        if (cloudUploadAccepted(status))
            (void)facade.clearCloudSyncFlagForRecord(*id);
        else if (status == kCloudUploadDeletedThere)
            facade.deletedRecordByUid(*id);
    });
    (void)facade.saveToDataBase();
}

QJsonObject CloudUpload::Body::json() const
{
    const std::optional<QJsonDocument> parsed = CloudJson::parse(text);
    return parsed ? parsed->object() : QJsonObject();
}

void CloudUpload::uploadDataToTheCloud(
    TessarinDataBaseWrapper& facade, const QString& masterPassword, const std::function<void(const Body&)>& send)
{
    // Cells enciphered under a key that does not open the database would reach the service in the clear (no
    // password: no key) or unreadable by the other devices; the items stay flagged for an upload with the key.
    if (facade.hasPasswordDB() && !facade.doesPasswordMatch(QString(), masterPassword)) {
        DebugLogWriter::sharedWriter().writeObject(
            QStringLiteral("uploadDataToTheCloud : the master password in use does not open the database"));
        return;
    }
    std::optional<Body> body;
    {
        // The attachment archive belongs to the build: two builds would rebuild the same archive at once.
        const CloudUploadBuildSection section(facade);
        body = cloudUploadBuild(facade, masterPassword);
        if (!body)
            return;
        CloudArchives::saveAttachemntToSendToServer(facade, body->attachments, masterPassword);
    }
    send(*body);
}

void CloudUpload::uploadDataToTheCloud(
    TessarinDataBaseWrapper& facade, const QString& masterPassword, const std::function<void(const QJsonObject&)>& send)
{
    uploadDataToTheCloud(facade, masterPassword, [&send](const Body& body) { send(body.json()); });
}

void CloudUpload::uploadDataToTheCloud(
    TessarinDataBaseWrapper& facade, const QString& masterPassword, const std::function<void(const QVariantMap&)>& send)
{
    uploadDataToTheCloud(facade, masterPassword, [&send](const Body& body) { send(body.json().toVariantMap()); });
}

void CloudUpload::setBuildWatcherForTesting(std::function<void(bool started)> watcher)
{
    cloudUploadBuildWatcher() = std::move(watcher);
}

std::optional<QVariantMap> CloudUpload::favouriteBody(const QVariantMap& record)
{
    if (!record.contains(kRecordUniqueID))
        return std::nullopt;
    return QVariantMap{{QStringLiteral("recordId"), CloudCells::number(record.value(kRecordUniqueID).toLongLong())},
        {QStringLiteral("favourite"), CloudCells::number(record.value(kRecordFavourite).toLongLong())}};
}
