#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// How a user entry keeps its font, colour, sort order and blanked password: each as a byte buffer holding a small
// XML property list of our own, so the buffers can be read back without any other program's archiver:
//
//   <dict>
//     <key>Archive</key>  <string>Font | Color | SortDescriptor | Text</string>
//     <key>Version</key>  <integer>1</integer>
//     ...the fields of the kind:
//   </dict>
//
//   Font            "Description" (string): QFont::toString() of the font
//   Color           "Red", "Green", "Blue", "Alpha" (real): the components as given; a reader clamps each to 0..1,
//                   so a component written as a raw 0..255 number reads as full intensity
//   SortDescriptor  "Key" (string): the column key; "Ascending" (true/false)
//   Text            "Text" (string)
//
// A newer version, another kind, a missing field or anything that is not such a property list does not read back.
// Buffers are small; a reader refuses one larger than kMaxArchiveBytes.
//
// Every archive function answers an empty buffer (and logs why) when the value cannot be archived: text holding a
// character XML cannot carry, a colour component that is not a finite number, or an archive that would pass
// kMaxArchiveBytes. A buffer made is never empty and always
// reads back, so callers check isEmpty() before storing one in place of an earlier value.

// The record list's sort order: the column key and the direction.
struct SortDescriptor {
    QString key;
    bool ascending = true;

    bool operator==(const SortDescriptor&) const = default;
};

namespace PreferenceArchive {

inline constexpr int kVersion = 1;
inline constexpr qint64 kMaxArchiveBytes = 64 * 1024;

QByteArray archiveFont(const QFont& font);
std::optional<QFont> unarchiveFont(const QByteArray& archive);

// The components are stored exactly as given (see above).
QByteArray archiveColor(double red, double green, double blue, double alpha);
QByteArray archiveColor(const QColor& color);
std::optional<QColor> unarchiveColor(const QByteArray& archive);

QByteArray archiveSortDescriptor(const SortDescriptor& descriptor);
std::optional<SortDescriptor> unarchiveSortDescriptor(const QByteArray& archive);

QByteArray archiveText(const QString& text);
std::optional<QString> unarchiveText(const QByteArray& archive);

} // namespace PreferenceArchive
