#include "RecordsFixture.h"

#include "facade/AttachmentFiles.h"
#include "model/TSNRecord.h"
#include "portable/AttachmentLength.h"
#include "portable/CTSNFileEncrypter.h"
#include "portable/DatabaseFile.h"
#include "support/AttachedContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

const QByteArray kThirteenBytes("thirteen byte");
const QByteArray kOtherContent("another file, of thirty bytes");

class AttachmentsTest : public RecordsFixture {
protected:
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        TessarinDataBaseWrapper::setPassKeySourceForTesting(nullptr);
        RecordsFixture::TearDown();
    }

    // A plain file to attach.
    QString source(const QString& name, const QByteArray& content)
    {
        const QString path = homePath(QStringLiteral("sources/") + name);
        writeFile(path, content);
        return path;
    }

    // Adds a record that asks for the file to be attached; its item index.
    qsizetype addWithFile(const QString& title, const QString& path)
    {
        return add(title, kUnfiledUIDText, kUnfiledUIDText, {{kKeyAttachment, QVariantMap{{kAttachmentPath, path}}}});
    }

    QString folder() { return wrapper().pathToAttachment(); }
    QString fileOf(qsizetype index) { return wrapper().completePathToAttachment(std::uint32_t(index)); }
    QStringList folderEntries()
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
    std::uint8_t flags(qsizetype index) { return Access::storedRecordAtIndex(wrapper(), index)->attributes; }

    static QByteArray deciphered(const QByteArray& enciphered, const QString& key)
    {
        std::vector<std::uint8_t> bytes(enciphered.begin(), enciphered.end());
        CTSNFileEncrypter(key.toStdString()).DecryptData(bytes);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }

    static bool isPassKey(const QString& key)
    {
        return QRegularExpression(QStringLiteral("^[a-zA-Z0-9]{20}$")).match(key).hasMatch();
    }

    // The attachment as the strings, the list entry and the file show it: the name and key agree everywhere and
    // the file deciphers to `content` and its zero fill.
    void expectAttachment(qsizetype index, const QString& name, const QByteArray& content)
    {
        const auto position = std::uint32_t(index);
        EXPECT_TRUE(wrapper().itemHasAttachment(position));
        EXPECT_EQ(wrapper().attachmentName(position), name);
        const QString key = wrapper().attachmentPaassKey(position);
        EXPECT_TRUE(isPassKey(key)) << key.toStdString();
        const QByteArray file = readFile(fileOf(index));
        EXPECT_EQ(file.size(), (content.size() + 7) / 8 * 8);
        EXPECT_EQ(deciphered(file, key), content + QByteArray(file.size() - content.size(), '\0'));
        const QVariantMap entry = item(index).value(kKeyAttachment).toMap();
        EXPECT_EQ(entry.value(kAttachmentName).toString(), name);
        EXPECT_EQ(entry.value(kAttachmentPasskey).toString(), key);
        EXPECT_FALSE(entry.value(kAttachmentSize).toString().isEmpty());
        EXPECT_FALSE(entry.contains(kAttachmentPath));
    }

    void expectNoAttachment(qsizetype index)
    {
        EXPECT_FALSE(wrapper().itemHasAttachment(std::uint32_t(index)));
        EXPECT_TRUE(wrapper().attachmentName(std::uint32_t(index)).isNull());
        EXPECT_TRUE(wrapper().attachmentPaassKey(std::uint32_t(index)).isNull());
        EXPECT_FALSE(item(index).contains(kKeyAttachment));
        EXPECT_FALSE(QFileInfo::exists(fileOf(index)));
    }
};

TEST_F(AttachmentsTest, FileNamesAreTheLowerCaseHexadecimalRecordNumber)
{
    const struct {
        std::uint32_t id;
        const char* name;
    } cases[] = {{255, "ff.tfa"}, {0x8000000Au, "8000000a.tfa"}, {1234567, "12d687.tfa"}};
    for (const auto& c : cases) {
        EXPECT_EQ(AttachmentFiles::fileName(c.id), c.name);
        EXPECT_EQ(wrapper().completePathToAttachmentsWithRecordUID(QString::number(c.id, 16)),
            QDir(folder()).filePath(c.name));
    }
    // An id text that is not one name inside the folder names no file.
    for (const QString& bad : {QString(), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("../ff")})
        EXPECT_TRUE(wrapper().completePathToAttachmentsWithRecordUID(bad).isNull()) << bad.toStdString();
    EXPECT_TRUE(wrapper().completePathToAttachment(0).isNull()) << "no record at the index";
}

