#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>

#include <optional>

class TessarinDataBaseWrapper;

// The upload of local changes: the "saveSyncDiff.php" body built from the items flagged for upload.
namespace CloudUpload {

struct Body {
    // {"records": {def, data, fieldArrayDefArray, fieldArray}, "categories": {def, data}, "types": {def, data}}.
    QJsonObject json;
    // The non-synced record dictionaries whose attachment has a pass key, for the attachment archive.
    QVariantList attachments;
};

// Builds the body from one snapshot of the facade (held for this thread while it reads), one build at a time in
// the process: a build asked for meanwhile waits. The omitted record identifiers are emptied whether or not a body
// results; none when nothing is flagged.
std::optional<Body> buildBody(TessarinDataBaseWrapper& facade, const QString& masterPassword);

} // namespace CloudUpload
