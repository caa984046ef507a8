#include "RecordsFixture.h"

#include "facade/AttachmentFiles.h"
#include "platform/FileTree.h"
#include "portable/OwnTemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

// Every road that opens a database file (the user's at a start, another through initWithFilePath, protected or not)
// removes what a killed write of ours left: the save temporaries beside the file, and in its attachment folder the
// waiting files, each either put in place because the saved record names its key, or removed. Only the user's own
// folder also loses files no record names; another file's folder may be shared with further database files.

namespace {

const QString kPassword = QStringLiteral("master");
const QByteArray kScan("the scan, seventeen");

struct OpeningRoad {
    const char* name;
    bool otherFile;
    bool protectedFile;
    // How the other file is unlocked: with its password, or with the key this process holds.
    bool withOwnKey;
};

void PrintTo(const OpeningRoad& road, std::ostream* os)
{
    *os << road.name;
}

class OpeningLeftoversTest : public RecordsFixture, public ::testing::WithParamInterface<OpeningRoad> {
protected:
    QString otherFile() const { return homePath(QStringLiteral("other/Other.tdb")); }
    QString userFile() { return QDir(QFileInfo(wrapper().dbSyncAttachmentFolderPath()).path()).filePath(kName); }

    // The database file the road opens, made before the opening.
    QString target(const OpeningRoad& road) { return road.otherFile ? otherFile() : userFile(); }

    // Opens the file by the road; the facade that shows it (the shared one for a start).
    TessarinDataBaseWrapper& open(const OpeningRoad& road)
    {
        if (!road.otherFile) {
            TessarinDataBaseWrapper& started = start();
            if (road.protectedFile) {
                EXPECT_TRUE(started.decryptWrapperWithPassword(kPassword));
            }
            return started;
        }
        m_other = TessarinDataBaseWrapper::initWithFilePath(otherFile());
        if (road.protectedFile && road.withOwnKey) {
            m_other->copyContextFrom(wrapper());
            m_other->reloadData();
        } else if (road.protectedFile) {
            EXPECT_TRUE(m_other->decryptWrapperWithPassword(kPassword));
        }
        return *m_other;
    }

    static inline const QString kName = QStringLiteral("TessarinDataBase.tdb");
    std::unique_ptr<TessarinDataBaseWrapper> m_other;
};

TEST_P(OpeningLeftoversTest, OpeningRemovesOurLeftoversAndFinishesWhatTheSaveDecided)
{
    const OpeningRoad& road = GetParam();
    if (road.protectedFile) {
        ASSERT_EQ(wrapper().storePassword(kPassword), FacadeResult::Success);
    }
    const QString scanFile = homePath(QStringLiteral("sources/scan.pdf"));
    writeFile(scanFile, kScan);
    const qsizetype index = add(QStringLiteral("Scan"), kUnfiledUIDText, kUnfiledUIDText,
        {{kKeyAttachment, QVariantMap{{kAttachmentPath, scanFile}}}});
    const auto id = item(index).value(kRecordUniqueID).toUInt();
    const QString key = wrapper().attachmentPaassKey(std::uint32_t(index));
    if (road.otherFile) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile()).path()));
        ASSERT_TRUE(QFile::copy(userFile(), otherFile()));
        ASSERT_TRUE(FileTree::copyRecursively(wrapper().dbSyncAttachmentFolderPath(),
            QDir(QFileInfo(otherFile()).path()).filePath(AttachmentFiles::kFolderName)));
    }

    // A death after a save of the record and before its file was renamed, one before a save that would have changed
    // the key, a save temporary, a whole-file replacement's temporary, and a file no record names.
    const QDir beside = QFileInfo(target(road)).dir();
    const QDir files(beside.filePath(AttachmentFiles::kFolderName));
    const QString name = QFileInfo(target(road)).fileName();
    ASSERT_TRUE(QFile::rename(
        files.filePath(AttachmentFiles::fileName(id)), files.filePath(AttachmentFiles::pendingFileName(id, key))));
    writeFile(files.filePath(AttachmentFiles::pendingFileName(id, QStringLiteral("a key never saved"))), "new");
    writeFile(files.filePath(AttachmentFiles::fileName(0x77u)), "stray");
    writeFile(beside.filePath(QString::fromStdString(OwnTemporaries::databaseSaveName(name.toStdString(), 0))), "db");
    writeFile(beside.filePath(QString::fromStdString(OwnTemporaries::replacementPrefix(name.toStdString())) + "x"));

    TessarinDataBaseWrapper& opened = open(road);
    for (const QString& entry : beside.entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_FALSE(OwnTemporaries::isOwnTemporary(entry.toStdString())) << entry.toStdString();
    QStringList expected{AttachmentFiles::fileName(id)};
    if (road.otherFile)
        expected.append(AttachmentFiles::fileName(0x77u));
    expected.sort();
    EXPECT_EQ(files.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);

    const QString extracted = homePath(QStringLiteral("extracted"));
    ASSERT_EQ(opened.mItems().size(), index + 1);
    ASSERT_TRUE(opened.downloadAttachmentof(std::uint32_t(index), extracted));
    EXPECT_TRUE(readFile(extracted).startsWith(kScan));
}

INSTANTIATE_TEST_SUITE_P(Roads, OpeningLeftoversTest,
    ::testing::Values(OpeningRoad{"AStart", false, false, false},
        OpeningRoad{"AStartOnAProtectedFile", false, true, false}, OpeningRoad{"AnotherFile", true, false, false},
        OpeningRoad{"AnotherProtectedFileByItsPassword", true, true, false},
        OpeningRoad{"AnotherProtectedFileByThisProcesssKey", true, true, true}),
    [](const ::testing::TestParamInfo<OpeningRoad>& road) { return std::string(road.param.name); });

} // namespace