TEST_F(AttachmentsTest, RecordObjectsDeleteTheFileTheSharedFacadeNames)
{
    const qsizetype index = addWithFile(QStringLiteral("Scan"), source(QStringLiteral("scan.txt"), kThirteenBytes));
    ASSERT_TRUE(QFileInfo::exists(fileOf(index)));
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(&wrapper());
    // The first use of the shared facade installs the model's path hook.
    (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const auto record = TSNRecord::recordFromInfo(item(index));
    record->deleteAttachmentAndSave();
    TessarinDataBaseWrapper::setSharedTessarinDataBaseWrapperForTesting(nullptr);
    EXPECT_FALSE(QFileInfo::exists(fileOf(index)));
    EXPECT_EQ(*record->mFlags() & 0x08, 0x08);
}

TEST_F(AttachmentsTest, AddReplaceAndRemoveThroughTheRecordOperations)
{
    const qsizetype index = addWithFile(QStringLiteral("Scan"), source(QStringLiteral("scan.txt"), kThirteenBytes));
    expectAttachment(index, QStringLiteral("scan.txt"), kThirteenBytes);
    const QString firstKey = wrapper().attachmentPaassKey(0);
    reopen();
    expectAttachment(index, QStringLiteral("scan.txt"), kThirteenBytes);

    // A new file in place of the old one.
    QVariantMap edited = item(index);
    edited.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, source(QStringLiteral("other.pdf"), kOtherContent)}});
    ASSERT_EQ(wrapper().replaceItem(edited, 0), FacadeResult::Success);
    expectAttachment(index, QStringLiteral("other.pdf"), kOtherContent);
    EXPECT_NE(wrapper().attachmentPaassKey(0), firstKey);
    EXPECT_EQ(flags(index) & (kDBAttrAttachmentAdded | kDBAttrAttachmentRemoved),
        kDBAttrAttachmentAdded | kDBAttrAttachmentRemoved);
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(fileOf(index)).fileName()}) << "only the new file";
    EXPECT_EQ(edited, item(index)) << "the caller's dictionary shows what the list holds";
    reopen();
    expectAttachment(index, QStringLiteral("other.pdf"), kOtherContent);

    // An empty name asks for removal.
    edited = item(index);
    edited.insert(kKeyAttachment, QVariantMap{{kAttachmentName, QString()}});
    ASSERT_EQ(wrapper().replaceItem(edited, 0), FacadeResult::Success);
    expectNoAttachment(index);
    EXPECT_TRUE(flags(index) & kDBAttrAttachmentRemoved);
    EXPECT_TRUE(folderEntries().isEmpty());
    reopen();
    expectNoAttachment(index);
}

// Until a save stores the record naming the new key, the new file waits beside the old one, hidden; the record
// reads its new attachment meanwhile. A save that fails leaves the file in use as it was, and a start drops what
// waited.
TEST_F(AttachmentsTest, ANewFileTakesTheRecordsPlaceOnlyWithTheSave)
{
    addWithFile(QStringLiteral("Scan"), source(QStringLiteral("scan.txt"), kThirteenBytes));
    const QByteArray saved = readFile(fileOf(0));
    const QString destination = homePath(QStringLiteral("out/scan.txt"));
    QDir().mkpath(QFileInfo(destination).path());
    const auto hiddenEntries = [this] {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".td-new."));
    };

    ASSERT_TRUE(wrapper().addAttachment(source(QStringLiteral("other.pdf"), kOtherContent), 0));
    EXPECT_EQ(readFile(fileOf(0)), saved) << "the file in use stays until the save";
    EXPECT_EQ(hiddenEntries().size(), 1);
    ASSERT_TRUE(wrapper().downloadAttachmentof(0, destination));
    EXPECT_EQ(readFile(destination).left(kOtherContent.size()), kOtherContent);

    DBFileSetFaultHookForTesting([](DBFileStep step, const std::string& path) {
        return step == DBFileStep::Write && path.find(".td-temp.") != std::string::npos ? ENOSPC : 0;
    });
    EXPECT_EQ(wrapper().saveToDataBase(), FacadeResult::NoNewItem);
    EXPECT_EQ(readFile(fileOf(0)), saved);
    EXPECT_EQ(hiddenEntries().size(), 1);
    // The save on closing fails as well, so the file keeps the old record.
    reopen();
    DBFileSetFaultHookForTesting({});
    expectAttachment(0, QStringLiteral("scan.txt"), kThirteenBytes);
    EXPECT_TRUE(hiddenEntries().isEmpty()) << "the start drops the file no saved record names";

    ASSERT_TRUE(wrapper().addAttachment(source(QStringLiteral("other.pdf"), kOtherContent), 0));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    expectAttachment(0, QStringLiteral("other.pdf"), kOtherContent);
    EXPECT_TRUE(hiddenEntries().isEmpty());
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(fileOf(0)).fileName()});
}

