// Writes the seed corpus of every fuzz target under the folder given: corpus/<target>/<seed>. The database files
// come from the tests' image builder (every version, protected or not, either byte order), the resource file from
// the tests' resource builder, the others from the writers of the readers they seed.

#include "FuzzSupport.h"

#include "cloud/CloudCells.h"
#include "cloud/CloudJson.h"
#include "cloud/CloudRows.h"
#include "cloud/CredentialCipher.h"
#include "cloud/GoldenBodies.h"
#include "cloud/SharedRecords.h"
#include "facade/StoredItemKeys.h"
#include "model/BlowfishWrapper.h"
#include "platform/CloudSettings.h"
#include "platform/PropertyList.h"
#include "support/DatabaseImageBuilder.h"
#include "support/MobileDbBuilder.h"
#include "support/PalmBitmapBuilder.h"
#include "support/ResourceFileBuilder.h"
#include "support/SharedPackages.h"
#include "support/XmlDbBuilder.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class Corpus {
public:
    explicit Corpus(fs::path root)
        : m_root(std::move(root))
    {
    }

    void add(const std::string& target, const std::string& seed, const std::uint8_t* data, std::size_t size)
    {
        fs::create_directories(m_root / target);
        fuzz::WriteFile((m_root / target / seed).string(), data, size);
    }
    void add(const std::string& target, const std::string& seed, const dbimage::Bytes& bytes)
    {
        add(target, seed, bytes.data(), bytes.size());
    }
    void add(const std::string& target, const std::string& seed, const std::string& bytes)
    {
        add(target, seed, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

private:
    fs::path m_root;
};

// A category, a type with labels, a record of each and a deleted one, in the item layout of the version.
dbimage::Image databaseImage(std::uint8_t version, bool isProtected)
{
    dbimage::Image image;
    image.version = version;
    if (isProtected)
        image.password = fuzz::kPassword;
    dbimage::Item category = dbimage::Category("Home");
    category.uid = {1, 2, 3, 4, 5, 6, 7, 1};
    dbimage::Item type = dbimage::Type("Web Logins", {"User", "Password", "URL"});
    type.uid = {1, 2, 3, 4, 5, 6, 7, 2};
    type.fieldMask = 2;
    const std::vector<std::string> labels{"PIN", "", "", "", "", "", "", "", "", ""};
    dbimage::Item record = version == 6
        ? dbimage::Version6Record(1, {"me", "secret", "", "", "", "", "", "", "", "March 05,2004", "note"}, labels)
        : dbimage::Record(1, {"me", "secret", "example.org"});
    record.typeUID = type.uid;
    record.categoryUID = category.uid;
    record.uid = {1, 2, 3, 4, 5, 6, 7, 3};
    dbimage::Item deleted = dbimage::Record(2, {"gone"});
    deleted.attributes = kDBAttrDeletedAndEdited;
    image.items = {category, type, record, deleted};
    return image;
}

void writeDatabaseSeeds(Corpus& corpus)
{
    for (const bool isProtected : {false, true}) {
        const std::string suffix = isProtected ? "-protected" : "";
        for (std::uint8_t version = 5; version <= kDBCurrentVersion; ++version) {
            const dbimage::Bytes bytes = dbimage::Build(databaseImage(version, isProtected));
            const std::string seed = "version" + std::to_string(version) + suffix;
            corpus.add("database_file", seed, bytes);
            if (version < kDBCurrentVersion)
                corpus.add("database_upgrade", seed, bytes);
        }
        dbimage::Image opposite = databaseImage(kDBCurrentVersion, isProtected);
        opposite.order = dbimage::OppositeOrder();
        corpus.add("database_file", "opposite-order" + suffix, dbimage::Build(opposite));
        corpus.add("database_file", "empty" + suffix, dbimage::Build(dbimage::Image{}));
    }
}

void writeResourceSeeds(Corpus& corpus)
{
    PrcBuilder icons;
    icons.resources = {{"Tbmp", 1000, "bitmap"}, {"tver", 1, "1.0"}, {"Tbmp", 1001, std::string("\0\1\2", 3)}};
    corpus.add("palm_resource_file", "icons", icons.build());
    PrcBuilder records;
    records.attributes = 0;
    corpus.add("palm_resource_file", "record-database", records.build());
}

void writeBitmapSeeds(Corpus& corpus)
{
    PalmBitmapBuilder indexed = PalmBitmapBuilder::eightBit(4, 2, {0, 1, 2, 3, 4, 5, 6, 7});
    indexed.transparentIndex = 1;
    PalmBitmapBuilder packed;
    packed.version = 3;
    packed.width = 4;
    packed.rowBytes = 8;
    packed.pixelSize = 16;
    packed.compressed = true;
    packed.compression = 2;
    packed.data = {0xFE, 0xF8, 0x00, 0x00, 0x00, 0x1F};
    PalmBitmapBuilder scanLine = PalmBitmapBuilder::eightBit(10, 1, {});
    scanLine.compressed = true;
    scanLine.compression = 0;
    scanLine.data = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0xC0, 9, 10};
    PalmBitmapBuilder oneBit;
    oneBit.version = 1;
    oneBit.width = 4;
    oneBit.pixelSize = 1;
    oneBit.colorTable = std::vector<PalmBitmapBuilder::RGB>{{0xFF, 0, 0}, {0, 0, 0xFF}};
    oneBit.data = {0xA0, 0};
    corpus.add("palm_bitmap", "family", PalmBitmapFamilyBuilder{{oneBit, indexed, palmBitmapMarker(), packed}}.build());
    corpus.add("palm_bitmap", "scan-line", scanLine.build());
}

