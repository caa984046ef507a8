#include "CloudArchiveFixture.h"

#include "cloud/CloudJson.h"
#include "cloud/SharedRecords.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/BlowfishWrapper.h"
#include "model/LocalizedNames.h"
#include "platform/CloudSettings.h"
#include "support/SharedPackages.h"
#include "support/SharedPayload.h"

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

const QString kSharePassword = QStringLiteral("Share pass 9");

// Translates "Shared" as a translation of the application would.
class SharedNameTranslation : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (QByteArrayView(context) == LocalizedNames::kTranslationContext && QByteArrayView(sourceText) == "Shared")
            return QStringLiteral("Geteilt");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// A record as the record list hands it to the share command.
QVariantMap sharedRecord(
    const QString& title, const QString& type, const QVariant& icon = QVariant(), const QVariantMap& ownLabels = {})
{
    QVariantMap record{{kRecordType, type}, {kRecordNote, QStringLiteral("Note of %1").arg(title)}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), i == 0 ? title : QStringLiteral("%1 value %2").arg(title).arg(i + 1));
    if (icon.isValid())
        record.insert(kItemIconID, icon);
    if (!ownLabels.isEmpty())
        record.insert(kRecordCustomFields, ownLabels);
    return record;
}

// Labels of a record's own: "Own n", with the fields of the bits masked.
QVariantMap ownLabels(int maskBits, const QString& prefix = QStringLiteral("Own"))
{
    QVariantMap fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields.insert(fieldKey(i),
            QVariantMap{{kFieldName, QStringLiteral("%1 %2").arg(prefix).arg(i + 1)},
                {kFieldMask, ((maskBits >> i) & 1) != 0}});
    return fields;
}

class SharedRecordsTest : public CloudArchiveFixture {
protected:
    void SetUp() override
    {
        CloudArchiveFixture::SetUp();
        CloudSettings settings;
        settings.credentialKey = StandInHttpsServer::kCredentialKey;
        CloudSettings::setForTesting(settings);
    }
    void TearDown() override
    {
        CloudSettings::setForTesting(std::nullopt);
        CloudArchiveFixture::TearDown();
    }

    // The payload as it travels, read back by the stand-in.
    static SharedPayload sent(const QVariantList& records, bool mail = false)
    {
        const std::optional<QVariantMap> payload =
            SharedRecords::getJSONDataForRecords(records, QStringLiteral("bob@example.com"), kSharePassword, mail);
        EXPECT_TRUE(payload);
        StandInHttpsServer::Request request;
        request.json = CloudJson::read(CloudJson::write(payload.value_or(QVariantMap())));
        return SharedPayload::read(request);
    }

    SharedRecords::Imported import(const QVariantMap& package, std::int64_t second = 800000000)
    {
        return SharedRecords::importPackage(facade(), package, kSharePassword, [second] { return second; });
    }
    SharedRecords::Imported importRecords(const QVariantList& records) { return import(sent(records).received); }

    // The listed records titled so, in list order.
    QList<QVariantMap> recordsTitled(const QString& title)
    {
        QList<QVariantMap> found;
        for (std::uint32_t index = 0;; ++index) {
            QVariantMap properties;
            if (facade().propertiesofItem(index, &properties) != FacadeResult::Success)
                break;
            if (properties.value(fieldKey(0)).toString() == title)
                found.append(properties);
        }
        return found;
    }
    QVariantMap recordTitled(const QString& title)
    {
        const QList<QVariantMap> found = recordsTitled(title);
        EXPECT_EQ(found.size(), 1) << title.toStdString();
        return found.value(0);
    }
    int typesNamed(const QString& name)
    {
        int count = 0;
        for (const QVariant& type : facade().types())
            count += type.toMap().value(kItemName).toString() == name ? 1 : 0;
        return count;
    }
    int categoriesNamed(const QString& name)
    {
        int count = 0;
        for (const QVariant& category : facade().categories())
            count += category.toMap().value(kItemName).toString() == name ? 1 : 0;
        return count;
    }
    static QString ownLabel(const QVariantMap& record, int field)
    {
        return record.value(kRecordCustomFields).toMap().value(fieldKey(field)).toMap().value(kFieldName).toString();
    }
};

// --- The payload ---