// A file that is not whole cipher blocks was cut short: extracting it is an error, and nothing is written.
TEST_F(AttachmentsTest, AFileCutShortIsAnErrorNotAnAttachment)
{
    addWithFile(QStringLiteral("Scan"), source(QStringLiteral("scan.txt"), kOtherContent));
    const QString destination = homePath(QStringLiteral("out/scan.txt"));
    QDir().mkpath(QFileInfo(destination).path());
    for (const qsizetype length : {qsizetype(0), qsizetype(13), qsizetype(31)}) {
        SCOPED_TRACE(length);
        QFile file(fileOf(0));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(length));
        file.close();
        EXPECT_FALSE(wrapper().downloadAttachmentof(0, destination));
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
}

TEST_F(AttachmentsTest, RemovedRecordsTakeTheirFilesAlong)
{
    for (const QString& title : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
        addWithFile(title, source(title + QStringLiteral(".txt"), title.toUtf8()));
    const QString first = fileOf(0), second = fileOf(1), third = fileOf(2), fourth = fileOf(3);
    ASSERT_EQ(folderEntries().size(), 4);

    ASSERT_EQ(wrapper().removeItemAtIndex(1), FacadeResult::Success);
    EXPECT_FALSE(QFileInfo::exists(second));
    ASSERT_EQ(wrapper().removeItemAtIndexes(indexSet({0, 2})), FacadeResult::Success);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(fourth));
    EXPECT_TRUE(QFileInfo::exists(third));
    EXPECT_EQ(titles(), QStringList{"C"});
    reopen();
    expectAttachment(0, QStringLiteral("C.txt"), QByteArray("C"));
}

TEST_F(AttachmentsTest, ADuplicatedRecordSharesTheKeyAndHasItsOwnFile)
{
    addWithFile(QStringLiteral("Original"), source(QStringLiteral("deed.txt"), kThirteenBytes));
    const QVariantMap original = item(0);
    QVariantMap info = original.value(kKeyAttachment).toMap();
    info.insert(kDuplicateAttachment, original.value(kRecordUniqueID));
    add(QStringLiteral("Copy"), kUnfiledUIDText, kUnfiledUIDText, {{kKeyAttachment, info}});

    expectAttachment(1, QStringLiteral("deed.txt"), kThirteenBytes);
    EXPECT_EQ(wrapper().attachmentPaassKey(1), wrapper().attachmentPaassKey(0));
    EXPECT_NE(fileOf(1), fileOf(0));
    EXPECT_EQ(readFile(fileOf(1)), readFile(fileOf(0)));
    reopen();
    expectAttachment(0, QStringLiteral("deed.txt"), kThirteenBytes);
    expectAttachment(1, QStringLiteral("deed.txt"), kThirteenBytes);
}

