#include "cloud/CloudUpload.h"
#include "cloud/CloudWorkFolders.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "portable/CTessarinDatabase.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"
#include "support/ZipArchiveBuilder.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>

namespace {

// The test's own reading of an upload body: each cell strictly Base64 of the standard alphabet with padding, a
// secret column (a name, a label, a value, the notes) deciphered under the password, or without a password the
// text's own UTF-8.
class GoldenBodyReader {
public:
    explicit GoldenBodyReader(const QString& password)
        : m_password(password)
        , m_key(password)
    {
    }

    QString plain(const QJsonValue& cell) const { return QString::fromUtf8(bytes(cell)); }

    QString secret(const QJsonValue& cell) const
    {
        return m_password.isEmpty() ? plain(cell) : m_key.decryptString(bytes(cell));
    }

    // The row's cells as texts, read by the column names of the section's "def".
    QStringList row(const QJsonValue& cells, const QJsonValue& columns) const
    {
        const QJsonArray values = cells.toArray();
        const QJsonArray names = columns.toArray();
        EXPECT_EQ(values.size(), names.size()) << "a row of another length than its columns";
        QStringList texts;
        for (qsizetype i = 0; i < values.size(); ++i)
            texts.append(isSecretColumn(names.at(i).toString()) ? secret(values.at(i)) : plain(values.at(i)));
        return texts;
    }

private:
    static bool isSecretColumn(const QString& name)
    {
        return name == QLatin1String("NAME") || name == QLatin1String("NOTES")
            || name.startsWith(QLatin1String("FIELD")) || name.startsWith(QLatin1String("VALUE"));
    }

    static QByteArray bytes(const QJsonValue& cell)
    {
        EXPECT_TRUE(cell.isString()) << "a cell that is no text";
        const QByteArray text = cell.toString().toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        EXPECT_TRUE(decoded && decoded.decoded.toBase64() == text) << "not canonical Base64: " << text.toStdString();
        return decoded.decoded;
    }

    QString m_password;
    BlowfishWrapper m_key;
};

// Stands for a time stamp of "now": a whole number of seconds within the test's run.
const QString kGoldenNow = QStringLiteral("<now>");

struct GoldenCase {
    const char* name;
    QString password;

    friend void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }
};

// The six-record fixture database, every item settled (flag 0), so that a body holds only what a case changes.
class CloudUploadGoldenTest : public TempHomeFixture, public ::testing::WithParamInterface<GoldenCase> {
protected:
    static inline const QString kProjectsUID = QStringLiteral("00000000000000C1");
    static inline const QString kBankTypeUID = QStringLiteral("00000000000000D1");
    static inline const QString kSavingsUID = QStringLiteral("00000000000A0001");
    static inline const QString kDiaryUID = QStringLiteral("00000000000A0002");
    static inline const QString kNumberlessUID = QStringLiteral("00000000000A0003");
    static inline const QString kImportedUID = QStringLiteral("00000000000A0004");
    static inline const QString kNamelessUID = QStringLiteral("00000000000A0005");

    void SetUp() override
    {
        TempHomeFixture::SetUp();
        m_fixture = std::make_unique<GuiFixture>(GuiFixture::Options{GetParam().password});
        m_started = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(facade().withOpenDatabase([](CTessarinDatabase& database) { return database.clearCloudSyncFlag(); })
            == std::optional<OSErr>(DatabaseStatus::NoError));
    }

    void TearDown() override
    {
        m_fixture.reset();
        TempHomeFixture::TearDown();
    }

    TessarinDataBaseWrapper& facade() { return m_fixture->wrapper(); }
    const QString& password() const { return GetParam().password; }

    // Builds the upload as the facade's hook would, keeping the body it hands over.
    std::optional<QJsonObject> upload()
    {
        std::optional<QJsonObject> sent;
        CloudUpload::uploadDataToTheCloud(
            facade(), password(), [&sent](const QVariantMap& body) { sent = QJsonObject::fromVariantMap(body); });
        return sent;
    }

    // Every row of the section's member, read.
    std::vector<QStringList> rowsOf(
        const QJsonObject& body, const char* section, const char* member = "data", const char* columns = "def") const
    {
        const QJsonObject part = body.value(QLatin1String(section)).toObject();
        const GoldenBodyReader reader(password());
        std::vector<QStringList> rows;
        for (const QJsonValue& row : part.value(QLatin1String(member)).toArray())
            rows.push_back(
                row.toArray().isEmpty() ? QStringList() : reader.row(row, part.value(QLatin1String(columns))));
        return rows;
    }

