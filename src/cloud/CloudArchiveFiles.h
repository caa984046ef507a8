#pragma once

#include "platform/ZipArchive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The steps the cloud archive builders and readers share (CloudArchives.h).
namespace CloudArchiveFiles {

// Unpacks the archive into `folder` made fresh (an earlier folder there is removed first) under the limits, then
// deletes the archive whatever came of it. False when there was no archive or it was refused; the folder is then
// gone.
bool unpackFresh(const QString& archive, const QString& folder, const ZipArchive::Limits& limits);
// The "data" rows of the folder's "definition.json" (at most `maxBytes` long); empty when it is missing, too long
// or not such an object.
QVariantList definitionRows(const QString& folder, qint64 maxBytes);
// Writes "definition.json" with the columns and rows into the folder, zips the folder into the archive, then
// removes "definition.json" again. Without rows no "definition.json" goes in.
bool zipWithDefinition(
    const QString& folder, const QString& archive, const QStringList& columns, const QVariantList& rows);
// A regular file (not a link) of at least one byte and at most `maxBytes`; none otherwise.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace CloudArchiveFiles
