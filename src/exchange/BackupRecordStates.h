#pragma once

// What Back Up keeps of each record beside its qRF text, which the text cannot carry: the ids the cloud account and
// the devices know the record by, its local-only and favourite marks, its own icon, its counters and reserved flags,
// and the ids of its type and category. Restore gives them back, so a restored record is the same record everywhere
// rather than a new copy beside the old one, and a local-only record stays local-only. The entries follow the text's
// record lines one for one; a backup without this file restores as a plain import. Nothing in it is a value of the
// record, yet it tells how many records there are and which are local-only or favourites, so the file is enciphered
// under the backup's password as its text is.

#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct BackupRecordState {
    std::array<std::uint8_t, 8> uid{};
    std::uint32_t recordNumber = 0;
    std::uint32_t palmUID = 0;
    bool localOnly = false;
    bool favourite = false;
    std::uint16_t iconNumber = 0;
    std::uint16_t viewCounter = 0;
    std::uint16_t reserveFlagFirst = 0;
    std::uint16_t reserveFlagSecond = 0;
    std::uint32_t reserveFlagThird = 0;
    std::optional<std::array<std::uint8_t, 8>> typeUID;
    std::optional<std::array<std::uint8_t, 8>> categoryUID;
};

class BackupRecordStates {
public:
    // The file's name beside the qRF text, and the folder of the custom icons the records show.
    static const QString kFileName;
    static const QString kIconsFolderName;
    // A larger file is no file of ours: it is refused before it is read.
    static constexpr qint64 kLargestFile = qint64(64) * 1024 * 1024;

    // Adds the entry of the record whose line is written next.
    void append(const TessarinDataBaseWrapper::RecordValues& values);
    QByteArray toJson() const;
    // The entries of the file, deciphered with the cipher of the backup's text; none when it is missing. A file that
    // cannot be read, does not decipher (another password) or is not ours answers an empty list with `readable` false.
    static std::optional<BackupRecordStates> read(
        const QString& path, const BlowfishWrapper& cipher, bool* readable = nullptr);

    std::size_t size() const { return m_states.size(); }
    // The entry of the file's nth record line; null past the last.
    const BackupRecordState* at(std::size_t ordinal) const
    {
        return ordinal < m_states.size() ? &m_states[ordinal] : nullptr;
    }
    // Gives the item made from the nth record line what the entry keeps; the item is not stored yet. A local-only
    // record is made known to no peer: it is not marked for the cloud.
    void applyTo(std::size_t ordinal, DBRecord& item) const;

    // Writes the file, enciphered with the cipher of the backup's text, into the work folder of a backup, and beside
    // it a copy of every custom icon of the icons folder. False when either could not be written.
    bool writeBeside(const QDir& work, const QString& iconsFolder, const BlowfishWrapper& cipher) const;
    // Adds the custom icons kept beside a restored qRF text to the facade's, each where no icon of its number is;
    // anything that is no icon picture is passed over.
    static void restoreIcons(const QString& besideFolder, TessarinDataBaseWrapper& facade);

private:
    std::vector<BackupRecordState> m_states;
};
