#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class TessarinDataBaseWrapper;

// The upload of local changes: the "saveSyncDiff.php" body built from the items flagged for upload.
namespace CloudUpload {

struct Body {
    // The JSON text sent: {"categories": {data, def}, "records": {data, def, fieldArray, fieldArrayDefArray},
    // "types": {data, def}}, written as CloudJson::write writes that object. The rows are written as they are built:
    // a JSON object of every row would hold each cell a second time, and writing it out would copy them again.
    QByteArray text;
    // The record rows it carries.
    qsizetype records = 0;
    // The non-synced record dictionaries whose attachment has a pass key, for the attachment archive.
    QVariantList attachments;

    // The text read back.
    QJsonObject json() const;
};

// Builds the body from one snapshot of the facade (held for this thread while it reads), one build at a time in
// the process: a build asked for meanwhile waits. The omitted record identifiers are emptied whether or not a body
// results; none when nothing is flagged.
std::optional<Body> buildBody(TessarinDataBaseWrapper& facade, const QString& masterPassword);

// Tests: called on the building thread as a build starts (true) and as it ends (false), inside the section that
// lets one build run at a time. Install it before any thread builds; none removes it.
void setBuildWatcherForTesting(std::function<void(bool started)> watcher);

// The whole upload: builds the body, then (when there is one) the attachment archive, and hands the body to `send`,
// which queues it and returns at once.
void uploadDataToTheCloud(
    TessarinDataBaseWrapper& facade, const QString& masterPassword, const std::function<void(const Body&)>& send);
// The same for a `send` that takes the body read back as JSON, or as a variant map.
void uploadDataToTheCloud(TessarinDataBaseWrapper& facade, const QString& masterPassword,
    const std::function<void(const QJsonObject&)>& send);
void uploadDataToTheCloud(TessarinDataBaseWrapper& facade, const QString& masterPassword,
    const std::function<void(const QVariantMap&)>& send);

// The "saveFavouriteRecord.php" body of a record dictionary: {"recordId", "favourite"}, each the plain Base64 of its
// decimal text, nothing enciphered; none without a "RecordUniqueID".
std::optional<QVariantMap> favouriteBody(const QVariantMap& record);

// The "saveSyncDiff.php" answer: each [identifier, status] row of "types", "categories" and "records" (a missing or
// null member is skipped; a UID as bare text, a record id as a number or decimal text). Status 1, 2, 5 or 6 clears
// the item's flag, 7 deletes the item here, anything else leaves it flagged. The database is saved once after.
void clearCloudSyncFlagFromData(TessarinDataBaseWrapper& facade, const QJsonObject& answer);

} // namespace CloudUpload