TEST_F(AttachmentsTest, RemovingWhereThereIsNoAttachmentOnlyMarksTheRecord)
{
    addWithFile(QStringLiteral("Has one"), source(QStringLiteral("kept.txt"), kThirteenBytes));
    add(QStringLiteral("Has none"));
    const QString dateBefore = item(1).value(fieldKey(9)).toString();
    const QStringList filesBefore = folderEntries();

    EXPECT_TRUE(wrapper().removeAttachment(1));
    EXPECT_EQ(folderEntries(), filesBefore) << "nothing deleted";
    EXPECT_TRUE(flags(1) & kDBAttrAttachmentRemoved);
    EXPECT_FALSE(item(1).contains(kKeyAttachment));
    EXPECT_EQ(item(1).value(fieldKey(9)).toString(), dateBefore);
    EXPECT_FALSE(wrapper().removeAttachment(5)) << "no record at the index";
}

TEST_F(AttachmentsTest, AnEmptyFileLeavesTheOneSpacePlaceholderWhichExtractsEmpty)
{
    addWithFile(QStringLiteral("Empty"), source(QStringLiteral("empty.txt"), QByteArray()));
    EXPECT_EQ(readFile(fileOf(0)), QByteArray(" "));
    EXPECT_EQ(wrapper().attachmentName(0), QStringLiteral("empty.txt"));

    const QString destination = homePath(QStringLiteral("out/empty.txt"));
    QDir().mkpath(QFileInfo(destination).path());
    ASSERT_TRUE(wrapper().downloadAttachmentof(0, destination));
    EXPECT_EQ(readFile(destination), QByteArray());
}

// Every length from empty to past two blocks. The attachment file is what it always was (whole blocks, the last
// zero-filled, or the one space of an empty file) under a key of 20 characters from a-z, A-Z and 0-9, so every
// other edition reads the same bytes; extracting hands back exactly the bytes attached and the list shows their size,
// also after a reopen and on a record that took the same file and key from elsewhere (a download, a device).
class AttachedLengthTest : public AttachmentsTest, public ::testing::WithParamInterface<int> { };

