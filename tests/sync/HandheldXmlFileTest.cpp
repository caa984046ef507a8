#include "sync/HandheldFixture.h"

#include "sync/TSNBlackBerryXMLParser.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <clocale>
#include <string>

namespace {

// The elements of a handheld file after its root, DBInfo left out, each as its name and its attributes in order.
QStringList handheldElements(const QByteArray& xml)
{
    QStringList elements;
    QXmlStreamReader reader(xml);
    bool root = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (std::exchange(root, false) || reader.name() == QLatin1String("DBInfo"))
            continue;
        QString element = reader.name().toString();
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            element += QStringLiteral(" %1=\"%2\"").arg(attribute.name().toString(), attribute.value().toString());
        elements.append(element);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
}

QByteArray handheldFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariantMap handheldFields(const QString& prefix, std::initializer_list<int> masked)
{
    QVariantMap fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields.insert(fieldKey(i),
            QVariantMap{{kFieldName, QStringLiteral("%1 %2").arg(prefix).arg(i + 1)},
                {kFieldMask, std::find(masked.begin(), masked.end(), i + 1) != masked.end()}});
    return fields;
}

QVariantMap handheldFlags(QVariantMap item)
{
    item.insert(QStringLiteral("isDeleted"), false);
    item.insert(QStringLiteral("isModified"), false);
    return item;
}

QVariantMap handheldRecord(qint64 unique, const QVariantMap& extra)
{
    QVariantMap record{{kRecordUniqueID, unique}, {kRecordPalmUID, qint64(7)},
        {kRecordCategoryUID, QStringLiteral("A1A1A1A1A1A1A1A1")}, {kRecordTypeUID, QStringLiteral("B2B2B2B2B2B2B2B2")},
        {kRecordNote, QStringLiteral("note of %1").arg(unique)}, {kItemTimestamp, 300.75},
        {QStringLiteral("hasCustomFields"), false}, {QStringLiteral("CustomTypeUID"), QString()}};
    for (int i = 0; i < kFieldCount - 1; ++i)
        record.insert(fieldKey(i), QStringLiteral("value %1 of %2").arg(i + 1).arg(unique));
    record.insert(fieldKey(kFieldCount - 1), QStringLiteral("2012-05-06 13:45:00 +0200"));
    record.insert(extra);
    return handheldFlags(record);
}

class HandheldXmlFileTest : public HandheldFixture, public ::testing::WithParamInterface<QString> {
protected:
    // Two categories; a type with fields 1 and 10 masked; a record with an attachment, one with labels of its own
    // and one with neither, all as the reader gives them back (the records linked to the type's icon).
    static QVariantMap goldenContent(const QString& customUID)
    {
        QVariantMap type{{kItemUID, QStringLiteral("B2B2B2B2B2B2B2B2")}, {kItemName, QStringLiteral("Card é")},
            {kItemIconID, 7}, {kItemTimestamp, 200.25}};
        type.insert(handheldFields(QStringLiteral("Label"), {1, 10}));
        QVariantMap custom{{kItemUID, customUID}, {kItemName, QStringLiteral("Own")}, {kItemIconID, 9}};
        custom.insert(handheldFields(QStringLiteral("Own"), {2}));
        const QVariantList records{
            handheldRecord(42,
                {{kKeyAttachment,
                     QVariantMap{
                         {kAttachmentName, QStringLiteral("2a.tfa")}, {kAttachmentPasskey, QStringLiteral("k")}}},
                    {kItemIconID, 7}}),
            handheldRecord(43,
                {{QStringLiteral("hasCustomFields"), true}, {QStringLiteral("CustomTypeUID"), customUID},
                    {kRecordCustomFields, handheldFlags(custom)}, {kItemIconID, 9}}),
            handheldRecord(44, {{kItemIconID, 7}}),
        };
        return {{kSyncCategories,
                    QVariantList{handheldFlags({{kItemUID, QStringLiteral("A1A1A1A1A1A1A1A1")},
                                     {kItemName, QStringLiteral("Banking & <Co>")}, {kItemTimestamp, 100.5}}),
                        handheldFlags({{kItemUID, QStringLiteral("0000000000000033")},
                            {kItemName, QStringLiteral("Business")}, {kItemTimestamp, 0.1}})}},
            {kSyncTypes, QVariantList{handheldFlags(type)}}, {kSyncRecords, records}};
    }