void writePropertyListSeeds(Corpus& corpus)
{
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("caf\u00e9 & <tag>")},
        {QStringLiteral("integer"), qlonglong(-42)},
        {QStringLiteral("large"), qulonglong(18446744073709551615ULL)},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("yes"), true},
        {QStringLiteral("date"), QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC)},
        {QStringLiteral("data"), QByteArray("\0\1\2bytes", 8)},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), QVariantMap{}, QVariantList{}}},
    };
    QByteArray xml;
    if (!PropertyList::write(value, &xml))
        fuzz::Fail("the property-list seed cannot be written");
    corpus.add("property_list", "every-type", xml.toStdString());
}

// The bytes of a literal, zeros inside included, without its terminating zero.
template <std::size_t N> std::string bytesOf(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

void writeSmallSeeds(Corpus& corpus)
{
    corpus.add("base64_hex", "base64", std::string("aGVsbG8gd29ybGQ=\nAAEC/w=="));
    corpus.add("base64_hex", "hex", std::string("00ff7A-e1 b"));
    corpus.add("text_cipher", "plain", std::string("secret text"));
    corpus.add("wifi_texts", "version", std::string("8.3.2"));
    corpus.add("wifi_texts", "size", std::string("4097"));
    corpus.add("wifi_texts", "name", std::string("../../Files/1f.tfa"));

    // Enciphered text as the record bodies of a protected file hold it.
    dbimage::Bytes enciphered{'s', 'e', 'c', 'r', 'e', 't', ' ', 't', 'e', 'x', 't', 0, 0, 0, 0, 0};
    dbimage::CipherBody(enciphered.data(), enciphered.size(), fuzz::kPassword, true);
    corpus.add("text_cipher", "enciphered", enciphered);

    // flags, type mask, type icon, record number, attributes, record mask, category length, type length, bodies.
    for (const bool isProtected : {false, true}) {
        std::string input{char(isProtected ? 1 : 0), 2, 0, 5, 7, 0x20, 3, 0};
        const std::string categoryBody = bytesOf("Home");
        const std::string typeBody = bytesOf("Web Logins\0User\0Password\0URL\0\0\0\0\0\0\0\0\0");
        const std::string recordBody =
            bytesOf("me\0secret\0example.org\0\0\0\0\0\0\0\0note\0\0\0PIN\0\0\0\0\0\0\0\0\0");
        input += char(categoryBody.size());
        input += categoryBody;
        input += char(typeBody.size());
        input += char(0);
        input += typeBody;
        input += recordBody;
        corpus.add("stored_item_bodies", isProtected ? "protected" : "plain", input);
    }
}

// The golden request bodies of the cloud tests as answers, and credential fields enciphered under the fuzz key.
void writeCloudSeeds(Corpus& corpus)
{
    const CredentialCipher cipher = *CredentialCipher::withKey(QString::fromLatin1(fuzz::kCloudCredentialKey));
    for (const GoldenBody& golden : goldenBodies()) {
        corpus.add("cloud_answer", golden.name, golden.text.toStdString());
        corpus.add("cloud_credential", golden.name, cipher.encipher(QString::fromUtf8(golden.text)).toStdString());
    }
    corpus.add("cloud_answer", "auth-text", std::string(R"({"auth":"7x","status":1})"));
    corpus.add("cloud_credential", "empty", std::string());
    // Relay replies: two bytes of piece lengths, then a page with the markers where pieces may cut them.
    const std::string page = "<html><body>" + std::string(2030, 'x') + "Your message has been sent"
        + std::string(60, 'y') + "Email address is invalid" + "</body></html>";
    corpus.add("relay_reply", "sent-at-2048", std::string("\x07\xff") + page);
    corpus.add("relay_reply", "gibberish",
        std::string("\x27\x28") + "<p>Email address is invalid</p><p>You have submitted a gibberish word</p>");
}

// Synchronisation answers under the fuzz password: a download with a type, two categories (one deleted) and two
// records (one of 19 values, one with labels of its own), its rows made by the upload's row writers; and upload
// acknowledgements with every status, identifiers as numbers and as text, and a null member.
void writeSyncSeeds(Corpus& corpus)
{
    const QString password = QString::fromLatin1(fuzz::kPassword);
    const BlowfishWrapper key(password);
    QVariantMap labels;
    for (int i = 0; i < kFieldCount; ++i)
        labels.insert(
            fieldKey(i), QVariantMap{{kFieldName, QStringLiteral("Label %1").arg(i + 1)}, {kFieldMask, i == 2}});
    QVariantMap type = labels;
    type.insert(kItemUID, QStringLiteral("0000000000000012"));
    type.insert(kItemName, QStringLiteral("Web logins"));
    type.insert(kItemIconID, 3);
    type.insert(kFieldMask, 4);
    type.insert(kItemTimestamp, 1700000000.0);
    type.insert(kItemCloudIsDeleted, QStringLiteral("0"));
    QVariantMap record{{kItemUID, QStringLiteral("00000000000A0001")}, {kRecordUniqueID, 901},
        {kRecordCategoryUID, QStringLiteral("0000000000000033")}, {kRecordTypeUID, QStringLiteral("0000000000000012")},
        {kRecordNote, QStringLiteral("notes\nmore")}, {kItemTimestamp, 1700000001.0}, {kRecordFavourite, 1},
        {kItemIconID, 10005}, {kFieldMask, 6}, {kRecordCustomFields, labels},
        {kItemCloudIsDeleted, QStringLiteral("0")}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), QStringLiteral("value %1").arg(i + 1));
    const auto own = CloudRows::recordRows(record, key, {});
    record.remove(kRecordCustomFields);
    record.insert(kRecordUniqueID, 902);
    auto plainRecord = CloudRows::recordRows(record, key, {});
    const auto typeRow = CloudRows::typeRow(type, key);
    if (!own || !plainRecord || !typeRow)
        fuzz::Fail("the seed rows could not be written");
    plainRecord->row.removeLast();
    const auto categoryRow = [&password](const char* name, const char* uid, bool deleted) {
        return QJsonArray::fromStringList(
            {CloudCells::enciphered(QString::fromLatin1(name), password), CloudCells::plain(QString::fromLatin1(uid)),
                CloudCells::timeStamp(1700000002.0), CloudCells::flag(deleted)});
    };
    const QJsonObject download{{"auth", 1}, {"timeStamp", "1700000100"},
        {"types",
            QJsonObject{{"def", QJsonArray::fromStringList(CloudRows::typeColumns())},
                {"data", QJsonArray{QJsonArray::fromStringList(*typeRow)}}}},
        {"categories",
            QJsonObject{{"data",
                QJsonArray{categoryRow("Travel", "0000000000000077", false),
                    categoryRow("Business", "0000000000000033", true)}}}},
        {"records",
            QJsonObject{
                {"data",
                    QJsonArray{QJsonArray::fromStringList(own->row), QJsonArray::fromStringList(plainRecord->row)}},
                {"fieldArray", QJsonArray{QJsonArray::fromStringList(own->customFieldRow), QJsonArray()}}}}};
    corpus.add("sync_download", "download", QJsonDocument(download).toJson(QJsonDocument::Compact).toStdString());
    corpus.add(
        "sync_download", "empty", std::string(R"({"auth":1,"types":null,"records":{"data":[],"fieldArray":[]}})"));
    corpus.add("sync_ack", "statuses",
        std::string(R"({"auth":1,"types":[["0000000000000012",1],["000000000000000B",7]],)"
                    R"("categories":[["0000000000000033",2],["0000000000000034","7"]],)"
                    R"("records":[[901,5],["902",6],[903,3],[904,"x"],[905,7]]})"));
    corpus.add("sync_ack", "null-types", std::string(R"({"types":null,"records":[[123,7]],"categories":[]})"));
}