    // Rows equal, "<now>" matching a time stamp of the test's run.
    void expectRows(const std::vector<QStringList>& actual, const std::vector<QStringList>& expected, const char* what)
    {
        const qint64 ended = QDateTime::currentSecsSinceEpoch();
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            QStringList row = actual[i];
            for (qsizetype j = 0; j < expected[i].size() && j < row.size(); ++j) {
                bool number = false;
                const qint64 seconds = row[j].toLongLong(&number);
                if (expected[i][j] == kGoldenNow && number && seconds >= m_started && seconds <= ended)
                    row[j] = kGoldenNow;
            }
            EXPECT_EQ(
                row.join(QStringLiteral(" | ")).toStdString(), expected[i].join(QStringLiteral(" | ")).toStdString())
                << what << " row " << i;
        }
    }

    QVariantMap listedRecord(const QString& title)
    {
        for (const QVariant& record : facade().mItems())
            if (record.toMap().value(fieldKey(0)).toString() == title)
                return record.toMap();
        return {};
    }

    // A record as the service sent it: already settled, under its own UID and number.
    QVariantMap syncedRecord(
        const QString& uid, quint32 id, const QString& title, const QString& typeUID = kUnfiledUIDText)
    {
        QVariantMap record{{kItemUID, uid}, {kRecordUniqueID, id}, {kRecordTypeUID, typeUID},
            {kRecordCategoryUID, GuiFixture::kBusinessUID}, {kRecordNote, QString()}, {kItemTimestamp, 1700000000.0},
            {kItemIsSyncedWithCloud, 1}};
        for (int i = 0; i < kFieldCount; ++i)
            record.insert(fieldKey(i), QString());
        record.insert(fieldKey(0), title);
        record.insert(fieldKey(9), QStringLiteral("2023-11-14 22:13"));
        return record;
    }

    std::unique_ptr<GuiFixture> m_fixture;
    qint64 m_started = 0;
};

// The columns of the three sections, as the service reads them.
const QStringList kGoldenRecordColumns{"UID", "DUID", "CATEGORYUID", "TYPEUID", "VALUE1", "VALUE2", "VALUE3", "VALUE4",
    "VALUE5", "VALUE6", "VALUE7", "VALUE8", "VALUE9", "VALUE10", "NOTES", "HASATTACHMENT", "HASCUSTOMFIELD",
    "fldtimeStamp", "flddeleteFlag", "favourite"};
const QStringList kGoldenFieldColumns{"ICONID", "MASK", "FIELD1", "FIELD2", "FIELD3", "FIELD4", "FIELD5", "FIELD6",
    "FIELD7", "FIELD8", "FIELD9", "FIELD10"};
const QStringList kGoldenCategoryColumns{"UID", "NAME", "fldtimeStamp", "flddeleteFlag"};
const QStringList kGoldenTypeColumns{"UID", "NAME", "ICONID", "MASK", "FIELD1", "FIELD2", "FIELD3", "FIELD4", "FIELD5",
    "FIELD6", "FIELD7", "FIELD8", "FIELD9", "FIELD10", "fldtimeStamp", "flddeleteFlag"};

// A record row with empty values but for the title and the date field: [UID, DUID, CATEGORYUID, TYPEUID, VALUE1..10,
// NOTES, HASATTACHMENT, HASCUSTOMFIELD, fldtimeStamp, flddeleteFlag, favourite].
QStringList goldenRecordRow(const QString& uid, const QString& id, const QString& typeUID, const QString& title,
    const QString& date, const QStringList& tail)
{
    return QStringList{uid, id, GuiFixture::kBusinessUID, typeUID, title} + QStringList(8) + QStringList{date} + tail;
}

TEST_P(CloudUploadGoldenTest, RenamedCategoryAloneIsTheWholeBody)
{
    ASSERT_EQ(facade().replaceCategory(QStringLiteral("Work"), GuiFixture::kBusinessUID), FacadeResult::Success);
    const auto body = upload();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->keys(), (QStringList{"categories", "records", "types"}));
    const QJsonObject records = body->value("records").toObject();
    EXPECT_EQ(records.value("def").toVariant().toStringList(), kGoldenRecordColumns);
    EXPECT_EQ(records.value("fieldArrayDefArray").toVariant().toStringList(), kGoldenFieldColumns);
    EXPECT_EQ(records.value("data"), QJsonArray());
    EXPECT_EQ(records.value("fieldArray"), QJsonArray());
    EXPECT_EQ(body->value("categories").toObject().value("def").toVariant().toStringList(), kGoldenCategoryColumns);
    EXPECT_EQ(body->value("types").toObject().value("def").toVariant().toStringList(), kGoldenTypeColumns);
    EXPECT_EQ(body->value("types").toObject().value("data"), QJsonArray());
    expectRows(rowsOf(*body, "categories"), {{GuiFixture::kBusinessUID, "Work", kGoldenNow, "0"}}, "categories");
}

