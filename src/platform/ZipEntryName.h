#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the zip layer reads the names an archive stores. Internal to ZipArchive; the public check is
// ZipArchive::isSafeEntryName.
namespace ZipEntryName {

// The name as text: UTF-8 when the bytes are valid UTF-8 (what current archivers write, flagged or not), else Mac
// OS Roman, the system's default encoding, so every byte reads as some character.
QString decode(const QByteArray& rawName);

// The components of an accepted name, without the final "/" of a folder entry; empty when the name is refused.
QStringList safeComponents(const QByteArray& rawName);

// Whether the stored name marks a folder entry.
bool isFolderEntry(const QByteArray& rawName);

} // namespace ZipEntryName