    // What the writer is given: the golden content, the custom record carrying its type's name of its own.
    static QVariantMap writtenContent()
    {
        QVariantMap content = goldenContent(QStringLiteral("ignored"));
        QVariantList records = content.value(kSyncRecords).toList();
        QVariantMap custom = records[1].toMap();
        custom.insert(kItemName, QStringLiteral("Own"));
        records[1] = custom;
        content.insert(kSyncRecords, records);
        return content;
    }

    // The same file as the handhelds lay it out, written by the independent builder.
    static XmlDbBuilder goldenFile(const QString& password, const QString& customUID)
    {
        XmlDbBuilder file;
        file.password = password;
        file.dbInfo = false;
        file.items.push_back(XmlDbBuilder::category(
            QStringLiteral("A1A1A1A1A1A1A1A1"), QStringLiteral("Banking & <Co>"), QStringLiteral("100.5")));
        file.items.push_back(XmlDbBuilder::category(
            QStringLiteral("0000000000000033"), QStringLiteral("Business"), QStringLiteral("0.1")));
        file.items.push_back(XmlDbBuilder::type(QStringLiteral("B2B2B2B2B2B2B2B2"), QStringLiteral("Card é"), 7, 513,
            labels(QStringLiteral("Label")), QStringLiteral("200.25")));
        for (const int unique : {42, 43, 44}) {
            XmlDbBuilder::Record record;
            record.categoryUid = QStringLiteral("A1A1A1A1A1A1A1A1");
            record.typeUid = QStringLiteral("B2B2B2B2B2B2B2B2");
            for (int i = 0; i < 9; ++i)
                record.values[std::size_t(i)] = QStringLiteral("value %1 of %2").arg(i + 1).arg(unique);
            record.values[9] = QStringLiteral("2012-05-06 01:45:00 PM +0200");
            record.notes = QStringLiteral("note of %1").arg(unique);
            record.palm = QStringLiteral("0000000000000007");
            record.duid = QStringLiteral("00000000000000%1").arg(unique);
            record.stamp = QStringLiteral("300.75");
            if (unique == 42) {
                record.attachmentName = QStringLiteral("2a.tfa");
                record.attachmentKey = QStringLiteral("k");
            }
            if (unique == 43) {
                record.hasCustomFields = QStringLiteral("1");
                record.customTypeUid = customUID;
            }
            file.items.push_back(XmlDbBuilder::record(record));
        }
        file.items.push_back(
            XmlDbBuilder::customType(customUID, QStringLiteral("Own"), 9, 2, labels(QStringLiteral("Own"))));
        return file;
    }
};

} // namespace

TEST_P(HandheldXmlFileTest, WritesTheGoldenFileAndReadsItBackEqual)
{
    const QString password = GetParam();
    TSNBlackBerryXMLParser writer;
    writer.setPasswordEnabled(!password.isEmpty());
    writer.setPasswordString(password);
    ASSERT_TRUE(writer.readPlist(writtenContent(), path()));
    const QByteArray written = handheldFileBytes(path());
    ASSERT_TRUE(written.contains("<Tessarin6.3 dbversion=\"9.0\">"));

    // The record with labels of its own names a fresh item UID, which its custom type after all records has.
    const QStringList elements = handheldElements(written);
    const QRegularExpressionMatch fresh =
        QRegularExpression(QStringLiteral("CustomTypeUID=\"([0-9A-F]{16})\"")).match(elements.join(QLatin1Char('\n')));
    ASSERT_TRUE(fresh.hasMatch());
    const QString customUID = fresh.captured(1);
    EXPECT_EQ(elements, handheldElements(goldenFile(password, customUID).xml()));

    // Read back under the same password, as the default user's device with that master password.
    XmlDbBuilder info = builder();
    info.password = password;
    info.items.clear();
    QByteArray withInfo = written;
    const QByteArray dbInfo = info.xml().split('\n').at(2); // the builder's DBInfo line
    withInfo.replace("<Tessarin6.3 dbversion=\"9.0\">", "<Tessarin6.3 dbversion=\"9.0\">\n" + dbInfo);
    m_hooks.masterPassword = password;
    TSNBlackBerryXMLParser reader;
    const std::optional<QVariantMap> read = reader.parseDocument(withInfo);
    ASSERT_TRUE(read) << reader.errorString().toStdString();
    EXPECT_TRUE(reader.passwordInfo().value(QStringLiteral("isSyncPasswordValid")).toBool());
    EXPECT_TRUE(deepEqual(*read, goldenContent(customUID)));
}

INSTANTIATE_TEST_SUITE_P(Enciphering, HandheldXmlFileTest, ::testing::Values(QString(), QStringLiteral("sync pass")),
    [](const ::testing::TestParamInfo<QString>& testCase) {
        return testCase.param.isEmpty() ? "plain" : "enciphered";
    });