TEST_P(AttachedLengthTest, ExtractingHandsBackTheBytesAttachedAndTheListShowsTheirSize)
{
    const int size = GetParam();
    const QByteArray content = attachedContent(size);
    const qsizetype index = addWithFile(QStringLiteral("Scan"), source(QStringLiteral("scan.bin"), content));
    const QString key = wrapper().attachmentPaassKey(std::uint32_t(index));
    EXPECT_TRUE(isPassKey(key)) << key.toStdString();
    const QByteArray file = readFile(fileOf(index));
    if (size == 0) {
        EXPECT_EQ(file, QByteArray(" "));
    } else {
        EXPECT_EQ(file.size(), (size + 7) / 8 * 8);
        EXPECT_EQ(deciphered(file, key), content + QByteArray(file.size() - size, '\0'));
    }

    const auto expectHandedBack = [&](qsizetype at, const QString& road) {
        const QString out = homePath(QStringLiteral("out/%1.bin").arg(road));
        QDir().mkpath(QFileInfo(out).path());
        ASSERT_TRUE(wrapper().downloadAttachmentof(std::uint32_t(at), out)) << road.toStdString();
        EXPECT_EQ(readFile(out), content) << road.toStdString();
        EXPECT_EQ(item(at).value(kKeyAttachment).toMap().value(kAttachmentSize).toString(), attachedSizeText(size))
            << road.toStdString();
    };
    expectHandedBack(index, QStringLiteral("added"));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    reopen();
    expectHandedBack(index, QStringLiteral("reopened"));

    const qsizetype other = add(QStringLiteral("Elsewhere"));
    const QString downloaded = homePath(QStringLiteral("download/file.bin"));
    writeFile(downloaded, file);
    ASSERT_TRUE(wrapper().addAttachmentDataFromDictionary(
        {{kDownLoadedAttachmentPath, downloaded}, {kRecordUniqueID, item(other).value(kRecordUniqueID)},
            {kAttachmentName, QStringLiteral("scan.bin")}, {kAttachmentPasskey, key}}));
    expectHandedBack(other, QStringLiteral("installed"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AttachedLengthTest, ::testing::Range(0, 18));

// A key that tells no fill (made by another edition, or before keys told it): the file comes back with the zero
// fill of its last block, as it always did, and the list shows that size.
TEST_F(AttachmentsTest, AKeyThatTellsNoFillHandsBackTheZeroFill)
{
    const qsizetype index = add(QStringLiteral("From a phone"));
    const QString key = QStringLiteral("Zx9Yw8Vu7Ts6Rq5Po4Nm");
    ASSERT_FALSE(AttachmentLength::fillToldBy(key.toStdString()));
    std::vector<std::uint8_t> bytes(kThirteenBytes.begin(), kThirteenBytes.end());
    CTSNFileEncrypter(key.toStdString()).EncryptData(bytes);
    const QString downloaded = homePath(QStringLiteral("download/file.bin"));
    writeFile(downloaded, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    ASSERT_TRUE(wrapper().addAttachmentDataFromDictionary(
        {{kDownLoadedAttachmentPath, downloaded}, {kRecordUniqueID, item(index).value(kRecordUniqueID)},
            {kAttachmentName, QStringLiteral("scan.txt")}, {kAttachmentPasskey, key}}));
    const QString out = homePath(QStringLiteral("out/scan.txt"));
    QDir().mkpath(QFileInfo(out).path());
    ASSERT_TRUE(wrapper().downloadAttachmentof(std::uint32_t(index), out));
    EXPECT_EQ(readFile(out), kThirteenBytes + QByteArray(3, '\0'));
    EXPECT_EQ(item(index).value(kKeyAttachment).toMap().value(kAttachmentSize).toString(), QStringLiteral("16 bytes"));
}

TEST_F(AttachmentsTest, ExtractingWritesTheDecipheredFileForItsOwnerAlone)
{
    addWithFile(QStringLiteral("Scan"), source(QStringLiteral("scan.txt"), kThirteenBytes));
    const QString destination = homePath(QStringLiteral("out/scan.txt"));
    QDir().mkpath(QFileInfo(destination).path());
    writeFile(destination, "an older file of that name, longer than the attachment");
    ASSERT_TRUE(wrapper().downloadAttachmentof(0, destination));
    EXPECT_EQ(readFile(destination), kThirteenBytes);
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(destination).permissions() & others, QFile::Permissions());
    EXPECT_TRUE(QFileInfo(destination).permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));

    // A name without a key: nothing to decipher with, so nothing is written.
    QVariantMap keyless = item(0);
    keyless.insert(kKeyAttachment, QVariantMap{{kAttachmentName, QStringLiteral("scan.txt")}});
    ASSERT_EQ(wrapper().replaceItem(keyless, 0), FacadeResult::Success);
    ASSERT_TRUE(wrapper().itemHasAttachment(0));
    const QString second = homePath(QStringLiteral("out/second.txt"));
    EXPECT_FALSE(wrapper().downloadAttachmentof(0, second));
    EXPECT_FALSE(QFileInfo::exists(second));
}

// A source that cannot be read, or no pass key, changes nothing: the old attachment, strings, flags and list entry
// stay, and the list shows no stale request. The edit that asked for it is refused as a whole, so the person learns
// that the file was not attached.
TEST_F(AttachmentsTest, AFailedAttachLeavesTheRecordAsItWas)
{
    const struct {
        const char* why;
        bool missingSource;
        bool keyless;
    } cases[] = {{"missing source", true, false}, {"source is a folder", false, false}, {"no pass key", false, true}};
    addWithFile(QStringLiteral("Scan"), source(QStringLiteral("scan.txt"), kThirteenBytes));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    const QString key = wrapper().attachmentPaassKey(0);
    const QByteArray file = readFile(fileOf(0));
    const std::uint8_t flagsBefore = flags(0);
    const QVariantMap entryBefore = item(0);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QString path = homePath(QStringLiteral("sources/missing.txt"));
        if (!c.missingSource)
            path = c.keyless ? source(QStringLiteral("fine.txt"), kOtherContent) : homePath(QStringLiteral("sources"));
        if (c.keyless)
            TessarinDataBaseWrapper::setPassKeySourceForTesting([](std::uint32_t&) { return false; });
        EXPECT_FALSE(wrapper().addAttachment(path, 0));
        QVariantMap edited = item(0);
        edited.insert(kKeyAttachment, QVariantMap{{kAttachmentPath, path}});
        EXPECT_EQ(wrapper().replaceItem(edited, 0), FacadeResult::BadInput);
        TessarinDataBaseWrapper::setPassKeySourceForTesting(nullptr);

        expectAttachment(0, QStringLiteral("scan.txt"), kThirteenBytes);
        EXPECT_EQ(wrapper().attachmentPaassKey(0), key);
        EXPECT_EQ(readFile(fileOf(0)), file);
        EXPECT_EQ(flags(0) & ~kDBAttrEdited, flagsBefore & ~kDBAttrEdited);
        EXPECT_EQ(item(0).value(kKeyAttachment), entryBefore.value(kKeyAttachment));
    }
    reopen();
    expectAttachment(0, QStringLiteral("scan.txt"), kThirteenBytes);
}