// The golden shared-records packages: as received under the fuzz password (also with null types), and their
// summary answer under the fuzz credential key.
void writeSharedRecordsSeeds(Corpus& corpus)
{
    CloudSettings settings;
    settings.credentialKey = QString::fromLatin1(fuzz::kCloudCredentialKey);
    CloudSettings::setForTesting(settings);
    const QVariantMap payload = *SharedRecords::getJSONDataForRecords(
        SharedPackages::goldenRecords(), QStringLiteral("bob@example.com"), QString::fromLatin1(fuzz::kPassword), true);
    QVariantMap received = SharedPackages::received(payload);
    corpus.add("shared_records", "golden", CloudJson::write(received).toStdString());
    received.insert(QStringLiteral("arrEncTypes"), QVariant::fromValue(nullptr));
    corpus.add("shared_records", "null-types", CloudJson::write(received).toStdString());
    const CredentialCipher cipher = *CredentialCipher::withKey(settings.credentialKey);
    const QVariantMap entry{{QStringLiteral("intNumRecords"), payload.value(QStringLiteral("intNumRecords"))},
        {QStringLiteral("intReferenceId"), qint64(9007199254740993LL)},
        {QStringLiteral("strReceivedTime"), QStringLiteral("2026-12-01 10:00:00")},
        {QStringLiteral("strSenderEmail"), cipher.encipher(QStringLiteral("ann@example.com"))},
        {QStringLiteral("strRecordsTitle"), payload.value(QStringLiteral("strRecordsTitle"))}};
    corpus.add("record_summary", "golden",
        CloudJson::write(QVariantMap{{QStringLiteral("intStatus"), 1},
                             {QStringLiteral("arrReceivedRecords"), QVariantList{entry, entry}}})
            .toStdString());
    corpus.add("record_summary", "status-0", std::string(R"({"intStatus":0,"arrReceivedRecords":[{}]})"));
    CloudSettings::setForTesting(std::nullopt);
}

