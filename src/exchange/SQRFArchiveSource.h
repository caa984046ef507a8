#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class SQRFImporter;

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
    // Rows of each kind that the reader skipped: not deciphered, no JSON object, or failing its checks.
    virtual int skippedCategoryRows() const = 0;
    virtual int skippedTypeRows() const = 0;
    virtual int skippedRecordRows() const = 0;
    // Entries of the archive's "Files" and "Icons" folders.
    virtual int getAttachmentCount() const = 0;
    virtual int getIconCount() const = 0;
    // The deciphered copy of the row's "attach", in a private folder below the temporary folder; a null text when the
    // archive has no such attachment or it could not be written. removeDownloadedAttachment removes it with its folder.
    virtual QString downloadAttachment(const QVariantMap& attach) = 0;
    virtual void removeDownloadedAttachment(const QString& path) = 0;
    // Stores the archive's icon of that name as the file name in the custom icon folder, with a copy in the cloud-sync
    // icon folder; false when the archive has no such icon or it is no acceptable picture.
    virtual bool decryptAndSaveIcon(const QString& iconName, const QString& newIconFileName) = 0;
};

// The application's reader as the merge's source.
class SQRFImporterSource : public SQRFArchiveSource {
public:
    explicit SQRFImporterSource(SQRFImporter& importer)
        : m_importer(importer)
    {
    }
    void readFileWithPath(const QString& path) override;
    bool compareUser() override;
    bool comparePassword(const QString& password) override;
    void importSQRFFile() override;
    QVariantList categories() const override;
    QVariantList types() const override;
    QVariantList records() const override;
    int skippedCategoryRows() const override;
    int skippedTypeRows() const override;
    int skippedRecordRows() const override;
    int getAttachmentCount() const override;
    int getIconCount() const override;
    QString downloadAttachment(const QVariantMap& attach) override;
    void removeDownloadedAttachment(const QString& path) override;
    bool decryptAndSaveIcon(const QString& iconName, const QString& newIconFileName) override;

private:
    SQRFImporter& m_importer;
};
