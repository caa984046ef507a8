// The device peer's own mobile database and its attachment files: a file attached when a record is added is kept
// enciphered under the record's key beside the database, offered to a sync, and replaced or dropped by what a sync
// brings.
#include "device-peer/PeerDatabase.h"

#include "facade/AttachmentFiles.h"
#include "support/TempHomeFixture.h"
#include "sync/TSNDataBase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class PeerDatabaseTest : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        TSNDataBase::installClock();
    }

    QString writeFile(const QString& relative, const QByteArray& bytes)
    {
        const QString path = homePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// The attached file reads back as it was (the last block's zero fill after it), and what lies on disk is not the
// plain file; a file that cannot be read adds nothing.
TEST_F(PeerDatabaseTest, AnAttachedFileIsKeptEncipheredAndReadsBackAsItWas)
{
    struct Row {
        const char* name;
        QByteArray content; // null: the file does not exist
    };
    const Row rows[] = {
        {"Berth plan.txt", "Berth 12 at pier 4, gate code 7311"},
        {"whole blocks.bin", QByteArray("0123456789abcdef")},
        {"empty.txt", QByteArray("")},
        {"missing.txt", QByteArray()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString state = homePath(QStringLiteral("peer-") + QString::fromLatin1(row.name));
        PeerDatabase database(state);
        const QString source = homePath(QStringLiteral("plain/") + QString::fromLatin1(row.name));
        if (!row.content.isNull())
            writeFile(QStringLiteral("plain/") + QString::fromLatin1(row.name), row.content);

        const QString failed = database.add({"Ferry pass", "deckhand", "Gangway-5", {}}, source);

        const auto records = database.records();
        ASSERT_TRUE(records);
        if (row.content.isNull()) {
            EXPECT_FALSE(failed.isEmpty());
            EXPECT_TRUE(records->isEmpty());
            EXPECT_EQ(filesIn(database.attachmentFolder()), QStringList());
            continue;
        }
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        ASSERT_EQ(records->size(), 1);
        EXPECT_EQ(records->front().attachment, QString::fromLatin1(row.name));
        const std::optional<QStringList> offered = database.attachmentFiles();
        ASSERT_TRUE(offered);
        ASSERT_EQ(offered->size(), 1);
        EXPECT_TRUE(offered->front().endsWith(QStringLiteral(".tfa")));
        EXPECT_EQ(QFileInfo(offered->front()).path(), database.attachmentFolder());
        if (!row.content.isEmpty()) {
            EXPECT_FALSE(readFile(offered->front()).contains(row.content.left(8)));
        }
        const std::optional<QByteArray> back = database.attachmentContent(QStringLiteral("Ferry pass"));
        ASSERT_TRUE(back);
        const qsizetype filled = (row.content.size() + 7) / 8 * 8;
        EXPECT_EQ(*back, row.content + QByteArray(filled - row.content.size(), '\0'));
    }
}

// After a sync the records' files are what the sync brought, or what the peer had where nothing came; a received
// file no record names is not taken, and a file of a record no longer there goes.
TEST_F(PeerDatabaseTest, ASyncsFilesReplaceTheRecordsFilesAndNothingElseIsKept)
{
    PeerDatabase database(homePath(QStringLiteral("peer")));
    ASSERT_TRUE(database.add({"Ferry pass", "deckhand", "Gangway-5", {}}, writeFile("plain/a.txt", "first")).isEmpty());
    ASSERT_TRUE(database.add({"Locker", "crew", "Keel-2", {}}, writeFile("plain/b.txt", "second")).isEmpty());
    ASSERT_TRUE(database.add({"No file", "crew", "Keel-3", {}}).isEmpty());
    const std::optional<QStringList> own = database.attachmentFiles();
    ASSERT_TRUE(own);
    ASSERT_EQ(own->size(), 2);
    const QString replacedName = QFileInfo(own->at(0)).fileName();
    const QString keptName = QFileInfo(own->at(1)).fileName();
    const QByteArray kept = readFile(own->at(1));
    writeFile("peer/Files/" + AttachmentFiles::fileName(0xdeadU), "of a record gone");

    const QStringList received{writeFile("peer/received/" + replacedName, "from the application"),
        writeFile("peer/received/7.png", "a custom icon"),
        writeFile("peer/received/" + AttachmentFiles::fileName(0xbeefU), "of no record here")};
    EXPECT_TRUE(database.takeAttachments(received).isEmpty());

    EXPECT_EQ(filesIn(database.attachmentFolder()), (QStringList{replacedName, keptName}));
    EXPECT_EQ(readFile(QDir(database.attachmentFolder()).filePath(replacedName)), "from the application");
    EXPECT_EQ(readFile(QDir(database.attachmentFolder()).filePath(keptName)), kept);
}

} // namespace
