#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads and writes XML property lists. Values map to Qt types:
//   dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qlonglong (qulonglong above the signed
//   range), real -> double, true/false -> bool, date -> QDateTime (UTC, whole seconds), data -> QByteArray.
// The writer also takes QVariantHash, QStringList, the other integer types and float. Dates are written to the
// second, as the format keeps them.
//
// Outside bytes are checked before anything is built from them: a file larger than the byte limit, nesting deeper
// than the depth limit or anything that is not a well-formed property list is an error, never a crash.
namespace PropertyList {

struct Limits {
    qint64 maxBytes = 32 * 1024 * 1024;
    int maxDepth = 128;
};

// Parses a property list. On failure answers an invalid QVariant and, when asked, the reason in error. Whatever it
// accepts, write accepts with the same limits: text that decodes to a lone surrogate and dates outside the years 1
// to 9999 in universal time are malformed, and dates lose any fraction of a second.
QVariant read(const QByteArray& xml, QString* error = nullptr, const Limits& limits = {});
// Reads a whole file: missing, unreadable, too large or malformed files are errors.
QVariant readFile(const QString& path, QString* error = nullptr, const Limits& limits = {});

// Serialises a value; answers false (out untouched) when a value inside has no property-list form, holds a
// character that XML cannot carry, or the result would pass the limits, so that read with the same limits takes
// back whatever is written.
bool write(const QVariant& value, QByteArray* out, QString* error = nullptr, const Limits& limits = {});
// Serialises and saves the file atomically (AtomicFile): on failure the previous file stays as it was.
bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr, const Limits& limits = {});

} // namespace PropertyList
