#include "ExchangeTestSupport.h"
#include "RecordObjects.h"

#include "exchange/Import.h"
#include "exchange/TSNQRFExporter.h"

#include "model/AttachmentPathHook.h"
#include "platform/Paths.h"
#include "platform/ZipArchive.h"
#include "portable/DatabaseFile.h"
#include "support/TempHomeFixture.h"
#include "support/ZipArchiveBuilder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;
using namespace recordobjects;

const auto kAlpha = makeType("A1", "Alpha", 7, 2);
const QByteArray kStoredAttachment = QByteArray("\x00\x01\xFE\xFF enciphered attachment bytes", 32).repeated(100);

// The facade's answer for attachment files: "<id>.tfa" in a folder of the test.
class FolderAttachments : public AttachmentPathHook {
public:
    explicit FolderAttachments(QString folder)
        : m_folder(std::move(folder))
    {
        m_previous = setAttachmentPathHook(this);
    }
    ~FolderAttachments() override { setAttachmentPathHook(m_previous); }
    QString completePathToAttachmentsWithRecordUID(const QString& id) override { return m_folder + "/" + id + ".tfa"; }

private:
    QString m_folder;
    AttachmentPathHook* m_previous = nullptr;
};

class ExportFixture : public TempHomeFixture {
protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(homePath("attachments")));
        ASSERT_TRUE(QDir().mkpath(homePath("Exports")));
        writeFile(homePath("attachments/beef.tfa"), kStoredAttachment);
        m_attachments = std::make_unique<FolderAttachments>(homePath("attachments"));
    }
    void TearDown() override
    {
        DBFileSetFaultHookForTesting(nullptr);
        ZipArchive::setFaultInjectorForTesting(nullptr);
        m_attachments.reset();
        TempHomeFixture::TearDown();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The archive unpacked into a new folder of the test.
    QString unpacked(const QString& archive)
    {
        const QString folder = homePath("unpacked-" + QString::number(++m_unpacks));
        EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, folder), ZipArchive::Result::Ok);
        return folder;
    }
    // Nothing of any export is left in the temporary folder.
    void expectNoWorkLeft() const
    {
        const QDir temporary(Paths::temporaryFolder());
        EXPECT_TRUE(
            temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
            << temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ").toStdString();
    }

    TSNRecordList records(bool attachment) const
    {
        auto second = makeRecord(kAlpha, {"x"});
        return {makeRecord(kAlpha, {"pw,1", "me"}, "l1\nl2"), attachment ? withAttachment(second, 0xBEEF) : second};
    }

private:
    std::unique_ptr<FolderAttachments> m_attachments;
    int m_unpacks = 0;
};

struct ArchiveCase {
    const char* name;
    bool attachment;
    const char* password; // UTF-8
};

class QRFExportArchive : public ExportFixture, public ::testing::WithParamInterface<ArchiveCase> { };

TEST_P(QRFExportArchive, HoldsTheQRFFileAndTheAttachmentsAndImportsBack)
{
    const ArchiveCase& c = GetParam();
    const QString path = homePath("Exports/My.Export.qrf");
    ASSERT_TRUE(TSNQRFExporter::exportRecordsToPath(records(c.attachment), path, QString::fromUtf8(c.password)));
    expectNoWorkLeft();

    ziptest::saveFuzzSeed(path, std::string("object-export-") + c.name + ".zip");
    // The qRF file and "Files" stand at the top level: no work folder name before them.
    for (const QString& entry : ziptest::entryNames(path))
        EXPECT_TRUE(entry == "My.Export.qrf" || entry.startsWith("Files/")) << entry.toStdString();

    const QString folder = unpacked(path);
    const QStringList top = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    if (c.attachment) {
        EXPECT_EQ(top, (QStringList{"Files", "My.Export.qrf"}));
        EXPECT_EQ(QDir(folder + "/Files").entryList(QDir::Files), QStringList{"beef.tfa"});
        EXPECT_EQ(readFile(folder + "/Files/beef.tfa"), kStoredAttachment);
    } else {
        EXPECT_EQ(top, QStringList{"My.Export.qrf"});
    }
    const std::string text = ReadWholeFile((folder + "/My.Export.qrf").toStdString());
    EXPECT_EQ(text.rfind(c.attachment ? "Tessarin qRF File -v4.0\n" : "Tessarin qRF File -v3.0\n", 0), 0u);
    WriteFuzzSeed("qrf_info", std::string("object_export_") + c.name, text);

    OpenDatabase target(dbimage::Image{});
    AttachmentMap map;
    const std::optional<QString> password =
        *c.password ? std::optional<QString>(QString::fromUtf8(c.password)) : std::nullopt;
    ASSERT_EQ(
        ImportFile(target.database(), folder + "/My.Export.qrf", kQRF3FileType, password, &map, nullptr), kDBNoErr);
    const std::vector<StoredRecord> stored = storedRecords(target.database());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].texts[0], "pw,1");
    EXPECT_EQ(stored[0].texts[10], "l1\rl2");
    EXPECT_EQ(stored[1].texts[11], c.attachment ? "doc.pdf" : "");
    EXPECT_EQ(map.size(), c.attachment ? 1u : 0u);
}

const ArchiveCase kArchiveCases[] = {
    {"version3_plain", false, ""},
    {"version3_accented_password", false, "caf\xC3\xA9"},
    {"version4_plain", true, ""},
    {"version4_accented_password", true, "caf\xC3\xA9"},
};

