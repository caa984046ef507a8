// Tricky values through the store, a reopen and every exchange format that both writes and reads records. Each
// format says what it documents about values; every other value comes back exactly as it went in.

#include "exchange/FacadeExchange.h"
#include "exchange/SQRFArchiveSource.h"
#include "exchange/SQRFImporter.h"
#include "exchange/SQRFMerge.h"
#include "facade/StoredItemKeys.h"
#include "model/LocalizedNames.h"
#include "platform/ZipArchive.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Export pässword");

struct TrickyValue {
    const char* name;
    QString text;
};

// The values, each stored as a record of its own under a category and a type named after it.
const std::vector<TrickyValue>& trickyValues()
{
    static const std::vector<TrickyValue> values{
        {"leadingBOM", QStringLiteral("\uFEFFpass")},
        {"BOMOnly", QStringLiteral("\uFEFF")},
        {"CR", QStringLiteral("one\rtwo")},
        {"LF", QStringLiteral("one\ntwo")},
        {"CRLF", QStringLiteral("one\r\ntwo")},
        {"VT", QStringLiteral("one\vtwo")},
        // Three fields of 20,000 characters: near the 64 KiB a record's texts may take together.
        {"long", QString(20000, QLatin1Char('L'))},
        {"emoji", QStringLiteral("🔑 key 👩‍💻 🇩🇪")},
        {"otherNonBMP", QStringLiteral("𝔘𝔫𝔦𝔠𝔬𝔡𝔢 𠀀 𓀀")},
        {"combiningMarks", QStringLiteral("e\u0301 n\u0303 A\u030A \u0915\u094D\u0937")},
    };
    return values;
}

// The record of one value: its title names the value; Field 2, Field 3 and the note hold it; its category and type,
// and the type's second label, bear it as their name (cut to 100 characters).
struct TrickyRecord {
    static QString title(const TrickyValue& value)
    {
        return QStringLiteral("Tricky %1").arg(QLatin1String(value.name));
    }
    static QString name(const TrickyValue& value) { return value.text.left(100); }

    static QVariantMap type(const TrickyValue& value)
    {
        QVariantMap type{{kItemName, name(value)}, {kItemIconID, 5}};
        for (int i = 0; i < kFieldCount - 1; ++i)
            type.insert(fieldKey(i),
                QVariantMap{
                    {kFieldName, i == 1 ? name(value) : QStringLiteral("Label %1").arg(i + 1)}, {kFieldMask, i == 2}});
        type.insert(fieldKey(kFieldCount - 1), QVariantMap{{kFieldName, kDateModLabel}, {kFieldMask, false}});
        return type;
    }

    static QVariantMap record(const TrickyValue& value, const QString& typeUID, const QString& categoryUID)
    {
        QVariantMap record{{kRecordTypeUID, typeUID}, {kRecordCategoryUID, categoryUID}, {kRecordNote, value.text}};
        for (int i = 0; i < kFieldCount - 1; ++i)
            record.insert(fieldKey(i), QString());
        record.insert(fieldKey(0), title(value));
        record.insert(fieldKey(1), value.text);
        record.insert(fieldKey(2), value.text);
        return record;
    }
};

// What comes back of a value: in a field, in the note, as a category or type name, and as a type's label.
struct Carried {
    QString field;
    QString note;
    QString name;
    QString label;
};

class TrickyValuesFixture : public TempHomeFixture {
public:
    TessarinDataBaseWrapper& facade() { return m_installation->wrapper(); }

protected:
    void SetUp() override
    {
        TempHomeFixture::SetUp();
        startEmpty();
    }
    void TearDown() override
    {
        m_installation.reset();
        TempHomeFixture::TearDown();
    }

    // A new installation as the first start leaves it (its database folder removed first); other files stay.
    void startEmpty()
    {
        if (m_installation) {
            FacadeResult code = FacadeResult::Success;
            const QString database = facade().databaseFilePathForUser(facade().getCurrentUser(), &code);
            m_installation.reset();
            ASSERT_TRUE(QDir(QFileInfo(database).absolutePath()).removeRecursively());
        }
        m_installation =
            std::make_unique<GuiFixture>(GuiFixture::Options{.masterPassword = {}, .installationOnly = true});
    }

    GuiFixture& installation() { return *m_installation; }

    // One record per tricky value, each under its own category and type.
    void storeTrickyRecords()
    {
        for (const TrickyValue& value : trickyValues()) {
            QString categoryUID;
            ASSERT_EQ(facade().addCategory(TrickyRecord::name(value), &categoryUID), FacadeResult::Success)
                << value.name;
            QString typeUID;
            ASSERT_EQ(facade().addType(TrickyRecord::type(value), &typeUID), FacadeResult::Success) << value.name;
            ASSERT_EQ(facade().addNewItem(TrickyRecord::record(value, typeUID, categoryUID)), FacadeResult::Success)
                << value.name;
        }
    }

    QVariantMap recordTitled(const QString& title)
    {
        for (const QVariant& item : facade().mItems()) {
            if (item.toMap().value(fieldKey(0)).toString() == title)
                return item.toMap();
        }
        return {};
    }