// --- The value encoding ---

TEST(HandheldValueEncoding, WritesSixteenDigitsPerStartedBlockAndReadsEveryLengthBack)
{
    const BlowfishWrapper cipher(QStringLiteral("sync pass"));
    XmlDbBuilder independent;
    independent.password = QStringLiteral("sync pass");
    const struct {
        QString text;
        int digits;
    } cases[] = {{QString(), 0}, {QStringLiteral("1234567"), 16}, {QStringLiteral("12345678"), 16},
        {QStringLiteral("123456789"), 32}, {QStringLiteral("é"), 16}};
    for (const auto& c : cases) {
        const QString value = TSNBlackBerryXMLParser::encryptedStringForString(c.text, cipher);
        EXPECT_EQ(value.size(), c.digits) << c.text.toStdString();
        EXPECT_EQ(value, independent.enciphered(c.text)) << c.text.toStdString();
        EXPECT_EQ(TSNBlackBerryXMLParser::decriptedStringForString(value, cipher), c.text) << c.text.toStdString();
    }
}

TEST(HandheldValueEncoding, InvalidHexadecimalDeciphersToWhateverTheCipherMakesOfIt)
{
    const BlowfishWrapper cipher(QStringLiteral("sync pass"));
    for (const QString& value : {QStringLiteral("ZZ"), QStringLiteral("ABC"), QStringLiteral("0123456789abcdef"),
             QStringLiteral("0123456789ABCDEF01"), QStringLiteral("é€"), QStringLiteral("  0123456789ABCDEF")}) {
        const QString text = TSNBlackBerryXMLParser::decriptedStringForString(value, cipher);
        EXPECT_LE(text.size(), 16) << value.toStdString();
    }
}

// --- Dates, booleans and numbers as the reader takes them ---

namespace {

// A German default locale (with the C library's too, where the system has it): nothing may depend on either.
class HandheldGermanLocaleTest : public HandheldFixture {
protected:
    void SetUp() override
    {
        HandheldFixture::SetUp();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_savedTime = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_savedTime.c_str());
        QLocale::setDefault(m_savedLocale);
        HandheldFixture::TearDown();
    }

    // The value one record's attribute reads as, into the record dictionary's key.
    QVariant readRecordAttribute(const QString& attribute, const QString& value, const QString& key)
    {
        XmlDbBuilder file = builder();
        XmlDbBuilder::Element record = XmlDbBuilder::record({});
        std::erase_if(record.attributes, [&attribute](const auto& pair) { return pair.first == attribute; });
        file.items.push_back(XmlDbBuilder::with(record, attribute, value));
        EXPECT_EQ(open(file), TSNBBDataBase::kDone);
        return m_db->records().value(0).toMap().value(key);
    }

    QLocale m_savedLocale;
    std::string m_savedTime;
};

} // namespace

TEST_F(HandheldGermanLocaleTest, ModificationDatesAreWrittenInTwelveHoursAndReadBackInTwentyFour)
{
    const struct {
        const char* stored;
        const char* written;
    } writes[] = {{"2012-05-06 13:45:00 +0200", "2012-05-06 01:45:00 PM +0200"},
        {"2012-05-06 00:30:00 +0200", "2012-05-06 12:30:00 AM +0200"},
        {"2012-05-06 12:00:00 -0100", "2012-05-06 12:00:00 PM -0100"}, {"6. Mai 2012", ""}, {"", ""}};
    for (const auto& w : writes) {
        TSNBlackBerryXMLParser writer;
        QVariantMap record{{kRecordUniqueID, 1}, {fieldKey(9), QString::fromUtf8(w.stored)}};
        ASSERT_TRUE(writer.readPlist({{kSyncRecords, QVariantList{record}}}, path()));
        EXPECT_TRUE(handheldElements(handheldFileBytes(path()))
                        .value(0)
                        .contains(QStringLiteral("value10=\"%1\"").arg(QString::fromUtf8(w.written))))
            << w.stored;
    }
    const struct {
        const char* inFile;
        const char* read;
    } reads[] = {{"2012-05-06 01:45:00 PM +0200", "2012-05-06 13:45:00 +0200"},
        {"2012-05-06 13:45:00 +0200", "2012-05-06 13:45:00 +0200"},
        {"2012-05-06 12:30:00 AM +0200", "2012-05-06 00:30:00 +0200"}, {"06.05.2012 13:45", ""}, {"", ""}};
    for (const auto& r : reads)
        EXPECT_EQ(readRecordAttribute(QStringLiteral("value10"), QString::fromUtf8(r.inFile), fieldKey(9)).toString(),
            QString::fromUtf8(r.read))
            << r.inFile;
}

