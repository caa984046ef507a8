#include "facade/SmartListFile.h"
#include "model/TKUserDefaults.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "portable/CTessarinDatabase.h"
#include "portable/StringTable.h"
#include "support/DatabaseImageBuilder.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <functional>

// A person keeps a file in a synchronised folder and links it into place. Every writer that replaces a file whole
// must write the link's target and keep the link: replacing the link itself splits the data in two for good. The
// debug log is the exception: it is the application's own diagnostics and never written through a link
// (DebugLogWriterTest).
namespace {

const QString kNewText = QStringLiteral("new contents 5C1E");

QByteArray propertyListBytes(const QVariantMap& value)
{
    QByteArray bytes;
    EXPECT_TRUE(PropertyList::write(value, &bytes));
    return bytes;
}

QByteArray oldPropertyList()
{
    return propertyListBytes({{QStringLiteral("old"), 1}});
}

TKUserDefaults::StartupProbes fixedDisk()
{
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    return probes;
}

// Stores a record holding the new text as its first field and saves.
bool saveDatabaseWithNewRecord(const QString& path)
{
    CTessarinDatabase db(QFile::encodeName(path).toStdString());
    if (db.LoadDatabase(true) != kDBNoErr)
        return false;
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindRecord);
    if (!block || !STReplaceString(block.get(), kDBItemHeaderSize, 0, kNewText.toLatin1().constData()))
        return false;
    return db.StoreRecord(nullptr, std::move(block), true) && db.Save() == kDBNoErr;
}

struct LinkedWriter {
    const char* name;
    // Where the entry point writes, given the temporary home folder.
    std::function<QString(const QDir& home)> path;
    std::function<QByteArray()> oldContents;
    // Writes contents holding kNewText through the entry point.
    std::function<bool(const QString& path)> writeNew;
};

class LinkedFileWritersTest : public TempHomeFixture, public ::testing::WithParamInterface<LinkedWriter> { };

TEST_P(LinkedFileWritersTest, WritingThroughALinkUpdatesTheTargetAndKeepsTheLink)
{
    const LinkedWriter& c = GetParam();
    const QString link = c.path(QDir(home()));
    const QString syncedFolder = homePath("Synchronised");
    const QString target = QDir(syncedFolder).filePath(QFileInfo(link).fileName());
    ASSERT_TRUE(QDir().mkpath(syncedFolder));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
    const QByteArray old = c.oldContents();
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(c.writeNew(link));

    const QFileInfo linkInfo(link);
    EXPECT_TRUE(linkInfo.isSymLink());
    EXPECT_EQ(linkInfo.symLinkTarget(), target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray now = written.readAll();
    EXPECT_NE(now, old);
    EXPECT_TRUE(now.contains(kNewText.toLatin1())) << now.left(200).toStdString();
    // The temporary file of the replacement is gone from both folders.
    EXPECT_EQ(QDir(syncedFolder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{linkInfo.fileName()});
}

INSTANTIATE_TEST_SUITE_P(Writers, LinkedFileWritersTest,
    ::testing::Values(
        LinkedWriter{"DatabaseFile", [](const QDir& home) { return home.filePath("Database/Tessarin Database"); },
            [] {
                dbimage::Image image;
                image.items = {dbimage::Record(1, {"old"})};
                const dbimage::Bytes bytes = dbimage::Build(image);
                return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            },
            saveDatabaseWithNewRecord},
        LinkedWriter{"AtomicFile", [](const QDir& home) { return home.filePath("Any/file.bin"); },
            [] { return QByteArray("old contents"); },
            [](const QString& path) { return AtomicFile::write(path, kNewText.toLatin1()); }},
        LinkedWriter{"PropertyListFile", [](const QDir& home) { return home.filePath("Any/list.plist"); },
            oldPropertyList,
            [](const QString& path) {
                return PropertyList::writeFile(path, QVariantMap{{QStringLiteral("new"), kNewText}});
            }},
        LinkedWriter{"PreferenceStore",
            [](const QDir&) {
                return QDir(Paths::preferenceStoreFolder())
                    .filePath(QString::fromLatin1(Paths::kBundleIdentifier) + QStringLiteral(".plist"));
            },
            oldPropertyList,
            [](const QString& path) {
                TKUserDefaults store(fixedDisk());
                EXPECT_EQ(store.preferncePath(), path);
                store.setValue(kNewText, QStringLiteral("new"));
                return store.synchronize();
            }},
        LinkedWriter{"SmartListFile", [](const QDir&) { return SmartListFile::path(QStringLiteral("Zoe")); },
            oldPropertyList,
            [](const QString&) {
                return SmartListFile::write(
                    QStringLiteral("Zoe"), {{QStringLiteral("RecentlyAddedRecords"), QStringList{kNewText}}});
            }}),
    [](const ::testing::TestParamInfo<LinkedWriter>& testCase) { return std::string(testCase.param.name); });

} // namespace
