// Files with secrets or record titles are their owner's alone: every writer of the application's own folders
// leaves a 0600 file in 0700 folders, and what an earlier version left more open is closed at start.
#include "ControllerFixture.h"

#include "exchange/FacadeExchange.h"
#include "facade/SmartListFile.h"
#include "facade/StoredItemKeys.h"
#include "model/DebugLogWriter.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/SafePath.h"
#include "platform/SystemDefaults.h"
#include "support/DesktopEntryTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

int privateFilesModeOf(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The own location that is or holds the path; empty when none does.
QString owningLocation(const QString& path)
{
    for (const QString& location : PrivateFiles::ownLocations()) {
        if (path == location || SafePath::isStrictlyInside(path, location))
            return location;
    }
    return {};
}

class PrivateFilesFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        // As the application does first thing; put back afterwards for the other tests of this process.
        m_previousMask = PrivateFiles::restrictNewFiles();
        ControllerFixture::SetUp();
        useFixtureData();
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        ::umask(mode_t(m_previousMask));
    }

    // The file 0600 and every folder from its own location down to it 0700.
    static void expectPrivate(const QString& file)
    {
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        const QString location = owningLocation(file);
        ASSERT_FALSE(location.isEmpty()) << file.toStdString() << " lies in none of the application's folders";
        EXPECT_EQ(privateFilesModeOf(file), 0600) << file.toStdString();
        // A file of its own (the system preferences) lies in a folder that is not the application's.
        if (location == file)
            return;
        for (QString folder = QFileInfo(file).absolutePath(); folder.size() >= location.size();
             folder = QFileInfo(folder).absolutePath()) {
            EXPECT_EQ(privateFilesModeOf(folder), 0700) << folder.toStdString();
            if (folder == location)
                break;
        }
    }

    std::uint32_t recordWithAttachment()
    {
        const QString plain = homePath(QStringLiteral("scan.pdf"));
        DesktopEntryTree::write(plain, QStringLiteral("scanned page"));
        const std::uint32_t item = itemIndexOf(QStringLiteral("Car insurance"));
        EXPECT_TRUE(facade().addAttachment(plain, item));
        EXPECT_EQ(facade().saveToDataBase(), FacadeResult::Success);
        return item;
    }

    unsigned m_previousMask = 0;
};

class PrivateWriterTest;

struct PrivateWriter {
    const char* name;
    // Writes through the writer; answers the file written.
    std::function<QString(PrivateWriterTest&)> write;
};

class PrivateWriterTest : public PrivateFilesFixture, public ::testing::WithParamInterface<PrivateWriter> {
public:
    TessarinDataBaseWrapper& wrapper() { return facade(); }
    TKUserDefaults& preferences() { return store(); }
    TKEventLoggerWindowController& events() { return *eventLog; }
    std::uint32_t attached() { return recordWithAttachment(); }
    RecordingController& shownController() { return makeShownController(); }
};

TEST_P(PrivateWriterTest, LeavesAnOwnerOnlyFileInOwnerOnlyFolders)
{
    const QString file = GetParam().write(*this);
    ASSERT_FALSE(file.isEmpty());
    expectPrivate(file);
}

