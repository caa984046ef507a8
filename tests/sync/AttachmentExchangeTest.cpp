#include "SyncFacadeFixture.h"

#include "facade/AttachmentFiles.h"
#include "facade/StoredItemKeys.h"
#include "platform/SafePath.h"
#include "support/FakeDeviceDatabase.h"
#include "sync/TessarinDataBaseSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes each "name=content" word (names without ".tfa") as a file into the folder, made when missing.
void attachmentFiles(const QString& folder, const char* words)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& word : QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char('='));
        QFile file(QDir(folder).filePath(parts.value(0) + QStringLiteral(".tfa")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(parts.value(1).toUtf8());
    }
}

// The folder's files as "name=content" words, sorted; "-" when the folder does not exist.
QString attachmentState(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return QStringLiteral("-");
    QStringList words;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(entry.absoluteFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        words.append(entry.completeBaseName() + QLatin1Char('=') + QString::fromUtf8(file.readAll()));
    }
    return words.join(QLatin1Char(' '));
}

QVariantList attachmentIds(std::initializer_list<int> ids)
{
    QVariantList list;
    for (const int id : ids)
        list.append(id);
    return list;
}

struct AttachmentLists {
    QVariantList requiredInSrc;
    QVariantList deletedInSrc;
    QVariantList requiredInDest;
    QVariantList deletedInRemote;
};

class AttachmentExchangeTest : public SyncFacadeFixture {
protected:
    void TearDown() override
    {
        SafePath::setFaultForTesting({});
        SyncFacadeFixture::TearDown();
    }
    QString desktop() { return wrapper().dbSyncAttachmentFolderPath(); }
    static QString staging() { return TessarinDataBaseSync::deviceStagingFolder(); }
    QString other() { return homePath(QStringLiteral("other/Files")); }
    void engineOn(TessarinDataBaseSync& engine, const AttachmentLists& lists)
    {
        engine.setCurrentDataBase(&wrapper());
        engine.setMIsiPhoneSync(true);
        engine.setAttachmentListsForTesting(
            lists.requiredInSrc, lists.deletedInSrc, lists.requiredInDest, lists.deletedInRemote);
    }
};

// --- File sessions ---