// Backup lists as the service sends them and dashboard figures.
void writeBackupListSeeds(Corpus& corpus)
{
    corpus.add("backup_list", "master-and-four",
        std::string(
            R"({"lockedFileId":"F3","0":{"fid":"F1","recs":"10","ts":"2020-01-05 8:3:9"},)"
            R"("1":{"fid":"F2","recs":"20","ts":"2020-02-05 18:30:09"},"2":{"fid":"F3","recs":"30","ts":"2020-03-05 8:3:9"},)"
            R"("3":{"fid":"F4","recs":"40","ts":"2020-04-05 8:3:9"},"4":{"fid":"F5","recs":"50","ts":"2020-05-05 8:3:9"}})"));
    corpus.add("backup_list", "keys-0-2-4",
        std::string(R"({"0":{"fid":"A","ts":"2021-12-31 23:59:59"},"2":{"fid":"C"},"4":{"fid":"E","ts":"x"}})"));
    corpus.add("backup_list", "array", std::string(R"([{"fid":"A","recs":1,"ts":"2020-01-05 8:3:9"},{"fid":"B"}])"));
    corpus.add("backup_list", "figures",
        std::string(R"({"intStatus":1,"h":{"2021-01":"60","2021-02":301,"2020-12":0},"c":"4","t":"7","r":"1234"})"));
}

// Phone files, plain and protected with the fuzz password, in both layouts; the first byte picks the edition.
void writeMobileDbSeeds(Corpus& corpus, const fs::path& scratch)
{
    for (const bool android : {false, true}) {
        for (const bool isProtected : {false, true}) {
            MobileDbBuilder builder;
            builder.android = android;
            builder.localTable = android;
            builder.version = isProtected ? 13 : 12;
            if (isProtected)
                builder.password = QString::fromLatin1(fuzz::kPassword);
            builder.categories.push_back({QStringLiteral("A1A1A1A1A1A1A1A1"), QStringLiteral("Home"), 1});
            builder.types.push_back({QStringLiteral("B2B2B2B2B2B2B2B2"), QStringLiteral("Card"), 3, 5, {}, 2});
            MobileDbBuilder::Record record;
            record.uid = QStringLiteral("C3C3C3C3C3C3C3C3");
            record.duid = 7;
            record.categoryUid = QStringLiteral("A1A1A1A1A1A1A1A1");
            record.typeUid = QStringLiteral("B2B2B2B2B2B2B2B2");
            record.values[0] = QStringLiteral("me");
            record.customised = true;
            record.customTypeUid = QStringLiteral("D4D4D4D4D4D4D4D4");
            builder.records.push_back(record);
            builder.extraSql << QStringLiteral("INSERT INTO EDITEDRECORDSTABLE VALUES ('C3C3C3C3C3C3C3C3', 7)");
            const fs::path file = scratch / "mobile.db";
            if (!builder.write(QString::fromStdString(file.string())))
                continue;
            std::FILE* in = std::fopen(file.c_str(), "rb");
            if (!in)
                continue;
            std::string bytes(1, char(android ? 1 : 0));
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
                bytes.append(buffer, n);
            std::fclose(in);
            corpus.add("mobile_db",
                std::string(android ? "android" : "iphone") + (isProtected ? "-protected" : "-plain"), bytes);
        }
    }
}