    // Every value's record, category, type and label as `carried` says the format gives them back.
    void expectCarried(Carried (*carried)(const TrickyValue&))
    {
        for (const TrickyValue& value : trickyValues()) {
            SCOPED_TRACE(value.name);
            const Carried expected = carried(value);
            const QVariantMap record = recordTitled(TrickyRecord::title(value));
            ASSERT_FALSE(record.isEmpty());
            EXPECT_EQ(record.value(fieldKey(1)).toString(), expected.field);
            EXPECT_EQ(record.value(fieldKey(2)).toString(), expected.field);
            EXPECT_EQ(record.value(kRecordNote).toString(), expected.note);
            EXPECT_EQ(facade()
                          .getFullCategoryForUID(record.value(kRecordCategoryUID).toString())
                          .value_or(QVariantMap())
                          .value(kItemName)
                          .toString(),
                expected.name);
            const QVariantMap type =
                facade().getFullTypeForUID(record.value(kRecordTypeUID).toString()).value_or(QVariantMap());
            EXPECT_EQ(type.value(kItemName).toString(), expected.name);
            EXPECT_EQ(type.value(fieldKey(1)).toMap().value(kFieldName).toString(), expected.label);
        }
    }

    std::unique_ptr<GuiFixture> m_installation;
};

// Every value as it was stored. Notes keep CR line ends in the file and LF in dictionaries: each CR of a note reads
// back as LF (so CR LF as two line ends), as every note is shown.
Carried asStored(const TrickyValue& value)
{
    QString note = value.text;
    note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return {value.text, note, TrickyRecord::name(value), TrickyRecord::name(value)};
}

// The comma-separated rule of plain values: LF bytes are not written, and a reader takes VT as CR.
QString plainValue(QString text)
{
    text.remove(QLatin1Char('\n'));
    text.replace(QLatin1Char('\v'), QLatin1Char('\r'));
    return text;
}

// Plain qRF values: fields and names by the comma-separated rule; the note, stored with CR line ends, by the same
// rule, so its VT comes back as a line end too.
Carried plainQRF(const TrickyValue& value)
{
    Carried carried = asStored(value);
    carried.field = plainValue(value.text);
    carried.note.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    carried.name = carried.label = plainValue(TrickyRecord::name(value));
    return carried;
}

// A value of the comma-separated export: each line break (CR, LF or CR LF) is written as CR LF inside the quotes
// and read back as CR, the stored line break; a reader takes VT as CR.
QString csvValue(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    text.replace(QLatin1Char('\v'), QLatin1Char('\r'));
    return text;
}

// The comma-separated export: fields and names by its rule; the note, stored with CR line ends, by the same rule,
// so its VT comes back as a line end too; no labels, so the type made for the record has the generic ones.
Carried commaSeparated(const TrickyValue& value)
{
    Carried carried = asStored(value);
    carried.field = csvValue(value.text);
    carried.note.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    carried.name = csvValue(TrickyRecord::name(value));
    carried.label = LocalizedNames::fieldLabel(2);
    return carried;
}

// The qRF archive enciphers every value whole; its writer turns each CR and LF of a note into VT, which the reader
// takes as a line end, so a note's VT comes back as a line end.
Carried notesByVerticalTab(const TrickyValue& value)
{
    Carried carried = asStored(value);
    carried.note.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    return carried;
}

// --- The store ---