TEST_F(SharedRecordsTest, PayloadCarriesEveryRecordWithATypeEntryOfItsOwn)
{
    const QVariantMap raw = *SharedRecords::getJSONDataForRecords(
        {sharedRecord("A", "Boats"), sharedRecord("B", "Boats"), sharedRecord("C", "Boats")},
        QStringLiteral("bob@example.com"), kSharePassword, false);
    // "intNumRecords" and each "type" are JSON numbers, "strMail" the empty text.
    const QByteArray wire = CloudJson::write(raw);
    EXPECT_TRUE(wire.contains("\"intNumRecords\":3")) << wire.constData();
    EXPECT_TRUE(wire.contains("\"strMail\":\"\""));
    EXPECT_TRUE(wire.contains("\"type\":2"));

    // The golden records A, B and C, which also seed the fuzz targets.
    const SharedPayload package = sent(SharedPackages::goldenRecords().mid(0, 3));
    EXPECT_EQ(package.recipient, QStringLiteral("bob@example.com"));
    EXPECT_EQ(package.password, kSharePassword);
    EXPECT_EQ(package.mail, QString());
    EXPECT_EQ(package.titles, QStringLiteral("A:-:B:-:C"));
    EXPECT_EQ(package.numRecords.toInt(), 3);
    ASSERT_EQ(package.records.size(), 3);
    ASSERT_EQ(package.types.keys(), (QStringList{"1", "2", "3"}));
    for (int k = 0; k < 3; ++k) {
        const QVariantMap record = package.records[k].toMap();
        EXPECT_EQ(record.value("type").toInt(), k + 1);
        EXPECT_EQ(record.value("v1").toString(), QString(QChar('A' + k)));
        EXPECT_EQ(record.value("v10").toString(), QStringLiteral("%1 value 10").arg(QChar('A' + k)));
        EXPECT_EQ(record.value("notes").toString(), QStringLiteral("Note of %1").arg(QChar('A' + k)));
        const QVariantMap type = package.types.value(QString::number(k + 1)).toMap();
        EXPECT_EQ(type.value("name").toString(), QStringLiteral("Boats"));
        EXPECT_EQ(type.value("mask").toString(), QStringLiteral("0"));
        for (int f = 1; f <= kFieldCount; ++f)
            EXPECT_EQ(type.value(QStringLiteral("f%1").arg(f)).toString(), QString());
    }
}

TEST_F(SharedRecordsTest, PayloadOwnLabelsMaskAndIconFollowTheRecord)
{
    const SharedPayload package = sent({sharedRecord("Text icon", "Boats", QStringLiteral("7")),
                                           SharedPackages::goldenRecords().at(3), sharedRecord("No icon", "Boats")},
        true);
    EXPECT_EQ(package.mail, kSharePassword);
    const QVariantMap textIcon = package.types.value("1").toMap();
    const QVariantMap numberIcon = package.types.value("2").toMap();
    EXPECT_EQ(textIcon.value("icon").toString(), QStringLiteral("7"));
    EXPECT_EQ(numberIcon.value("icon").toString(), QStringLiteral("12"));
    EXPECT_EQ(package.types.value("3").toMap().value("icon").toString(), QString());
    EXPECT_EQ(numberIcon.value("mask").toString(), QStringLiteral("516"));
    EXPECT_EQ(numberIcon.value("f1").toString(), QStringLiteral("Own 1"));
    EXPECT_EQ(numberIcon.value("f10").toString(), QStringLiteral("Own 10"));
}

// A stored record that shows its type's labels sends them, with the type's masks, so the recipient can show the same.
TEST_F(SharedRecordsTest, PayloadOfARecordShowingItsTypeCarriesTheTypesLabelsAndMasks)
{
    QVariantMap webLogin;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &webLogin), FacadeResult::Success);
    QVariantMap stored;
    ASSERT_EQ(facade().propertiesofItem(0, &stored), FacadeResult::Success);
    ASSERT_EQ(stored.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
    ASSERT_FALSE(stored.contains(kRecordCustomFields));
    const QVariantMap entry = sent({stored}).types.value("1").toMap();
    int mask = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const QVariantMap descriptor = webLogin.value(fieldKey(i)).toMap();
        EXPECT_EQ(entry.value(QStringLiteral("f%1").arg(i + 1)).toString(), descriptor.value(kFieldName).toString());
        mask |= descriptor.value(kFieldMask).toBool() ? 1 << i : 0;
    }
    EXPECT_NE(mask, 0);
    EXPECT_EQ(entry.value("mask").toString(), QString::number(mask));
    EXPECT_EQ(entry.value("name").toString(), webLogin.value(kItemName).toString());
}

TEST_F(SharedRecordsTest, NoPayloadWithoutACredentialKey)
{
    CloudSettings::setForTesting(CloudSettings());
    EXPECT_FALSE(
        SharedRecords::getJSONDataForRecords({sharedRecord("A", "Boats")}, "bob@example.com", kSharePassword, true));
}