INSTANTIATE_TEST_SUITE_P(Writers, PrivateWriterTest,
    ::testing::Values(PrivateWriter{"database",
                          [](PrivateWriterTest& f) {
                              QVariantMap record;
                              EXPECT_EQ(f.wrapper().propertiesofItem(0, &record), FacadeResult::Success);
                              record.insert(fieldKey(1), QStringLiteral("changed"));
                              EXPECT_EQ(f.wrapper().replaceItem(record, 0), FacadeResult::Success);
                              FacadeResult code = FacadeResult::Success;
                              return f.wrapper().databaseFilePathForUser(f.wrapper().getDefaultUser(), &code);
                          }},
        PrivateWriter{"preferenceStoreWithTheHint",
            [](PrivateWriterTest& f) {
                EXPECT_EQ(
                    f.wrapper().seHint(QStringLiteral("my hint"), f.wrapper().getDefaultUser()), FacadeResult::Success);
                return f.preferences().preferncePath();
            }},
        PrivateWriter{"systemPreferences",
            [](PrivateWriterTest&) {
                EXPECT_TRUE(SystemDefaults::setValue(QStringLiteral("kRecentCreatedRecordType"), QStringLiteral("x")));
                return Paths::systemPreferencesFile();
            }},
        PrivateWriter{"eventLog",
            [](PrivateWriterTest& f) {
                f.events().addLogEvent(
                    QStringLiteral("Modify Record"), QStringLiteral("Car insurance"), QString(), QString());
                EXPECT_TRUE(f.events().saveLog());
                return Paths::documentsFolder() + QStringLiteral("/Tessarin/TessarinLogFile.plist");
            }},
        PrivateWriter{"debugLog",
            [](PrivateWriterTest&) {
                DebugLogWriter log;
                log.writeObject(QStringLiteral("a line"));
                return log.getFilePath();
            }},
        PrivateWriter{"smartLists",
            [](PrivateWriterTest& f) {
                QVariantMap record;
                EXPECT_EQ(f.wrapper().propertiesofItem(0, &record), FacadeResult::Success);
                f.wrapper().addRecentlyViewedRecord(QString::number(record.value(kRecordUniqueID).toUInt()));
                EXPECT_EQ(f.wrapper().saveSmartTypes(), FacadeResult::Success);
                return SmartListFile::path(f.wrapper().getDefaultUser());
            }},
        PrivateWriter{
            "attachment", [](PrivateWriterTest& f) { return f.wrapper().completePathToAttachment(f.attached()); }},
        PrivateWriter{"attachmentClearCopy",
            [](PrivateWriterTest& f) {
                const std::uint32_t item = f.attached();
                return f.shownController().temporaryCopyOfAttachment(item);
            }},
        PrivateWriter{"customIcon",
            [](PrivateWriterTest& f) {
                QImage icon(16, 16, QImage::Format_ARGB32);
                icon.fill(Qt::red);
                const QString picture = Paths::temporaryFolder() + QStringLiteral("/icon.png");
                EXPECT_TRUE(QDir().mkpath(Paths::temporaryFolder()));
                EXPECT_TRUE(icon.save(picture));
                f.wrapper().addCustomIconsFromImages({picture});
                const QStringList icons =
                    QDir(f.wrapper().iconsFolder()).entryList({QStringLiteral("*.png")}, QDir::Files);
                return icons.isEmpty() ? QString() : QDir(f.wrapper().iconsFolder()).filePath(icons.first());
            }},
        PrivateWriter{"backup",
            [](PrivateWriterTest& f) {
                EXPECT_EQ(FacadeExchange(f.wrapper()).doBackup(), FacadeExchange::kSuccess);
                FacadeResult code = FacadeResult::Success;
                QDirIterator files(f.wrapper().backupBaseLocation(&code), QDir::Files, QDirIterator::Subdirectories);
                return files.hasNext() ? files.next() : QString();
            }}),
    [](const ::testing::TestParamInfo<PrivateWriter>& testCase) { return std::string(testCase.param.name); });

// What an earlier version left open in the application's folders is closed at start; a link is neither changed
// nor followed.
TEST_F(PrivateFilesFixture, TheStartClosesWhatWasLeftOpen)
{
    const QString outside = homePath(QStringLiteral("elsewhere/kept.txt"));
    DesktopEntryTree::write(outside, QStringLiteral("not ours"));
    ASSERT_TRUE(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QStringList files;
    for (const QString& location : PrivateFiles::ownLocations()) {
        if (location == Paths::systemPreferencesFile()) {
            DesktopEntryTree::write(location, QStringLiteral("<plist/>"));
            files << location;
            continue;
        }
        const QString file = location + QStringLiteral("/older/left.txt");
        DesktopEntryTree::write(file, QStringLiteral("titles"));
        ASSERT_TRUE(QFile::link(outside, location + QStringLiteral("/link")));
        files << file;
        ASSERT_EQ(::chmod(QFile::encodeName(location + QStringLiteral("/older")).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(location).constData(), 0755), 0);
    }
    for (const QString& file : files)
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);

    PrivateFiles::closeOwnLocations();

    for (const QString& file : files)
        expectPrivate(file);
    EXPECT_EQ(privateFilesModeOf(outside), 0604);
}

} // namespace