TEST_F(TrickyValuesFixture, EveryValueReadsBackAsStoredAfterAReopen)
{
    storeTrickyRecords();
    if (HasFatalFailure())
        return;
    // Stored texts end at a zero byte: a value holding U+0000 is refused, so no exchange format ever writes one.
    const TrickyValue zero{"zeroInside", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")};
    EXPECT_EQ(
        facade().addNewItem(TrickyRecord::record(zero, kUnfiledUIDText, kUnfiledUIDText)), FacadeResult::BadInput);
    installation().restart();
    expectCarried(asStored);
    EXPECT_TRUE(recordTitled(TrickyRecord::title(zero)).isEmpty());
}

// --- The exchange formats ---

struct ExchangeFormat {
    const char* name;
    // What the format documents about the values of this table.
    const char* documents;
    // Writes every record of the facade; answers what the reader takes (a file or a text), empty on failure.
    QString (*write)(TrickyValuesFixture& fixture, FacadeExchange& exchange, const QString& folder);
    // Reads it into the facade; true when the reader says it did.
    bool (*read)(TessarinDataBaseWrapper& facade, const QString& written);
    Carried (*carried)(const TrickyValue& value);
};

class TrickyValuesExchangeTest : public TrickyValuesFixture, public ::testing::WithParamInterface<ExchangeFormat> { };

TEST_P(TrickyValuesExchangeTest, EveryValueComesBackAsTheFormatDocuments)
{
    SCOPED_TRACE(GetParam().documents);
    storeTrickyRecords();
    if (HasFatalFailure())
        return;
    // Written from the records as the file gives them, and compared as the file the import saved gives them.
    installation().restart();
    FacadeExchange exporter(facade());
    const QString written = GetParam().write(*this, exporter, homePath(QStringLiteral("written")));
    ASSERT_FALSE(written.isEmpty());
    startEmpty();
    ASSERT_TRUE(GetParam().read(facade(), written));
    installation().restart();
    expectCarried(GetParam().carried);
}

// The first qRF file below the folder.
QString firstQRFFileIn(const QString& folder)
{
    QDirIterator it(folder, {QStringLiteral("*.qrf")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

TKIndexSet allPositions(TessarinDataBaseWrapper& facade)
{
    TKIndexSet all;
    for (qsizetype i = 0; i < facade.mItems().size(); ++i)
        all.addIndex(std::uint32_t(i));
    return all;
}

INSTANTIATE_TEST_SUITE_P(Formats, TrickyValuesExchangeTest,
    ::testing::Values(
        ExchangeFormat{"qrfArchive",
            "qRF archive: every value enciphered whole under the export password; a note's CR, LF and VT are line ends",
            [](TrickyValuesFixture&, FacadeExchange& exchange, const QString& folder) {
                QDir().mkpath(folder);
                const QString archive = folder + QStringLiteral("/records.qrf");
                if (exchange.exportAsQRFFile(nullptr, true, archive, kPassword, FacadeExchange::kQRFArchive)
                    != FacadeExchange::kSuccess)
                    return QString();
                const QString unpacked = folder + QStringLiteral("/unpacked");
                return ZipArchive::unzipIntoNewFolder(archive, unpacked) == ZipArchive::Result::Ok
                    ? firstQRFFileIn(unpacked)
                    : QString();
            },
            [](TessarinDataBaseWrapper& facade, const QString& path) {
                return FacadeExchange(facade).importQRFFile(path, kPassword) == FacadeExchange::kSuccess;
            },
            notesByVerticalTab},
        ExchangeFormat{"qrfBackup",
            "qRF 4.0 backup of a database without password: plain values (LF not written, VT read as CR)",
            [](TrickyValuesFixture&, FacadeExchange& exchange, const QString& folder) {
                QDir().mkpath(folder);
                const QString path = folder + QStringLiteral("/backup.qrf");
                return exchange.doBackupTotmpDir(path) ? path : QString();
            },
            [](TessarinDataBaseWrapper& facade, const QString& path) {
                return FacadeExchange(facade).importQRFFile(path, QString()) == FacadeExchange::kSuccess;
            },
            plainQRF},
        ExchangeFormat{"pasteboardText", "qRF 3.0 text of copied records: plain values (LF not written, VT read as CR)",
            [](TrickyValuesFixture& fixture, FacadeExchange& exchange, const QString&) {
                QString text;
                return exchange.exportQRFRecords(allPositions(fixture.facade()), &text, FacadeExchange::kPasteboardText)
                        == FacadeExchange::kSuccess
                    ? text
                    : QString();
            },
            [](TessarinDataBaseWrapper& facade, const QString& text) {
                return FacadeExchange(facade).importQRFRecordsFromClipBoarrd(text) == FacadeExchange::kSuccess;
            },
            plainQRF},
        ExchangeFormat{"csvFile",
            "comma-separated export: every line break written as CR LF and read as CR, VT read as CR, no labels",
            [](TrickyValuesFixture&, FacadeExchange& exchange, const QString& folder) {
                QDir().mkpath(folder);
                const QString path = folder + QStringLiteral("/records.csv");
                return exchange.exportAsCSVFile(nullptr, true, path) == FacadeExchange::kSuccess ? path : QString();
            },
            [](TessarinDataBaseWrapper& facade, const QString& path) {
                return FacadeExchange(facade).importCSVFile(path, nullptr) == FacadeExchange::kSuccess;
            },
            commaSeparated},
        ExchangeFormat{"sqrfArchive", "sQRF: values as JSON texts in enciphered rows; every character carried",
            [](TrickyValuesFixture&, FacadeExchange& exchange, const QString& folder) {
                QDir().mkpath(folder);
                // The export names the archive after the chosen name.
                return exchange.exportAsQRFFile(
                           nullptr, true, folder + QStringLiteral("/records"), kPassword, FacadeExchange::kSQRFArchive)
                        == FacadeExchange::kSuccess
                    ? folder + QStringLiteral("/records.sqrf.zip")
                    : QString();
            },
            [](TessarinDataBaseWrapper& facade, const QString& path) {
                SQRFImporter importer(&facade);
                SQRFImporterSource source(importer);
                SQRFMerge merge(facade, source);
                (void)merge.sqrfCheckIfSameUser(path);
                if (!merge.checkSQRFPassword(kPassword))
                    return false;
                (void)merge.importSQRFFile(path, false);
                importer.closeArchive();
                return merge.lastImportSaved();
            },
            asStored}),
    [](const ::testing::TestParamInfo<ExchangeFormat>& format) { return std::string(format.param.name); });

} // namespace