// --- Received types ---

TEST_F(SharedRecordsTest, ReceivedTypesReadTwoLayersAndSplitTheMask)
{
    const QVariantMap received =
        sent({sharedRecord("A", "Boats", 5, ownLabels(0x3))}).received.value("arrEncTypes").toList().at(0).toMap();
    const QVariantMap type =
        SharedRecords::createTypeFromReceivedRecordsDict(received, BlowfishWrapper(kSharePassword));
    EXPECT_EQ(type.value(kItemName).toString(), QStringLiteral("Boats"));
    EXPECT_EQ(type.value(kItemIconID).toLongLong(), 5);
    EXPECT_EQ(type.value(kFieldMask).toString(), QStringLiteral("3"));
    EXPECT_EQ(type.value("TempTypeUID").toString(), SharedPackages::typeUID("1"));
    EXPECT_EQ(type.value(kItemUID).toString().size(), 16);
    EXPECT_EQ(type.value(kItemIsSyncedWithCloud).toInt(), 1);
    EXPECT_TRUE(type.value(fieldKey(1)).toMap().value(kFieldMask).toBool());
    EXPECT_FALSE(type.value(fieldKey(2)).toMap().value(kFieldMask).toBool());
    EXPECT_EQ(type.value(fieldKey(2)).toMap().value(kFieldName).toString(), QStringLiteral("Own 3"));
}

TEST_F(SharedRecordsTest, TypesAgreeOnlyWithAMaskOnBothSides)
{
    QVariantMap a{{kItemName, "Boats"}, {kFieldMask, "3"}, {kItemIconID, 5}};
    for (int i = 0; i < kFieldCount; ++i)
        a.insert(fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("L%1").arg(i)}});
    QVariantMap b = a;
    b.insert(kItemIconID, QStringLiteral("5"));
    EXPECT_TRUE(SharedRecords::isTypeEqualToType(a, b));
    b.insert(fieldKey(9), QVariantMap{{kFieldName, "other"}});
    EXPECT_FALSE(SharedRecords::isTypeEqualToType(a, b));
    b = a;
    b.remove(kFieldMask);
    EXPECT_FALSE(SharedRecords::isTypeEqualToType(a, b));
    EXPECT_FALSE(SharedRecords::isTypeEqualToType(b, b));
}

// --- The import ---

TEST_F(SharedRecordsTest, SharedIsMadeOnceUnderItsTranslatedNameAndReceivesTheRecords)
{
    SharedNameTranslation translation;
    QCoreApplication::installTranslator(&translation);
    const SharedRecords::Imported first = importRecords({sharedRecord("Boat one", "Web Logins")});
    const SharedRecords::Imported second = importRecords({sharedRecord("Boat one", "Web Logins")});
    QCoreApplication::removeTranslator(&translation);

    EXPECT_EQ(first.records, 1);
    EXPECT_EQ(second.records, 1);
    EXPECT_EQ(categoriesNamed(QStringLiteral("Geteilt")), 1);
    EXPECT_EQ(categoriesNamed(QStringLiteral("Shared")), 0);
    const QString sharedUID = facade().categoryUIDWithName(QStringLiteral("Geteilt"));
    // Every received record gets a new id, so a second import adds copies.
    const QList<QVariantMap> copies = recordsTitled(QStringLiteral("Boat one"));
    ASSERT_EQ(copies.size(), 2);
    for (const QVariantMap& record : copies)
        EXPECT_EQ(record.value(kRecordCategoryUID).toString(), sharedUID);
    EXPECT_NE(copies[0].value(kRecordUniqueID), copies[1].value(kRecordUniqueID));
    EXPECT_EQ(copies[0].value(kRecordNote).toString(), QStringLiteral("Note of Boat one"));
    EXPECT_EQ(copies[0].value(fieldKey(1)).toString(), QStringLiteral("Boat one value 2"));
}

