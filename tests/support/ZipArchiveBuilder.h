#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

// Zip archives built entry by entry with minizip's writer, names, attributes, check values and sizes as given, for
// the tests of what unpacking refuses. The compressed bytes are made here, so a header can be made to lie.
namespace ziptest {

struct Entry {
    QByteArray name;
    QByteArray data;
    unsigned mode = S_IFREG | 0644; // the Unix mode in the upper half of the external attributes
    unsigned long flags = 0; // general purpose flags; 1 marks an enciphered entry
    bool deflated = true; // else stored
    std::optional<quint32> crc; // the check value written instead of the true one
    std::optional<quint64> declaredSize; // the size written instead of the true one
    std::optional<QByteArray> compressed; // the bytes stored instead of the data's own compressed form
};

Entry file(const QByteArray& name, const QByteArray& data);
// A symbolic link entry: the data is the link's target.
Entry link(const QByteArray& name, const QByteArray& target);

// Writes the archive; false when minizip refused a step.
bool writeArchive(const QString& path, const std::vector<Entry>& entries);

// The entry names of an archive in stored order (empty when it cannot be read).
QStringList entryNames(const QString& archivePath);

// What an archive holds of one entry apart from its time: the fields of its central and local headers, its extra
// fields and its compressed bytes. Two archives whose entries all agree are the same bytes but for the times.
struct StoredEntry {
    QByteArray name;
    unsigned long versionMadeBy = 0;
    unsigned long versionNeeded = 0;
    unsigned long flags = 0;
    unsigned long method = 0;
    unsigned long crc = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    unsigned long internalAttributes = 0;
    unsigned long externalAttributes = 0;
    QByteArray centralExtra;
    QByteArray localExtra;
    QByteArray compressed;
    bool operator==(const StoredEntry&) const = default;
};

// The stored entries in order (empty when the archive cannot be read).
std::vector<StoredEntry> storedEntries(const QString& archivePath);

// Copies the archive as seed `name` of a fuzz target's corpus (fuzz_unzip's by default) when TD_FUZZ_SEEDS names a
// folder: <folder>/<corpus>/<name>.
void saveFuzzSeed(const QString& archivePath, const std::string& name, const QString& corpus = QStringLiteral("unzip"));

} // namespace ziptest