TEST_F(HandheldGermanLocaleTest, BooleansNumbersAndStampsFollowTheTextRules)
{
    for (const char* yes : {"Y", "yes", "t", " +01", "9", "-1"})
        EXPECT_EQ(readRecordAttribute(QStringLiteral("isDeleted"), QString::fromUtf8(yes), QStringLiteral("isDeleted")),
            QVariant(true))
            << yes;
    for (const char* no : {"0", "no", "", "00", "+", "F"})
        EXPECT_EQ(readRecordAttribute(QStringLiteral("isDeleted"), QString::fromUtf8(no), QStringLiteral("isDeleted")),
            QVariant(false))
            << no;
    // An absent flag reads as false.
    EXPECT_EQ(
        readRecordAttribute(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("isModified")), QVariant(false));

    EXPECT_TRUE(
        deepEqual(readRecordAttribute(QStringLiteral("PalmUID"), QStringLiteral("4294967297"), kRecordPalmUID), 1));
    EXPECT_TRUE(deepEqual(
        readRecordAttribute(QStringLiteral("dUID"), QStringLiteral(" 0000000000000042x"), kRecordUniqueID), 42));
    const struct {
        const char* text;
        double stamp;
    } stamps[] = {{"1.5", 1.5}, {" 2.25e2", 225.0}, {"3,5", 3.0}, {"inf", 0}, {"-infinity", 0}, {"nan", 0},
        {"1e999", 0}, {"x", 0}};
    for (const auto& s : stamps)
        EXPECT_TRUE(deepEqual(
            readRecordAttribute(QStringLiteral("TimeStamp"), QString::fromUtf8(s.text), kItemTimestamp), s.stamp))
            << s.text;
}

// --- Linking records to types and custom types ---

namespace {

class HandheldLinkingTest : public HandheldFixture { };

} // namespace

TEST_F(HandheldLinkingTest, RecordsTakeTheirIconAndLabelsFromTheMatchingTypes)
{
    XmlDbBuilder file = builder();
    file.items.push_back(
        XmlDbBuilder::type(QStringLiteral("T1"), QStringLiteral("first"), 11, 0, labels(QStringLiteral("t"))));
    file.items.push_back(
        XmlDbBuilder::type(QStringLiteral("T1"), QStringLiteral("second"), 12, 0, labels(QStringLiteral("t"))));
    const auto record = [](const QString& type, const QString& custom) {
        XmlDbBuilder::Record r;
        r.typeUid = type;
        if (!custom.isEmpty()) {
            r.hasCustomFields = QStringLiteral("1");
            r.customTypeUid = custom;
        }
        return XmlDbBuilder::record(r);
    };
    file.items.push_back(record(QStringLiteral("T1"), QString())); // plain: the first type's icon
    file.items.push_back(record(QStringLiteral("none"), QString())); // no such type: no icon
    file.items.push_back(record(QStringLiteral("T1"), QStringLiteral("C1"))); // two custom types: the last wins
    file.items.push_back(record(QStringLiteral("T1"), QStringLiteral("C2"))); // its only custom type is deleted
    file.items.push_back(
        XmlDbBuilder::customType(QStringLiteral("C1"), QStringLiteral("early"), 21, 0, labels(QStringLiteral("c"))));
    file.items.push_back(
        XmlDbBuilder::customType(QStringLiteral("C1"), QStringLiteral("late"), 22, 1, labels(QStringLiteral("c"))));
    file.items.push_back(XmlDbBuilder::with(
        XmlDbBuilder::customType(QStringLiteral("C2"), QStringLiteral("gone"), 23, 0, labels(QStringLiteral("c"))),
        QStringLiteral("isDeleted"), QStringLiteral("1")));
    ASSERT_EQ(open(file), TSNBBDataBase::kDone);
    const QVariantList records = m_db->records();
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].toMap().value(kItemIconID), QVariant(11));
    EXPECT_FALSE(records[0].toMap().contains(kRecordCustomFields));
    EXPECT_FALSE(records[1].toMap().contains(kItemIconID));
    EXPECT_EQ(records[2].toMap().value(kItemIconID), QVariant(22));
    EXPECT_EQ(records[2].toMap().value(kRecordCustomFields).toMap().value(kItemName), QVariant(QStringLiteral("late")));
    EXPECT_FALSE(records[3].toMap().contains(kItemIconID));
    EXPECT_FALSE(records[3].toMap().contains(kRecordCustomFields));
}
