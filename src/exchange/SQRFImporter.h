#pragma once

// Reads an sQRF archive (SQRFFormat.h) for the import: unpacks it, splits its data file into the header and the
// enciphered rows, checks the password, deciphers and checks the rows, and hands out the archive's attachment files
// and custom icons.
//
// The archive is unpacked into a fresh private folder (owner only) under the temporary folder, never beside the
// database; that folder goes when the next archive is read, when closeArchive is called (after an import or a
// cancel) and when the importer ends. Deciphered attachment copies each get a private folder of their own, removed
// by removeDownloadedAttachment (once the record is stored or refused) and at the latest by closeArchive. Names
// taken from the archive ("aid", "n", icon names) are checked before they reach a path (SQRFRowChecks.h).
//
// One import at a time: the importer is not for use by two threads at once.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

class WorkFolder;
class TessarinDataBaseWrapper;

class SQRFImporter {
public:
    // The one importer of the application, working on the shared facade.
    static SQRFImporter& sharedSQRFImporter();

    // An importer placing attachments and icons through the facade (the shared one for none).
    explicit SQRFImporter(TessarinDataBaseWrapper* facade = nullptr);
    ~SQRFImporter();
    SQRFImporter(const SQRFImporter&) = delete;
    SQRFImporter& operator=(const SQRFImporter&) = delete;

    // readFileWithPath: forgets the last archive (its folder, rows and key), unpacks this one and splits its data file.
    // False when it could not be unpacked or holds no readable data file; there is then no header and no row.
    bool readFileWithPath(const QString& path);
    // Why the last readFileWithPath failed, in a sentence for the person (no password is worth asking for then);
    // empty after a success.
    const QString& openFailure() const { return m_openFailure; }
    // The same for the bytes of a data file alone (no archive: no attachments, no icons).
    bool readDataFileBytes(const QByteArray& data);
    // Forgets the archive: removes the unpacked folder and every deciphered copy, drops the rows and the key.
    void closeArchive();

    // Whether the archive was made by the account signed in here: its last header field equals the stored "uuid".
    // Never when either is empty.
    bool compareUser() const;
    // Whether the password opens the archive; on success the random key is kept for importSQRFFile. A failed check
    // leaves the key as it was. An empty password never opens an archive.
    bool validatePassword(const QString& password);
    bool comparePassword(const QString& password) { return validatePassword(password); }
    // The password check of the header: Base64 of SHA-256 over password, random key and the check text.
    static QString generateSHAString(const QString& password, const QString& randomString);

    // Deciphers and checks the rows into categories(), types() and records(). False, filling nothing, without a
    // key from a password check of this archive. Rows that do not decipher to a JSON object, or whose values fail
    // their checks, are skipped and counted.
    bool importSQRFFile();

    // Entries of the unpacked "Files" and "Icons" folders (the placeholder of an empty folder included); 0 when
    // missing.
    int getAttachmentCount() const;
    int getIconCount() const;

    // Copies "<aid>.tfa" of the archive into the attachment folder under the new name, replacing a file there.
    // False for a name that is not an attachment file's, a missing file or a failed copy.
    bool copyNewAttachmentFrom(const QString& archiveFileName, const QString& newFileName);
    // Deciphers the attachment file of an "attach" object ("aid", "k", "n") into a private folder of its own; the
    // copy's path, empty when that failed. The copy keeps the zero bytes that filled the file's last block.
    QString downloadAttachment(const QVariantMap& attach);
    // Removes a deciphered copy made by downloadAttachment with its folder; nothing for any other path.
    void removeDownloadedAttachment(const QString& path);
    // Deciphers the archive's icon of that name with the random key and stores it as the new file name in the custom
    // icon folder, and a copy in the cloud-sync icon folder. True when it was stored. Only an image of at most 8192
    // by 8192 pixels is stored. The archive path is not used (the unpacked archive is).
    bool decryptAndSaveIcon(const QString& iconName, const QString& newIconFileName, const QString& fromPath = {});

    const QString& sqrfPath() const { return m_sqrfPath; }
    const QStringList& header() const { return m_header; }
    // The Base64 row texts of each kind, in file order.
    const QList<QByteArray>& categoryDictArray() const { return m_categoryDictArray; }
    const QList<QByteArray>& typeDictArray() const { return m_typeDictArray; }
    const QList<QByteArray>& recordDictArray() const { return m_recordDictArray; }
    // The deciphered rows: category and type dictionaries as the facade takes them; record rows with their short
    // keys, checked (SQRFRowChecks::checkedRecordRow).
    const QVariantList& categories() const { return m_categories; }
    const QVariantList& types() const { return m_types; }
    const QVariantList& records() const { return m_records; }
    // Rows of each kind that importSQRFFile skipped.
    int skippedCategoryRows() const { return m_skippedCategories; }
    int skippedTypeRows() const { return m_skippedTypes; }
    int skippedRecordRows() const { return m_skippedRecords; }
    // Whether a password check of this archive succeeded.
    bool hasKey() const { return !m_randomString.isEmpty(); }
    // The folder the archive is unpacked in; empty when none is.
    QString unpackedFolder() const;

private:
    TessarinDataBaseWrapper& facade() const;
    void forgetRows();
    void forgetKey();
    void splitDataFile(const QByteArray& data);
    int entryCount(const QString& folderName) const;

    TessarinDataBaseWrapper* m_facade;
    QString m_sqrfPath;
    QString m_openFailure;
    std::unique_ptr<WorkFolder> m_unpackRoot;
    // One work folder per deciphered attachment, until the attachment is taken in or the archive is closed.
    std::vector<std::unique_ptr<WorkFolder>> m_downloadFolders;
    QStringList m_header;
    QList<QByteArray> m_categoryDictArray;
    QList<QByteArray> m_typeDictArray;
    QList<QByteArray> m_recordDictArray;
    QString m_randomString;
    QVariantList m_categories;
    QVariantList m_types;
    QVariantList m_records;
    int m_skippedCategories = 0;
    int m_skippedTypes = 0;
    int m_skippedRecords = 0;
};