// The folder's files as attachmentState shows them, but a waiting file as "+<id>" when its name is bound to the key
// "k<id>" (what the side's content gives the record) and as "?<name>" otherwise.
QString waitingState(const QString& folder)
{
    QStringList words;
    for (QString word : attachmentState(folder).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = word.section(QLatin1Char('='), 0, 0);
        const QString content = word.section(QLatin1Char('='), 1);
        if (name.startsWith(QLatin1Char('.'))) {
            const QString file =
                QDir(folder).entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden).value(0);
            const auto pending = AttachmentFiles::parsePendingFileName(file);
            const bool bound = pending
                && pending->keyMark
                    == AttachmentFiles::keyMark(QStringLiteral("k%1").arg(pending->recordNumber, 0, 16));
            word = bound ? QStringLiteral("+%1=%2").arg(pending->recordNumber, 0, 16).arg(content)
                         : QStringLiteral("?") + file;
        }
        words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

// A side's new content naming an attachment with the key "k<id>" on each record id.
QVariantMap namingContent(const std::vector<int>& ids)
{
    QVariantList records;
    for (const int id : ids)
        records.append(QVariantMap{{kRecordUniqueID, id},
            {kKeyAttachment, QVariantMap{{kAttachmentPasskey, QStringLiteral("k%1").arg(id, 0, 16)}}}});
    return QVariantMap{{kSyncRecords, records}};
}

struct FileMoveCase {
    const char* name;
    int mode;
    const char* desktopBefore;
    const char* otherBefore; // nullptr: no folder
    AttachmentLists lists;
    std::vector<int> currentNames; // the records of the current side's new content naming attachments
    std::vector<int> otherNames;
    const char* desktopAfter;
    const char* otherAfter;
};

void PrintTo(const FileMoveCase& row, std::ostream* os)
{
    *os << row.name;
}

class FileMoveTest : public AttachmentExchangeTest, public ::testing::WithParamInterface<FileMoveCase> { };

// Before either side is saved nothing is deleted or replaced: a received file waits beside the side's own under a
// name bound to the key of the record that will name it, and only a record that names an attachment receives one.
TEST_P(FileMoveTest, ReceivedFilesWaitForTheSaveAndNothingIsDeletedBeforeIt)
{
    const FileMoveCase& row = GetParam();
    const QString otherFile = homePath(QStringLiteral("other/other.tdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile).path()));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    FacadeResult code = FacadeResult::Success;
    ASSERT_TRUE(QFile::copy(wrapper().databaseFilePathForUser(wrapper().getCurrentUser(), &code), otherFile));
    attachmentFiles(desktop(), row.desktopBefore);
    if (row.otherBefore)
        attachmentFiles(other(), row.otherBefore);
    auto otherSide = TessarinDataBaseWrapper::initWithFilePath(otherFile);
    ASSERT_EQ(otherSide->dbSyncAttachmentFolderPath(), other());

    TessarinDataBaseSync engine;
    engineOn(engine, row.lists);
    engine.moveFileSessionAttachments(
        row.mode, wrapper(), *otherSide, namingContent(row.currentNames), namingContent(row.otherNames));
    EXPECT_EQ(waitingState(desktop()), QString::fromLatin1(row.desktopAfter));
    EXPECT_EQ(waitingState(other()), QString::fromLatin1(row.otherAfter));
}

INSTANTIATE_TEST_SUITE_P(Modes, FileMoveTest,
    ::testing::Values(FileMoveCase{"mode 0 into a missing folder", 0, "1=d 2=d", nullptr,
                          {attachmentIds({1, 3}), attachmentIds({2}), {}, {}}, {}, {1, 3}, "1=d 2=d", "+1=d"},
        FileMoveCase{"mode 0 deletes nothing before the save", 0, "1=d 2=d", "1=o 2=o",
            {attachmentIds({1, 2}), attachmentIds({2}), {}, {}}, {}, {1, 2}, "1=d 2=d", "+1=d +2=d 1=o 2=o"},
        FileMoveCase{"mode 1", 1, "1=d 2=d", "1=o 3=o", {attachmentIds({1, 3, 4}), attachmentIds({2}), {}, {}}, {1, 3},
            {}, "+1=o +3=o 1=d 2=d", "1=o 3=o"},
        FileMoveCase{"mode 2", 2, "1=d 2=d 5=d", "3=o 4=o 6=o",
            {attachmentIds({3, 7}), attachmentIds({2}), attachmentIds({5, 1}), attachmentIds({4})}, {3, 7}, {1, 5},
            "+3=o 1=d 2=d 5=d", "+1=d +5=d 3=o 4=o 6=o"},
        FileMoveCase{"a record naming no attachment receives none", 2, "1=d", "2=o",
            {attachmentIds({2}), {}, attachmentIds({1}), {}}, {}, {}, "1=d", "2=o"}));

// --- Device sessions: the two-way exchange ---

TEST_F(AttachmentExchangeTest, TheDevicesReplacementReachesTheDesktopOnlyWhenItCame)
{
    attachmentFiles(desktop(), "1=d 2=d 3=d 4=d");
    attachmentFiles(staging(), "1=p 9=p");
    FakeDeviceDatabase device;
    TessarinDataBaseSync engine;
    engineOn(engine, {attachmentIds({1, 2}), attachmentIds({1, 2, 3}), attachmentIds({4, 5}), attachmentIds({4, 8})});
    engine.setRemoteiPhoneDataBase(&device);
    ASSERT_TRUE(engine.exchnageAttachments());
    // 1 replaced by the device's file; 2 the device did not send: the desktop's stays; 3 deleted on the device.
    EXPECT_EQ(attachmentState(desktop()), QStringLiteral("1=p 2=d 4=d"));
    // Exactly the files the device is to receive (5 has none).
    EXPECT_EQ(attachmentState(staging()), QStringLiteral("4=d"));
    // 4 is sent, so it is not also deleted there.
    EXPECT_EQ(device.callsOf(QStringLiteral("addToAttachmentToBeDeletedTable")),
        (std::vector<QVariantList>{QVariantList{QVariant(attachmentIds({8}))}}));
    EXPECT_EQ(engine.attachmentsToBeDeletedInRemote(), attachmentIds({8}));
}

TEST_F(AttachmentExchangeTest, AHandheldsDeletionsLeaveTheStagingFolder)
{
    attachmentFiles(desktop(), "4=d");
    attachmentFiles(staging(), "7=p 8=p");
    FakeDeviceDatabase device;
    TessarinDataBaseSync engine;
    engineOn(engine, {{}, {}, attachmentIds({4}), attachmentIds({7})});
    engine.setMIsBlackBerrySync(true);
    engine.setRemoteBlackBerryDataBase(&device);
    ASSERT_TRUE(engine.exchnageAttachments());
    EXPECT_EQ(attachmentState(staging()), QStringLiteral("4=d"));
    EXPECT_TRUE(device.callsOf(QStringLiteral("addToAttachmentToBeDeletedTable")).empty());
}

TEST_F(AttachmentExchangeTest, AFileThatCannotBeTakenIntoTheDesktopFailsTheExchange)
{
    attachmentFiles(desktop(), "1=d");
    attachmentFiles(staging(), "1=p");
    const QString blocked = SafePath::resolvedPath(QDir(desktop()).filePath(QStringLiteral("1.tfa")));
    SafePath::setFaultForTesting([blocked](const QString& path) { return path == blocked; });
    TessarinDataBaseSync engine;
    engineOn(engine, {attachmentIds({1}), {}, {}, {}});
    EXPECT_FALSE(engine.exchnageAttachments());
    EXPECT_EQ(attachmentState(desktop()), QStringLiteral("1=d"));
}

// --- Device modes 0 and 1 ---

TEST_F(AttachmentExchangeTest, ModeZeroSendsEveryDesktopFileUnlessStagingCannotBeEmptied)
{
    attachmentFiles(desktop(), "1=d 2=d");
    attachmentFiles(staging(), "8=p 9=p");
    TessarinDataBaseSync engine;
    engineOn(engine, {});
    const QString blocked = SafePath::resolvedPath(QDir(staging()).filePath(QStringLiteral("9.tfa")));
    SafePath::setFaultForTesting([blocked](const QString& path) { return path == blocked; });
    EXPECT_FALSE(engine.copyDesktopAttachmentsiPhoneTo());
    EXPECT_EQ(attachmentState(staging()), QStringLiteral("9=p"));

    SafePath::setFaultForTesting({});
    EXPECT_TRUE(engine.copyDesktopAttachmentsiPhoneTo());
    EXPECT_EQ(attachmentState(staging()), QStringLiteral("1=d 2=d"));
}

TEST_F(AttachmentExchangeTest, ModeOneExchangesTheDesktopFolderInOnlyWhenComplete)
{
    attachmentFiles(desktop(), "1=d 2=d");
    attachmentFiles(staging(), "2=p 3=p");
    TessarinDataBaseSync engine;
    engineOn(engine, {});
    // A folder left over by an earlier run that cannot be cleared away.
    const QString incoming = desktop() + QStringLiteral(".incoming");
    attachmentFiles(incoming, "7=x");
    const QString blocked = SafePath::resolvedPath(incoming);
    SafePath::setFaultForTesting([blocked](const QString& path) { return path == blocked; });
    EXPECT_FALSE(engine.copyiPhoneAttachmentsToDesktop({}));
    EXPECT_EQ(attachmentState(desktop()), QStringLiteral("1=d 2=d"));
    SafePath::setFaultForTesting({});

    EXPECT_TRUE(engine.copyiPhoneAttachmentsToDesktop({}));
    EXPECT_EQ(attachmentState(desktop()), QStringLiteral("2=p 3=p"));
    EXPECT_FALSE(QFileInfo::exists(incoming));
}

// The files of the records the desktop keeps stay where the device sent none for them (all of them, for an edition
// that exchanges no attachments); a file the device sent replaces the desktop's; the records the device's replace
// lose theirs.
TEST_F(AttachmentExchangeTest, ModeOneKeepsTheFilesOfKeptRecordsTheDeviceDidNotSend)
{
    struct Row {
        const char* staged;
        QVariantList kept;
        const char* after;
    };
    const QList<Row> rows = {
        {"", attachmentIds({1, 2}), "1=d 2=d"},
        {"", attachmentIds({2}), "2=d"},
        {"2=p 3=p", attachmentIds({1, 2, 3}), "1=d 2=p 3=p"},
        {"3=p", {}, "3=p"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.staged);
        QDir(desktop()).removeRecursively();
        QDir(staging()).removeRecursively();
        attachmentFiles(desktop(), "1=d 2=d");
        attachmentFiles(staging(), row.staged);
        TessarinDataBaseSync engine;
        engineOn(engine, {});
        EXPECT_TRUE(engine.copyiPhoneAttachmentsToDesktop(row.kept));
        EXPECT_EQ(attachmentState(desktop()), QString::fromLatin1(row.after));
    }
}

// --- Android flags ---

struct AndroidFlagCase {
    int from;
    int toAndroid;
    int toDesktop;
};

class AndroidFlagTest : public ::testing::TestWithParam<AndroidFlagCase> { };

TEST_P(AndroidFlagTest, ConvertsEveryRecordAndLeavesTheRestAlone)
{
    const AndroidFlagCase& row = GetParam();
    const QVariantList categories{QVariantMap{{kItemUID, QStringLiteral("C")}}};
    const QVariantMap content{{kSyncCategories, categories},
        {kSyncRecords, QVariantList{QVariantMap{{kRecordUniqueID, 1}, {kRecordFlags, row.from}}}}};
    const QVariantMap android = TessarinDataBaseSync::convertedAndroidDBRecordsFromMacDetails(content);
    const QVariantMap desktop = TessarinDataBaseSync::convertedMacDBRecordsFromAndroidDetails(content);
    EXPECT_EQ(android.value(kSyncRecords).toList().value(0).toMap().value(kRecordFlags).toInt(), row.toAndroid);
    EXPECT_EQ(desktop.value(kSyncRecords).toList().value(0).toMap().value(kRecordFlags).toInt(), row.toDesktop);
    EXPECT_EQ(android.value(kSyncCategories), QVariant(categories));
    EXPECT_EQ(content.value(kSyncRecords).toList().value(0).toMap().value(kRecordFlags).toInt(), row.from);
}

INSTANTIATE_TEST_SUITE_P(Flags, AndroidFlagTest,
    ::testing::Values(AndroidFlagCase{0x21, 1, 33}, AndroidFlagCase{0x01, 0, 33}, AndroidFlagCase{0x20, 1, 33},
        AndroidFlagCase{0, 0, 1}));

} // namespace
