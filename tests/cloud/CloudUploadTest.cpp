#include "CloudArchiveFixture.h"

#include "cloud/CloudJson.h"
#include "cloud/CloudRows.h"
#include "cloud/CloudUpload.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The test's own reading of the cells: Base64, then UTF-8 or the cipher under the password.
QString uploadPlainCell(const QJsonValue& cell)
{
    return QString::fromUtf8(QByteArray::fromBase64(cell.toString().toLatin1()));
}

QString uploadSecretCell(const QJsonValue& cell, const QString& password)
{
    return BlowfishWrapper(password).decryptString(QByteArray::fromBase64(cell.toString().toLatin1()));
}

class CloudUploadTest : public CloudArchiveFixture {
protected:
    std::optional<CloudUpload::Body> build(const QString& password = kPassword)
    {
        return CloudUpload::buildBody(facade(), password);
    }

    static QJsonArray rowsOf(const CloudUpload::Body& body, const char* section, const char* member = "data")
    {
        return body.json().value(QLatin1String(section)).toObject().value(QLatin1String(member)).toArray();
    }

    // The position of the record row whose "VALUE1" is the title; -1 when none is.
    static int recordRowTitled(const CloudUpload::Body& body, const QString& title)
    {
        const QJsonArray rows = rowsOf(body, "records");
        for (int i = 0; i < rows.size(); ++i)
            if (uploadSecretCell(rows[i].toArray()[4], kPassword) == title)
                return i;
        return -1;
    }
};

TEST_F(CloudUploadTest, SectionsCarryTheirColumnNames)
{
    const auto body = build();
    ASSERT_TRUE(body);
    EXPECT_EQ(rowsOf(*body, "records", "def").size(), 20);
    EXPECT_EQ(rowsOf(*body, "records", "fieldArrayDefArray").size(), 12);
    EXPECT_EQ(rowsOf(*body, "categories", "def"),
        QJsonArray({QStringLiteral("UID"), QStringLiteral("NAME"), QStringLiteral("fldtimeStamp"),
            QStringLiteral("flddeleteFlag")}));
    EXPECT_EQ(rowsOf(*body, "types", "def").size(), 16);
    EXPECT_EQ(rowsOf(*body, "records").size(), rowsOf(*body, "records", "fieldArray").size());
}

// The body is written as its rows are built: its text must be what the JSON writer gives for the object it reads
// as (members in the object's order, the same escapes), and its record count that object's.
TEST_F(CloudUploadTest, TheWrittenBodyIsTheObjectWritersText)
{
    for (const QString& password : {kPassword, QString()}) {
        const auto body = build(password);
        ASSERT_TRUE(body);
        const QJsonObject read = body->json();
        ASSERT_FALSE(read.isEmpty()) << body->text.toStdString();
        EXPECT_EQ(body->text, CloudJson::write(read));
        EXPECT_EQ(body->records, rowsOf(*body, "records").size());
        EXPECT_GT(body->records, 0);
    }
}

TEST_F(CloudUploadTest, RecordRowsDecodeToTheRecords)
{
    const auto body = build();
    ASSERT_TRUE(body);
    const QJsonArray rows = rowsOf(*body, "records");
    const QJsonArray fieldRows = rowsOf(*body, "records", "fieldArray");

    const int bank = recordRowTitled(*body, QStringLiteral("Bank portal"));
    ASSERT_GE(bank, 0);
    const QJsonArray bankRow = rows[bank].toArray();
    ASSERT_EQ(bankRow.size(), 20);
    EXPECT_EQ(uploadSecretCell(bankRow[5], kPassword), QStringLiteral("anna.berg"));
    EXPECT_EQ(uploadPlainCell(bankRow[1]), QString::number(recordID(0)));
    EXPECT_EQ(uploadPlainCell(bankRow[3]), QStringLiteral("0000000000000012"));
    EXPECT_EQ(uploadPlainCell(bankRow[15]), QStringLiteral("0"));
    EXPECT_EQ(uploadPlainCell(bankRow[16]), QStringLiteral("0"));
    EXPECT_EQ(uploadPlainCell(bankRow[18]), QStringLiteral("0"));
    EXPECT_EQ(uploadPlainCell(bankRow[19]), QStringLiteral("1"));
    EXPECT_EQ(uploadPlainCell(bankRow[0]).size(), 16);
    EXPECT_EQ(fieldRows[bank].toArray(), QJsonArray());

    const int home = recordRowTitled(*body, QStringLiteral("Home insurance"));
    ASSERT_GE(home, 0);
    EXPECT_EQ(uploadPlainCell(rows[home].toArray()[16]), QStringLiteral("1"));
    const QJsonArray labels = fieldRows[home].toArray();
    ASSERT_EQ(labels.size(), 12);
    EXPECT_EQ(uploadSecretCell(labels[2], kPassword), QStringLiteral("My label 1"));
    EXPECT_EQ(uploadPlainCell(labels[1]), QStringLiteral("4"));

    // A record made local-only when it was added was never offered to the service, so nothing is deleted there.
    EXPECT_EQ(recordRowTitled(*body, QStringLiteral("Office wiki")), -1);
    EXPECT_EQ(rows.size(), 5);
}

