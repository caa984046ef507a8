#pragma once

// What the sQRF merge tests share: an installation on a temporary home whose database holds only the Unfiled
// entries, a default set of the test's own, and an archive made of rows (FakeSQRFArchive) for the merge to read.

#include "exchange/SQRFArchiveSource.h"
#include "exchange/SQRFMerge.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace sqrftest {

// The test's default set: two categories and two types that only some cases store locally.
inline const QString kDefaultCategory = QStringLiteral("00000000000000D1");
inline const QString kDefaultType = QStringLiteral("00000000000000E1");

class FakeSQRFArchive : public SQRFArchiveSource {
public:
    void readFileWithPath(const QString& path) override { readPaths.append(path); }
    bool compareUser() override { return sameUser; }
    bool comparePassword(const QString& offered) override { return offered == password; }
    void importSQRFFile() override { ++imports; }
    QVariantList categories() const override { return categoryRows; }
    QVariantList types() const override { return typeRows; }
    QVariantList records() const override { return recordRows; }
    int skippedCategoryRows() const override { return skippedCategories; }
    int skippedTypeRows() const override { return skippedTypes; }
    int skippedRecordRows() const override { return skippedRecords; }
    int getAttachmentCount() const override { return int(attachments.size()); }
    int getIconCount() const override { return int(icons.size()); }
    QString downloadAttachment(const QVariantMap& attach) override;
    void removeDownloadedAttachment(const QString& path) override;
    // Writes the icon's bytes as they are into the icon folder.
    bool decryptAndSaveIcon(const QString& iconName, const QString& newIconFileName) override;

    QStringList readPaths;
    bool sameUser = false;
    QString password = QStringLiteral("archive password");
    int imports = 0;
    QVariantList categoryRows;
    QVariantList typeRows;
    QVariantList recordRows;
    int skippedCategories = 0;
    int skippedTypes = 0;
    int skippedRecords = 0;
    // "aid" -> the attachment's plain bytes.
    QHash<QString, QByteArray> attachments;
    QHash<QString, QByteArray> icons;
    // Where decryptAndSaveIcon stores.
    QString iconFolder;
    // Every deciphered copy handed out.
    QStringList copies;
};

class SQRFMergeFixture : public TempHomeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    TessarinDataBaseWrapper& facade() { return m_installation->wrapper(); }
    TKUserDefaults& store() { return m_installation->store(); }
    // Replaces the installation by a new one whose database holds the Unfiled entries alone; files outside the
    // user's database folder stay.
    void startEmptyInstallation();
    // Imports the archive through a new merge.
    QVariantMap import(bool overwrite);

    // Rows as the reader gives them.
    static QVariantMap categoryRow(const QString& uid, const QString& name);
    // Labels "l1".."l10" as "<prefix> n".
    static QVariantMap typeRow(const QString& uid, const QString& name, const QString& labelPrefix, int icon = 5);
    // A record row in the category and type with its title in "f1".
    static QVariantMap recordRow(const QString& rid, const QString& title, const QString& categoryUID = QString(),
        const QString& typeUID = QString());
    // The row's own field set with the icon.
    static void giveOwnFieldSet(QVariantMap& row, int icon);
    static void giveAttachment(QVariantMap& row, const QString& aid, const QString& name);

    // Stores a category or type under the UID here before the import.
    void storeCategory(const QString& uid, const QString& name);
    void storeType(const QString& uid, const QString& name, const QString& labelPrefix);
    // The listed records with the title in Field 1.
    QList<QVariantMap> recordsTitled(const QString& title);
    QVariantMap recordTitled(const QString& title);

    // A small PNG picture.
    static QByteArray pngBytes(int width = 4, int height = 4);

    FakeSQRFArchive m_archive;

private:
    std::unique_ptr<GuiFixture> m_installation;
};

} // namespace sqrftest
