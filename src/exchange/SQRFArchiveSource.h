#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the sQRF merge reads of an archive: the reader's answers, in the reader's own names. The reader of the
// application (SQRFImporter) stands behind it in the program; the merge tests hand in archives made of rows.
class SQRFArchiveSource {
public:
    virtual ~SQRFArchiveSource() = default;

    // Unpacks the archive and reads its header and row texts (the previous archive's are let go).
    virtual void readFileWithPath(const QString& path) = 0;
    // Whether the archive was made by the account signed in here.
    virtual bool compareUser() = 0;
    // Whether the password opens the archive; true keeps the archive's key for importSQRFFile.
    virtual bool comparePassword(const QString& password) = 0;
    // Deciphers the rows; the lists below hold them afterwards. Nothing without an accepted password.
    virtual void importSQRFFile() = 0;
    // Category and type dictionaries, and the record rows as their objects with the archive's short keys.
    virtual QVariantList categories() const = 0;
    virtual QVariantList types() const = 0;
    virtual QVariantList records() const = 0;
    // Entries of the archive's "Files" and "Icons" folders.
    virtual int getAttachmentCount() const = 0;
    virtual int getIconCount() const = 0;
    // The deciphered copy of the row's "attach": a file alone in a fresh private folder below the temporary folder,
    // which the caller removes. A null text when the archive has no such attachment or it could not be written.
    virtual QString downloadAttachment(const QVariantMap& attach) = 0;
    // The archive's icon with the number, deciphered; none when the archive has no such icon.
    virtual std::optional<QByteArray> decryptedIcon(int iconNumber) = 0;
};