// Handheld XML sync files of the default user ("Stand alone"), plain and protected with the fuzz password, and a
// protected one of another user, with flags, labels of a record's own and an attachment; a protected file's note
// holds control characters.
void writeHandheldXmlSeeds(Corpus& corpus)
{
    for (const bool isProtected : {false, true}) {
        XmlDbBuilder file;
        file.userMailId = QStringLiteral("Stand alone");
        if (isProtected)
            file.password = QString::fromLatin1(fuzz::kPassword);
        std::array<QString, 10> labels;
        for (std::size_t i = 0; i < labels.size(); ++i)
            labels[i] = QStringLiteral("Label %1").arg(i + 1);
        file.items.push_back(
            XmlDbBuilder::category(QStringLiteral("A1A1A1A1A1A1A1A1"), QStringLiteral("Home"), QStringLiteral("1.5")));
        file.items.push_back(XmlDbBuilder::with(
            XmlDbBuilder::type(QStringLiteral("B2B2B2B2B2B2B2B2"), QStringLiteral("Card"), 3, 513, labels),
            QStringLiteral("isModified"), QStringLiteral("1")));
        XmlDbBuilder::Record record;
        record.categoryUid = QStringLiteral("A1A1A1A1A1A1A1A1");
        record.typeUid = QStringLiteral("B2B2B2B2B2B2B2B2");
        record.values[0] = QStringLiteral("me");
        record.values[9] = QStringLiteral("2012-05-06 01:45:00 PM +0200");
        record.duid = QStringLiteral("0000000000000042");
        record.attachmentName = QStringLiteral("2a.tfa");
        record.attachmentKey = QStringLiteral("key");
        // Enciphered, a value may hold characters that plain XML cannot carry.
        if (isProtected)
            record.notes = QStringLiteral("bell \a, shift out \x0e");
        file.items.push_back(XmlDbBuilder::record(record));
        record.hasCustomFields = QStringLiteral("1");
        record.customTypeUid = QStringLiteral("C3C3C3C3C3C3C3C3");
        record.duid = QStringLiteral("0000000000000043");
        file.items.push_back(
            XmlDbBuilder::with(XmlDbBuilder::record(record), QStringLiteral("isDeleted"), QStringLiteral("Y")));
        file.items.push_back(
            XmlDbBuilder::customType(QStringLiteral("C3C3C3C3C3C3C3C3"), QStringLiteral("Own"), 9, 2, labels));
        const auto add = [&corpus](const char* seed, const XmlDbBuilder& written) {
            const QByteArray xml = written.xml();
            corpus.add(
                "handheld_xml", seed, reinterpret_cast<const std::uint8_t*>(xml.constData()), std::size_t(xml.size()));
        };
        add(isProtected ? "protected" : "plain", file);
        // Another user's device, whose file is read with the password typed into the sync-password panel.
        if (isProtected) {
            file.userMailId = QStringLiteral("Another user");
            add("protected-other-user", file);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    Corpus corpus{fs::path(argv[1])};
    writeDatabaseSeeds(corpus);
    writeResourceSeeds(corpus);
    writeBitmapSeeds(corpus);
    writePropertyListSeeds(corpus);
    writeSmallSeeds(corpus);
    writeCloudSeeds(corpus);
    writeSyncSeeds(corpus);
    writeSharedRecordsSeeds(corpus);
    writeMobileDbSeeds(corpus, fs::path(fuzz::PrivateFolder()));
    writeHandheldXmlSeeds(corpus);
    writeBackupListSeeds(corpus);
    return 0;
}
