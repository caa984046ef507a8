#pragma once

// Checks of the names and numbers an archive from outside brings (exchange archives, the cloud service's
// transfers), applied before any of them reaches a path. A value that fails its check is dropped, never repaired.

#include <QString>
#include <QVariant>

#include <optional>

namespace ArchiveNameChecks {

// The name of an attachment file in "Files" without its extension: 1 to 8 lower-case hexadecimal digits.
bool isAttachmentID(const QVariant& value);
// The name of an icon in "Icons": 1 to 9 decimal digits.
bool isIconName(const QString& name);

// A whole number in [minimum, maximum]: a JSON number without a fraction, or a text of decimal digits with an
// optional leading "-". Anything else (fractions, booleans, objects, out of range) gives none.
std::optional<qint64> integerValue(const QVariant& value, qint64 minimum, qint64 maximum);

// The number a file of the cloud service's archives is named by: 1 to 10 decimal digits (nothing else, no sign)
// whose value fits in 32 bits; none for any other name.
std::optional<quint32> decimalEntryNumber(const QString& name);

} // namespace ArchiveNameChecks