INSTANTIATE_TEST_SUITE_P(Exports, QRFExportArchive, ::testing::ValuesIn(kArchiveCases),
    [](const ::testing::TestParamInfo<ArchiveCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ExportFixture, AMissingAttachmentFileIsLeftOutAndTheExportStillSucceeds)
{
    ASSERT_TRUE(QFile::remove(homePath("attachments/beef.tfa")));
    const QString path = homePath("Exports/out.qrf");
    ASSERT_TRUE(TSNQRFExporter::exportRecordsToPath(records(true), path, QString()));
    const QString folder = unpacked(path);
    EXPECT_TRUE(QDir(folder + "/Files").isEmpty());
    expectNoWorkLeft();
}

TEST_F(ExportFixture, ADestinationThatNamesNoFileIsRefused)
{
    EXPECT_FALSE(TSNQRFExporter::exportRecordsToPath(records(false), "/", QString()));
    expectNoWorkLeft();
}

// Where the archive goes and what a failure leaves. The chosen path is Exports/Chosen.qrf/Chosen.qrf, inside a
// folder as the facade makes it for kind 2, which also holds another file; a file stands at the path already.
enum class Fault { None, QRFWrite, Zip, FinalWrite, FinalRename };
enum class Outcome { AtPath, ReplacesFolder, Failed };

struct DestinationCase {
    const char* name;
    bool attachment;
    TSNQRFExporter::Destination destination;
    Fault fault;
    Outcome outcome;
};

class QRFExportDestination : public ExportFixture, public ::testing::WithParamInterface<DestinationCase> { };

TEST_P(QRFExportDestination, OnlyTheDestinationChangesAndOnlyOnSuccess)
{
    const DestinationCase& c = GetParam();
    const QString exports = homePath("Exports");
    const QString made = exports + "/Chosen.qrf";
    const QString path = made + "/Chosen.qrf";
    ASSERT_TRUE(QDir().mkpath(made));
    const QByteArray before("what stood here before\n");
    writeFile(path, before);
    writeFile(made + "/keep.txt", "another file\n");

    const std::string exportsPrefix = exports.toStdString() + "/";
    const std::string workPrefix = Paths::temporaryFolder().toStdString() + "/";
    DBFileSetFaultHookForTesting([&](DBFileStep step, const std::string& file) {
        const bool inExports = file.rfind(exportsPrefix, 0) == 0;
        const bool inWork = file.rfind(workPrefix, 0) == 0;
        if ((c.fault == Fault::QRFWrite && step == DBFileStep::Write && inWork)
            || (c.fault == Fault::FinalWrite && step == DBFileStep::Write && inExports)
            || (c.fault == Fault::FinalRename && step == DBFileStep::Rename && inExports))
            return EIO;
        return 0;
    });
    if (c.fault == Fault::Zip)
        ZipArchive::setFaultInjectorForTesting([](const QString&) { return true; });

    const bool exported =
        TSNQRFExporter::exportRecordsToPath(records(c.attachment), path, QStringLiteral("pw"), c.destination);
    DBFileSetFaultHookForTesting(nullptr);
    EXPECT_EQ(exported, c.outcome != Outcome::Failed);
    expectNoWorkLeft();

    switch (c.outcome) {
    case Outcome::Failed:
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(QDir(made).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"Chosen.qrf", "keep.txt"}));
        EXPECT_EQ(
            QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Chosen.qrf"});
        break;
    case Outcome::AtPath:
        EXPECT_TRUE(QFileInfo(unpacked(path) + "/Chosen.qrf").isFile());
        EXPECT_EQ(readFile(made + "/keep.txt"), "another file\n");
        EXPECT_EQ(QDir(made).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"Chosen.qrf", "keep.txt"}));
        break;
    case Outcome::ReplacesFolder:
        EXPECT_TRUE(QFileInfo(made).isFile());
        EXPECT_TRUE(QFileInfo(unpacked(made) + "/Files/beef.tfa").isFile());
        EXPECT_EQ(
            QDir(exports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Chosen.qrf"});
        break;
    }
}

using D = TSNQRFExporter::Destination;

const DestinationCase kDestinationCases[] = {
    {"existing_file_is_replaced", false, D::Path, Fault::None, Outcome::AtPath},
    {"attachments_without_the_flag_leave_the_folder", true, D::Path, Fault::None, Outcome::AtPath},
    {"made_folder_with_attachments_is_replaced", true, D::InFolderMadeForExport, Fault::None, Outcome::ReplacesFolder},
    {"made_folder_without_attachments_stays", false, D::InFolderMadeForExport, Fault::None, Outcome::AtPath},
    {"failed_final_write", true, D::Path, Fault::FinalWrite, Outcome::Failed},
    {"failed_final_rename", false, D::Path, Fault::FinalRename, Outcome::Failed},
    {"failed_final_write_into_made_folder", true, D::InFolderMadeForExport, Fault::FinalWrite, Outcome::Failed},
    {"failed_zip", true, D::InFolderMadeForExport, Fault::Zip, Outcome::Failed},
    {"failed_qrf_write", false, D::Path, Fault::QRFWrite, Outcome::Failed},
};

INSTANTIATE_TEST_SUITE_P(Destinations, QRFExportDestination, ::testing::ValuesIn(kDestinationCases),
    [](const ::testing::TestParamInfo<DestinationCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