TEST_F(SharedRecordsTest, ALocalTypeOfTheNameIsUsedWithTheReceivedLabelsAsOwn)
{
    const int webLogins = typesNamed(QStringLiteral("Web Logins"));
    importRecords({sharedRecord("Portal", "Web Logins", 3, ownLabels(0x1, QStringLiteral("Sent")))});
    const QVariantMap record = recordTitled(QStringLiteral("Portal"));
    EXPECT_EQ(record.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
    EXPECT_EQ(ownLabel(record, 0), QStringLiteral("Sent 1"));
    EXPECT_EQ(ownLabel(record, 4), QStringLiteral("Sent 5"));
    EXPECT_EQ(typesNamed(QStringLiteral("Web Logins")), webLogins);
}

// A package whose type entry names no field (as records showing their type's labels were sent before) brings no
// labels of the record's own: the local type of the name gives them, with its masks.
TEST_F(SharedRecordsTest, ATypeEntryWithoutLabelsLeavesTheLocalTypesLabelsAndMasks)
{
    importRecords({sharedRecord("Portal", "Web Logins")});
    const QVariantMap record = recordTitled(QStringLiteral("Portal"));
    EXPECT_EQ(record.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
    EXPECT_FALSE(record.contains(kRecordCustomFields));
}

TEST_F(SharedRecordsTest, ANewTypeIsAddedOnceAndItsSecondRecordHasNoLabelsOfItsOwn)
{
    importRecords({sharedRecord("Dinghy", "Boats", 4), sharedRecord("Yacht", "Boats", 4)});
    EXPECT_EQ(typesNamed(QStringLiteral("Boats")), 1);
    const QString boatsUID = facade().typeWithName(QStringLiteral("Boats"))->value(kItemUID).toString();
    const QVariantMap dinghy = recordTitled(QStringLiteral("Dinghy"));
    const QVariantMap yacht = recordTitled(QStringLiteral("Yacht"));
    EXPECT_EQ(dinghy.value(kRecordTypeUID).toString(), boatsUID);
    EXPECT_EQ(yacht.value(kRecordTypeUID).toString(), boatsUID);
    EXPECT_FALSE(dinghy.contains(kRecordCustomFields) && !dinghy.value(kRecordCustomFields).toMap().isEmpty());
    EXPECT_FALSE(yacht.contains(kRecordCustomFields) && !yacht.value(kRecordCustomFields).toMap().isEmpty());
}

TEST_F(SharedRecordsTest, UnfiledAndUnmatchedTypesFileUnderUnfiledAndAddNoType)
{
    const int typeCount = int(facade().types().size());
    QVariantMap package = sent({sharedRecord("Loose", "Unfiled"), sharedRecord("Orphan", "Boats")}).received;
    // The second record's type is none of those received.
    QVariantList records = package.value("arrEncRecords").toList();
    QVariantMap orphan = records[1].toMap();
    orphan.insert("TYPE_UID", QString::fromLatin1(QByteArray("NO-SUCH-TYPE").toBase64()));
    records[1] = orphan;
    package.insert("arrEncRecords", records);
    // A type without a name is never added.
    QVariantList types = package.value("arrEncTypes").toList();
    QVariantMap nameless = types[1].toMap();
    nameless.insert("NAME", QString());
    nameless.insert("TYPE_UID", QString::fromLatin1(QByteArray("NAMELESS").toBase64()));
    types.append(nameless);
    package.insert("arrEncTypes", types);

    EXPECT_EQ(import(package).records, 2);
    EXPECT_EQ(recordTitled(QStringLiteral("Loose")).value(kRecordTypeUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(recordTitled(QStringLiteral("Orphan")).value(kRecordTypeUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(int(facade().types().size()), typeCount);
    EXPECT_EQ(typesNamed(QString()), 0);
}

TEST_F(SharedRecordsTest, NullTypesImportTheRecordsWithAnEmptyTypeList)
{
    QVariantMap package = sent({sharedRecord("No types", "Boats")}).received;
    package.insert("arrEncTypes", QVariant::fromValue(nullptr));
    EXPECT_EQ(import(package).records, 1);
    EXPECT_EQ(recordTitled(QStringLiteral("No types")).value(kRecordTypeUID).toString(), kUnfiledUIDText);
    EXPECT_EQ(typesNamed(QStringLiteral("Boats")), 0);

    package.insert("arrEncRecords", QVariant::fromValue(nullptr));
    EXPECT_EQ(import(package).records, 0);
}

TEST_F(SharedRecordsTest, FiftyRecordsInOneSecondTakeDistinctIdsAtOnce)
{
    QVariantList records;
    for (int i = 0; i < 50; ++i)
        records.append(sharedRecord(QStringLiteral("Burst %1").arg(i), "Web Logins"));
    const QVariantMap package = sent(records).received;
    // The clock never moves: the ids count up from its second.
    EXPECT_EQ(import(package, 700000000).records, 50);
    QSet<quint32> ids;
    for (int i = 0; i < 50; ++i)
        ids.insert(recordTitled(QStringLiteral("Burst %1").arg(i)).value(kRecordUniqueID).toUInt());
    EXPECT_EQ(ids.size(), 50);
    EXPECT_TRUE(ids.contains(700000000u));
    EXPECT_TRUE(ids.contains(700000049u));
}

} // namespace