TEST_F(AttachmentsTest, ADownloadFindsItsRecordByIdAfterTheListChanged)
{
    add(QStringLiteral("First"));
    add(QStringLiteral("Target"));
    const QVariant targetID = item(1).value(kRecordUniqueID);
    // The cloud client looked up index 1; meanwhile the first record goes.
    ASSERT_EQ(wrapper().removeItemAtIndex(0, false), FacadeResult::Success);

    const QString key = QStringLiteral("Zx9Yw8Vu7Ts6Rq5Po4Nm");
    std::vector<std::uint8_t> bytes(kOtherContent.begin(), kOtherContent.end());
    CTSNFileEncrypter(key.toStdString()).EncryptData(bytes);
    const QString downloaded = homePath(QStringLiteral("download/file.bin"));
    writeFile(downloaded, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    const QVariantMap download{{kDownLoadedAttachmentPath, downloaded}, {kRecordIndex, 1}, {kRecordUniqueID, targetID},
        {kAttachmentName, QStringLiteral("cloud.txt")}, {kAttachmentPasskey, key}};
    ASSERT_TRUE(wrapper().addAttachmentDataFromDictionary(download));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    expectAttachment(0, QStringLiteral("cloud.txt"), kOtherContent);
    EXPECT_EQ(item(0).value(fieldKey(0)).toString(), QStringLiteral("Target"));

    // Nothing to install: an unknown record, an index past the list, a missing file.
    QVariantMap unknown = download;
    unknown.insert(kRecordUniqueID, 12345u);
    QVariantMap pastTheList = download;
    pastTheList.remove(kRecordUniqueID);
    pastTheList.insert(kRecordIndex, 1);
    QVariantMap missingFile = download;
    missingFile.insert(kDownLoadedAttachmentPath, homePath(QStringLiteral("download/none.bin")));
    missingFile.insert(kAttachmentName, QStringLiteral("never.txt"));
    for (const QVariantMap& refused : {unknown, pastTheList, missingFile})
        EXPECT_FALSE(wrapper().addAttachmentDataFromDictionary(refused));
    expectAttachment(0, QStringLiteral("cloud.txt"), kOtherContent);
}

// Downloaded files installed together: each is taken from the download folder and flushed, and the folder once,
// before any record names its file. What cannot be flushed leaves its record as it was and nothing behind; a file
// that has another name too, or is a link, is never taken from where it is.
enum class DownloadFault { None, SecondFileFlush, FolderFlush, SecondHasAnotherName, SecondIsALink };

struct DownloadBatchCase {
    const char* name;
    DownloadFault fault;
    bool installed[3]; // of the three records A, B (which had an attachment) and C
    bool secondLeftInPlace; // B's downloaded file is still where it was
};

class DownloadBatchTest : public AttachmentsTest, public ::testing::WithParamInterface<DownloadBatchCase> { };

TEST_P(DownloadBatchTest, EachFileIsOnDiskBeforeItsRecordNamesIt)
{
    const DownloadBatchCase& row = GetParam();
    const QString key = QStringLiteral("Zx9Yw8Vu7Ts6Rq5Po4Nm");
    std::vector<std::uint8_t> bytes(kOtherContent.begin(), kOtherContent.end());
    CTSNFileEncrypter(key.toStdString()).EncryptData(bytes);
    const QByteArray enciphered(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const qsizetype records[3] = {add(QStringLiteral("A")),
        addWithFile(QStringLiteral("B"), source(QStringLiteral("scan.txt"), kThirteenBytes)), add(QStringLiteral("C"))};
    QList<QVariantMap> downloads;
    for (int i = 0; i < 3; ++i) {
        const QString file = homePath(QStringLiteral("download/%1").arg(i));
        writeFile(file, enciphered);
        downloads.append({{kDownLoadedAttachmentPath, file}, {kRecordUniqueID, item(records[i]).value(kRecordUniqueID)},
            {kAttachmentName, QStringLiteral("cloud %1.txt").arg(i)}, {kAttachmentPasskey, key}});
    }
    const QString second = downloads[1].value(kDownLoadedAttachmentPath).toString();
    const QString elsewhere = homePath(QStringLiteral("elsewhere.bin"));
    if (row.fault == DownloadFault::SecondHasAnotherName) {
        ASSERT_TRUE(QFile::copy(second, elsewhere));
        ASSERT_TRUE(QFile::remove(second));
        ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(second).constData()), 0);
    }
    if (row.fault == DownloadFault::SecondIsALink) {
        ASSERT_TRUE(QFile::rename(second, elsewhere));
        ASSERT_TRUE(QFile::link(elsewhere, second));
    }
    const std::string waitingSecond =
        AttachmentFiles::pendingFileName(item(records[1]).value(kRecordUniqueID).toUInt(), key).toStdString();
    const std::string attachmentFolder = QFile::encodeName(folder()).toStdString();
    DBFileSetFaultHookForTesting([&](DBFileStep step, const std::string& path) {
        if (row.fault == DownloadFault::SecondFileFlush && step == DBFileStep::Sync
            && path.find(waitingSecond) != std::string::npos)
            return EIO;
        return row.fault == DownloadFault::FolderFlush && step == DBFileStep::SyncFolder && path == attachmentFolder
            ? EIO
            : 0;
    });
    const int expected = int(row.installed[0]) + int(row.installed[1]) + int(row.installed[2]);
    EXPECT_EQ(wrapper().addAttachmentDataFromDictionaries(downloads), expected);
    DBFileSetFaultHookForTesting({});
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "saved" : "reopened");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            if (row.installed[i])
                expectAttachment(records[i], QStringLiteral("cloud %1.txt").arg(i), kOtherContent);
            else if (i == 1)
                expectAttachment(records[i], QStringLiteral("scan.txt"), kThirteenBytes);
            else
                expectNoAttachment(records[i]);
        }
        // Nothing waits any longer: every name in the folder is a record's file.
        for (const QString& entry : folderEntries())
            EXPECT_FALSE(entry.startsWith(QLatin1Char('.'))) << entry.toStdString();
        reopen();
    }
    EXPECT_EQ(QFileInfo::exists(second) || QFileInfo(second).isSymLink(), row.secondLeftInPlace);
    if (row.fault == DownloadFault::SecondHasAnotherName || row.fault == DownloadFault::SecondIsALink) {
        EXPECT_EQ(readFile(elsewhere), enciphered) << "the other name keeps its bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadBatchTest,
    ::testing::Values(DownloadBatchCase{"every file flushed", DownloadFault::None, {true, true, true}, false},
        DownloadBatchCase{"the second file not flushed", DownloadFault::SecondFileFlush, {true, false, true}, false},
        DownloadBatchCase{"the folder not flushed", DownloadFault::FolderFlush, {false, false, false}, false},
        DownloadBatchCase{
            "the second file has another name", DownloadFault::SecondHasAnotherName, {true, true, true}, true},
        DownloadBatchCase{"the second file is a link", DownloadFault::SecondIsALink, {true, false, true}, true}),
    [](const ::testing::TestParamInfo<DownloadBatchCase>& testCase) {
        std::string name = testCase.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(AttachmentsTest, QuestionsCopiesAndCleanUpOfTheFolder)
{
    add(QStringLiteral("None"));
    addWithFile(QStringLiteral("One"), source(QStringLiteral("one.txt"), kThirteenBytes));
    add(QStringLiteral("Also none"));
    EXPECT_TRUE(wrapper().anyRecordHasAtachementinIndexes(nullptr));
    EXPECT_FALSE(wrapper().anyRecordHasAtachementinIndexes(&static_cast<const TKIndexSet&>(indexSet({0, 2, 9}))));
    EXPECT_TRUE(wrapper().anyRecordHasAtachementinIndexes(&static_cast<const TKIndexSet&>(indexSet({9, 1}))));

    // With a set, only listed records with a file; without, every record's file, and no stray one.
    const QString withSet = homePath(QStringLiteral("export1"));
    const TKIndexSet listed = indexSet({0, 1});
    wrapper().copyAttachmentsForRecords(&listed, withSet);
    EXPECT_EQ(
        QDir(withSet + QStringLiteral("/Files")).entryList(QDir::Files), QStringList{QFileInfo(fileOf(1)).fileName()});
    writeFile(QDir(folder()).filePath(QStringLiteral("stray.tfa")), "left over");
    const QString whole = homePath(QStringLiteral("export2"));
    wrapper().copyAttachmentsForRecords(nullptr, whole);
    EXPECT_EQ(
        QDir(whole + QStringLiteral("/Files")).entryList(QDir::Files), QStringList{QFileInfo(fileOf(1)).fileName()});

    // Clean-up keeps only the files of listed attachments; a link is removed, never what it points to.
    const QString outside = homePath(QStringLiteral("outside/precious.txt"));
    writeFile(outside, "keep me");
    ASSERT_TRUE(QFile::link(outside, QDir(folder()).filePath(QStringLiteral("link.tfa"))));
    wrapper().cleanupAttachmentFolder();
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(fileOf(1)).fileName()});
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));

    // Nothing moves while a change waits to be saved; once saved, a removed attachment's file goes, and without any
    // attachment left every stray file goes too.
    ASSERT_TRUE(wrapper().removeAttachment(1));
    writeFile(QDir(folder()).filePath(QStringLiteral("stray.tfa")), "left over");
    wrapper().cleanupAttachmentFolder();
    EXPECT_EQ(folderEntries().size(), 2);
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    EXPECT_EQ(folderEntries(), QStringList{"stray.tfa"});
    wrapper().cleanupAttachmentFolder();
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(AttachmentsTest, DeletingFollowsNoLinkOutOfTheFolder)
{
    addWithFile(QStringLiteral("One"), source(QStringLiteral("one.txt"), kThirteenBytes));
    const QString outside = homePath(QStringLiteral("outside/precious.txt"));
    writeFile(outside, "keep me");
    // The record's own file replaced by a link to a file outside.
    ASSERT_TRUE(QFile::remove(fileOf(0)));
    ASSERT_TRUE(QFile::link(outside, fileOf(0)));
    ASSERT_TRUE(wrapper().removeAttachment(0));
    ASSERT_EQ(wrapper().saveToDataBase(), FacadeResult::Success);
    EXPECT_FALSE(QFileInfo(fileOf(0)).isSymLink());
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));

    ASSERT_TRUE(QFile::link(outside, QDir(folder()).filePath(QStringLiteral("link.tfa"))));
    EXPECT_TRUE(TessarinDataBaseWrapper::deleteDirectoryContents(folder()));
    EXPECT_TRUE(QFileInfo::exists(folder()));
    EXPECT_TRUE(folderEntries().isEmpty());
    const QString files = folder();
    ASSERT_TRUE(QFile::link(outside, QDir(files).filePath(QStringLiteral("link.tfa"))));
    wrapper().deleteAllAttachments();
    EXPECT_FALSE(QFileInfo::exists(files));
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));
}

// The strings of a protected database are changed on a deciphered copy: the body in the file's memory stays
// enciphered.
TEST_F(AttachmentsTest, StoredBodiesStayEncipheredWhileStringsChange)
{
    ASSERT_EQ(wrapper().storePassword(QStringLiteral("master")), FacadeResult::Success);
    addWithFile(QStringLiteral("Secret"), source(QStringLiteral("plainname-visible.txt"), kThirteenBytes));
    ASSERT_TRUE(wrapper().itemHasAttachment(0));
    const DBRecord* stored = Access::storedRecordAtIndex(wrapper(), 0);
    const QByteArray body(reinterpret_cast<const char*>(DBRecordBody(stored)), stored->bodyLength);
    EXPECT_FALSE(body.contains("plainname-visible"));
    EXPECT_FALSE(body.contains(wrapper().attachmentPaassKey(0).toUtf8()));
    EXPECT_EQ(wrapper().attachmentName(0), QStringLiteral("plainname-visible.txt"));
}

} // namespace