// One change of each kind the rows tell apart, made through the facade, read back from the body alone.
TEST_P(CloudUploadGoldenTest, EveryKindOfChangeReadsBackAsTheGoldenRows)
{
    // A category removed here.
    ASSERT_EQ(facade().addCategoryWithDictionary(
                  {{kItemUID, kProjectsUID}, {kItemName, QStringLiteral("Projects")}, {kItemTimestamp, 1000.0}}),
        FacadeResult::Success);
    ASSERT_EQ(facade().removeCategory(kProjectsUID), FacadeResult::Success);

    // A type whose third label (and the five after it) is empty; its tenth stored label never travels.
    QVariantMap type{{kItemUID, kBankTypeUID}, {kItemName, QStringLiteral("Bank")}, {kItemIconID, 7}};
    const QStringList typeLabels{"Account", "Number", "", "", "", "", "", "", "", "Stored tenth"};
    for (int i = 0; i < kFieldCount; ++i)
        type.insert(fieldKey(i), QVariantMap{{kFieldName, typeLabels[i]}, {kFieldMask, i == 1}});
    ASSERT_EQ(facade().addTypeWithDictionary(type, 1), FacadeResult::Success);

    // A record with labels and an icon of its own, and carriage returns in its notes.
    QVariantMap savings = syncedRecord(kSavingsUID, 5001, QStringLiteral("Savings"), kBankTypeUID);
    savings.insert(kRecordNote, QStringLiteral("first\rsecond\nthird"));
    QVariantMap own;
    for (int i = 0; i < kFieldCount; ++i)
        own.insert(fieldKey(i),
            QVariantMap{
                {kFieldName, i == 9 ? kDateModLabel : QStringLiteral("Own %1").arg(i + 1)}, {kFieldMask, i == 0}});
    savings.insert(kRecordCustomFields, own);
    savings.insert(kItemIconID, 10005);
    ASSERT_EQ(facade().addRecordWithDictionary(savings), FacadeResult::Success);

    // A settled record made local-only here.
    QVariantMap diary = syncedRecord(kDiaryUID, 5002, QStringLiteral("Diary"));
    diary.insert(kItemIsSyncedWithCloud, 0);
    ASSERT_EQ(facade().addRecordWithDictionary(diary), FacadeResult::Success);
    QVariantMap local = listedRecord(QStringLiteral("Diary"));
    local.insert(kRecordIsLocalOnly, 1);
    ASSERT_EQ(facade().replaceItem(local, facade().seacrchIndexFroRecordWithDuid(5002)), FacadeResult::Success);

    // A record stored without a number, one an overwriting import added, one without a UID.
    ASSERT_EQ(facade().addRecordWithDictionary(syncedRecord(kNumberlessUID, 0, QStringLiteral("Numberless"))),
        FacadeResult::Success);
    ASSERT_EQ(facade().addRecordWithDictionary(syncedRecord(kImportedUID, 5004, QStringLiteral("Imported"))),
        FacadeResult::Success);
    facade().setOmittedRecordIDArray(QVariantList{kImportedUID});
    ASSERT_EQ(facade().addRecordWithDictionary(syncedRecord(kNamelessUID, 5005, QStringLiteral("Nameless"))),
        FacadeResult::Success);
    ASSERT_TRUE(facade().withOpenDatabase([](CTessarinDatabase& database) {
        DBRecord* item = nullptr;
        if (!database.GetCloudSyncRecordByID(5005, &item) || !(item = database.MakeRecordChangeable(item)))
            return false;
        std::fill(std::begin(item->uid), std::end(item->uid), std::uint8_t(0));
        return true;
    }) == std::optional<bool>(true));

    // A record naming an attachment without a pass key, and one with a whole attachment.
    QVariantMap scan = syncedRecord(QString(), 0, QStringLiteral("Scan"));
    scan.insert(kKeyAttachment, QVariantMap{{kAttachmentName, QStringLiteral("scan.pdf")}});
    ASSERT_EQ(facade().addNewItem(scan), FacadeResult::Success);
    const auto scanIndex = facade().seacrchIndexFroRecordWithDuid(listedRecord("Scan").value(kRecordUniqueID).toUInt());
    ASSERT_TRUE(facade().itemHasAttachment(scanIndex));
    ASSERT_TRUE(facade().attachmentPaassKey(scanIndex).isEmpty());
    ASSERT_EQ(facade().addNewItem(syncedRecord(QString(), 0, QStringLiteral("Contract"))), FacadeResult::Success);
    const QString file = homePath(QStringLiteral("contract.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write("signed") == 6);
    }
    const QString contractID = listedRecord("Contract").value(kRecordUniqueID).toString();
    ASSERT_TRUE(facade().addAttachment(file, facade().seacrchIndexFroRecordWithDuid(contractID.toUInt())));
    ASSERT_EQ(facade().saveToDataBase(), FacadeResult::Success);

    const auto body = upload();
    ASSERT_TRUE(body);
    expectRows(rowsOf(*body, "categories"), {{kProjectsUID, "Projects", kGoldenNow, "1"}}, "categories");
    expectRows(rowsOf(*body, "types"),
        {{kBankTypeUID, "Bank", "7", "2", "Account", "Number", "Field 3", "Field 4", "Field 5", "Field 6", "Field 7",
            "Field 8", "Field 9", "Date Mod", kGoldenNow, "0"}},
        "types");

    const QString date = QStringLiteral("2023-11-14 22:13");
    const QStringList settledTail{QString(), "0", "0", "1700000000", "0", "0"};
    const std::vector<QStringList> records = rowsOf(*body, "records");
    ASSERT_EQ(records.size(), 7u);
    // The number the read gave the record stored without one is in its row and in the store.
    const QString renumbered = records[2].value(1);
    EXPECT_NE(renumbered.toUInt(), 0u);
    EXPECT_EQ(facade().withOpenDatabase([&renumbered](CTessarinDatabase& database) {
        DBRecord* item = nullptr;
        return database.GetCloudSyncRecordByID(renumbered.toUInt(), &item);
    }),
        std::optional<bool>(true));
    const QVariantMap scanned = listedRecord("Scan");
    const QVariantMap contract = listedRecord("Contract");
    expectRows(records,
        {goldenRecordRow(kSavingsUID, "5001", kBankTypeUID, "Savings", date,
             {"first\nsecond\nthird", "0", "1", "1700000000", "0", "0"}),
            goldenRecordRow(
                kDiaryUID, "5002", kUnfiledUIDText, "Diary", date, {QString(), "0", "0", "1700000000", "1", "0"}),
            goldenRecordRow(kNumberlessUID, renumbered, kUnfiledUIDText, "Numberless", date, settledTail),
            goldenRecordRow(QString(), "5004", kUnfiledUIDText, "Imported", date, settledTail),
            goldenRecordRow(QString(), "5005", kUnfiledUIDText, "Nameless", date, settledTail),
            goldenRecordRow(scanned.value(kItemUID).toString(), scanned.value(kRecordUniqueID).toString(),
                kUnfiledUIDText, "Scan", date, settledTail),
            goldenRecordRow(contract.value(kItemUID).toString(), contractID, kUnfiledUIDText, "Contract",
                contract.value(fieldKey(9)).toString(), {QString(), "1", "0", "1700000000", "0", "0"})},
        "records");
    std::vector<QStringList> fieldRows(records.size());
    fieldRows[0] = QStringList{
        "10005", "1", "Own 1", "Own 2", "Own 3", "Own 4", "Own 5", "Own 6", "Own 7", "Own 8", "Own 9", "Date Mod"};
    expectRows(rowsOf(*body, "records", "fieldArray", "fieldArrayDefArray"), fieldRows, "fieldArray");
    // Only the record whose attachment has a pass key is in the archive.
    EXPECT_EQ(ziptest::entryNames(CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath()))
                  .join(QLatin1Char(' '))
                  .toStdString(),
        (contractID + QStringLiteral(" definition.json")).toStdString());

    // The local-only record went once; the omitted identifier travels from now on.
    const auto again = upload();
    ASSERT_TRUE(again);
    std::vector<QStringList> next = rowsOf(*again, "records");
    ASSERT_EQ(next.size(), 6u);
    for (const QStringList& row : next)
        EXPECT_NE(row.value(1), QStringLiteral("5002"));
    EXPECT_EQ(next[0].value(0), kSavingsUID);
    EXPECT_EQ(next[1].value(1), renumbered);
    EXPECT_EQ(next[2].value(0), kImportedUID);
}

INSTANTIATE_TEST_SUITE_P(Passwords, CloudUploadGoldenTest,
    ::testing::Values(
        GoldenCase{"MasterPassword", QStringLiteral("Archive pass 1")}, GoldenCase{"NoMasterPassword", QString()}),
    [](const ::testing::TestParamInfo<GoldenCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