TEST_F(CloudUploadTest, TypeAndCategoryRowsDecodeToTheirItems)
{
    const auto body = build();
    ASSERT_TRUE(body);
    bool sawBusiness = false;
    for (const QJsonValue& row : rowsOf(*body, "categories")) {
        ASSERT_EQ(row.toArray().size(), 4);
        if (uploadPlainCell(row.toArray()[0]) == QStringLiteral("0000000000000033")) {
            sawBusiness = true;
            EXPECT_FALSE(uploadSecretCell(row.toArray()[1], kPassword).isEmpty());
            EXPECT_EQ(uploadPlainCell(row.toArray()[3]), QStringLiteral("0"));
        }
    }
    EXPECT_TRUE(sawBusiness);
    const QJsonArray types = rowsOf(*body, "types");
    ASSERT_FALSE(types.isEmpty());
    for (const QJsonValue& row : types) {
        ASSERT_EQ(row.toArray().size(), 16);
        EXPECT_EQ(uploadSecretCell(row.toArray()[13], kPassword), QStringLiteral("Date Mod"));
    }
}

TEST_F(CloudUploadTest, EmptyMasterPasswordCarriesPlainBase64)
{
    const auto body = build(QString());
    ASSERT_TRUE(body);
    const QJsonArray row = rowsOf(*body, "categories").first().toArray();
    const QString name = uploadPlainCell(row[1]);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(uploadSecretCell(row[1], QString()), name);
}

TEST_F(CloudUploadTest, OmittedRecordIdentifiersTravelEmptyOnceAndAreDropped)
{
    const QString mailUID = facade().mItems().value(1).toMap().value(kItemUID).toString();
    facade().setOmittedRecordIDArray(QVariantList{mailUID});
    const auto body = build();
    ASSERT_TRUE(body);
    const int mail = recordRowTitled(*body, QStringLiteral("Mail account"));
    ASSERT_GE(mail, 0);
    EXPECT_EQ(uploadPlainCell(rowsOf(*body, "records")[mail].toArray()[0]), QString());
    EXPECT_FALSE(facade().omittedRecordIDArray().has_value());
}

// A key that does not open the database would send the values in the clear (none) or unreadable elsewhere: nothing
// is read or sent, and the items stay flagged.
TEST_F(CloudUploadTest, UploadGoesOnlyUnderTheKeyThatOpensTheDatabase)
{
    int sent = 0;
    const auto send = [&sent](const QVariantMap&) { ++sent; };
    CloudUpload::uploadDataToTheCloud(facade(), QString(), send);
    CloudUpload::uploadDataToTheCloud(facade(), QStringLiteral("Archive pass 2"), send);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(facade().readAllNonSyncRecordsFromDB().size(), 5);
    CloudUpload::uploadDataToTheCloud(facade(), kPassword, send);
    EXPECT_EQ(sent, 1);
}

TEST_F(CloudUploadTest, NothingFlaggedSendsNothingButEmptiesTheOmittedIdsAndLeavesTheArchive)
{
    for (const QVariant& type : facade().readAllNonSyncTypesFromDB())
        (void)facade().clearCloudSyncFlagForType(type.toMap().value(kItemUID).toString());
    for (const QVariant& category : facade().readAllNonSyncCategoriesFromDB())
        (void)facade().clearCloudSyncFlagForCategory(category.toMap().value(kItemUID).toString());
    for (const QVariant& record : facade().readAllNonSyncRecordsFromDB())
        (void)facade().clearCloudSyncFlagForRecord(record.toMap().value(kRecordUniqueID).toUInt());
    facade().setOmittedRecordIDArray(QVariantList{QStringLiteral("00000000000000AA")});
    const QString archive = CloudWorkFolders::archivePath(CloudWorkFolders::attachmentuploadingPath());
    ASSERT_TRUE(writeFile(archive, "an earlier archive"));
    int sent = 0;
    CloudUpload::uploadDataToTheCloud(facade(), kPassword, [&sent](const QVariantMap&) { ++sent; });
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(facade().omittedRecordIDArray().has_value());
    EXPECT_EQ(readFile(archive), QByteArray("an earlier archive"));
}

TEST(CloudRowsRecordTest, NilZeroAndOmittedUIDsTravelEmpty)
{
    QVariantMap record{{kRecordUniqueID, 7}, {kRecordCategoryUID, kUnfiledUIDText}, {kRecordTypeUID, kUnfiledUIDText},
        {kRecordNote, QString()}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), QString());
    const struct {
        QString uid;
        QString sent;
    } cases[] = {{kUnfiledUIDText, QString()}, {QStringLiteral("0"), QString()},
        {QStringLiteral("00000000000000AA"), QString()},
        {QStringLiteral("00000000000000BB"), QStringLiteral("00000000000000BB")}};
    for (const auto& c : cases) {
        record.insert(kItemUID, c.uid);
        const auto rows = CloudRows::recordRows(record, BlowfishWrapper(), {QStringLiteral("00000000000000AA")});
        ASSERT_TRUE(rows);
        EXPECT_EQ(uploadPlainCell(rows->row[0]), c.sent) << c.uid.toStdString();
    }
    record.remove(kRecordNote);
    EXPECT_FALSE(CloudRows::recordRows(record, BlowfishWrapper(), {}));
}

TEST(CloudRowsRecordTest, AttachmentWithoutPassKeyIsNotSent)
{
    QVariantMap record{{kRecordUniqueID, 7}, {kRecordCategoryUID, kUnfiledUIDText}, {kRecordTypeUID, kUnfiledUIDText},
        {kRecordNote, QString()}, {kItemUID, kUnfiledUIDText}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), QString());
    record.insert(kKeyAttachment, QVariantMap{{kAttachmentName, QStringLiteral("a.pdf")}});
    auto rows = CloudRows::recordRows(record, BlowfishWrapper(), {});
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->sendsAttachment);
    EXPECT_EQ(uploadPlainCell(rows->row[15]), QStringLiteral("0"));
    record.insert(kKeyAttachment,
        QVariantMap{{kAttachmentName, QStringLiteral("a.pdf")}, {kAttachmentPasskey, QStringLiteral("k")}});
    rows = CloudRows::recordRows(record, BlowfishWrapper(), {});
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->sendsAttachment);
    EXPECT_EQ(uploadPlainCell(rows->row[15]), QStringLiteral("1"));
}

// A record's own icon reaches the other side only in a custom-field row: one without labels of its own sends its
// type's labels beside the icon; one whose icon is none or its type's sends no row.
TEST(CloudRowsRecordTest, AnIconOfItsOwnTravelsInTheCustomFieldRow)
{
    QVariantMap type{{kItemUID, QStringLiteral("0000000000000012")}, {kItemIconID, 4}};
    QVariantMap own;
    for (int i = 0; i < kFieldCount; ++i) {
        type.insert(fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Type %1").arg(i + 1)}, {kFieldMask, i == 2}});
        own.insert(fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Own %1").arg(i + 1)}, {kFieldMask, false}});
    }
    QVariantMap base{{kRecordUniqueID, 7}, {kRecordCategoryUID, kUnfiledUIDText}, {kRecordTypeUID, type[kItemUID]},
        {kRecordNote, QString()}, {kItemUID, kUnfiledUIDText}, {kFieldMask, 4}};
    for (int i = 0; i < kFieldCount; ++i)
        base.insert(fieldKey(i), QString());
    const struct {
        const char* name;
        int icon;
        bool ownLabels;
        bool typeKnown;
        QString firstLabel; // of the custom-field row; none: no row
    } cases[] = {
        {"ownIcon", 10003, false, true, QStringLiteral("Type 1")},
        {"typesIcon", 4, false, true, QString()},
        {"noIcon", 0, false, true, QString()},
        {"typeUnknown", 10003, false, false, QString()},
        {"ownIconAndLabels", 10003, true, true, QStringLiteral("Own 1")},
        {"typesIconOwnLabels", 4, true, true, QStringLiteral("Own 1")},
    };
    const QString password = QStringLiteral("pw");
    const BlowfishWrapper key(password);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap record = base;
        record.insert(kItemIconID, c.icon);
        if (c.ownLabels)
            record.insert(kRecordCustomFields, own);
        const auto rows = CloudRows::recordRows(record, key, {}, c.typeKnown ? &type : nullptr);
        ASSERT_TRUE(rows);
        EXPECT_EQ(uploadPlainCell(rows->row[16]), c.firstLabel.isNull() ? QStringLiteral("0") : QStringLiteral("1"));
        if (c.firstLabel.isNull()) {
            EXPECT_TRUE(rows->customFieldRow.isEmpty());
            continue;
        }
        ASSERT_EQ(rows->customFieldRow.size(), 2 + kFieldCount);
        EXPECT_EQ(uploadPlainCell(rows->customFieldRow[0]), QString::number(c.icon));
        EXPECT_EQ(uploadPlainCell(rows->customFieldRow[1]), QStringLiteral("4"));
        EXPECT_EQ(uploadSecretCell(rows->customFieldRow[2], password), c.firstLabel);
    }
}

} // namespace

namespace {

TEST(CloudFavouriteTest, RecordIdAndMarkTravelAsPlainBase64)
{
    const auto body = CloudUpload::favouriteBody({{kRecordUniqueID, 42}, {kRecordFavourite, 1}});
    ASSERT_TRUE(body);
    EXPECT_EQ(body->value(QStringLiteral("recordId")).toString(), QStringLiteral("NDI="));
    EXPECT_EQ(body->value(QStringLiteral("favourite")).toString(), QStringLiteral("MQ=="));
    EXPECT_FALSE(CloudUpload::favouriteBody({{kRecordFavourite, 1}}));
}

} // namespace
