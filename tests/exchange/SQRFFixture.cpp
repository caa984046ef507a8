#include "SQRFFixture.h"

#include "exchange/SQRFFormat.h"

#include "exchange/FacadeRecordObjects.h"
#include "facade/StoredItemKeys.h"
#include "model/BlowfishWrapper.h"
#include "model/NSDataAdditions.h"
#include "model/SettingsKeys.h"
#include "platform/Paths.h"
#include "platform/ZipArchive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonDocument>

namespace sqrftest {

QStringList DataFile::kinds() const
{
    QStringList kinds;
    for (const Row& row : rows)
        kinds.append(row.kind);
    return kinds;
}

QList<QJsonObject> DataFile::rowsOf(const QString& kind) const
{
    QList<QJsonObject> objects;
    for (const Row& row : rows)
        if (row.kind == kind)
            objects.append(row.object);
    return objects;
}

DataFile readDataFile(const QByteArray& bytes, const QString& password)
{
    DataFile file;
    QList<QByteArray> lines = bytes.split('\n');
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_TRUE(lines.takeLast().isEmpty());
    if (lines.isEmpty())
        return file;
    file.header = QString::fromUtf8(lines.takeFirst()).split(u',');
    if (file.header.size() < 2)
        return file;
    file.randomKey =
        BlowfishWrapper(password).decryptString(NSDataAdditions::dataWithBase64EncodedString(file.header.at(1)));
    const BlowfishWrapper rows(file.randomKey);
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(',');
        EXPECT_EQ(fields.size(), 2) << line.constData();
        Row row;
        row.kind = QString::fromUtf8(fields.value(0));
        row.json = rows.decryptString(QByteArray::fromBase64(fields.value(1))).toUtf8();
        row.object = QJsonDocument::fromJson(row.json).object();
        file.rows.append(row);
    }
    return file;
}

DataFileBuilder::DataFileBuilder(const QString& password, const QString& randomKey, const QString& account)
    : m_randomKey(randomKey)
{
    m_bytes = (SQRFFormat::headerText() + u','
        + NSDataAdditions::base64Encoding(BlowfishWrapper(password).encryptString(randomKey)) + u','
        + SQRFFormat::passwordCheck(password, randomKey) + u',' + account + u'\n')
                  .toUtf8();
}

DataFileBuilder& DataFileBuilder::row(const QString& kind, const QJsonObject& object)
{
    return rowText(kind, QJsonDocument(object).toJson());
}

DataFileBuilder& DataFileBuilder::rowText(const QString& kind, const QByteArray& json)
{
    const QByteArray enciphered = BlowfishWrapper(m_randomKey).encryptString(QString::fromUtf8(json));
    return raw(kind.toUtf8() + ',' + enciphered.toBase64());
}

DataFileBuilder& DataFileBuilder::raw(const QByteArray& line)
{
    m_bytes += line + '\n';
    return *this;
}

void SQRFFixture::SetUp()
{
    FacadeFixture::SetUp();
    TessarinDataBaseWrapper& facade = start();
    store().setObject(kAccount, SettingsKeys::kUUID);
    ASSERT_EQ(facade.addCategory(QStringLiteral("Home"), &m_homeUID), FacadeResult::Success);
    ASSERT_EQ(facade.addCategory(QStringLiteral("Spare"), &m_spareUID), FacadeResult::Success);
    ASSERT_TRUE(facade.addCustomIconsFromImage(iconPNG(1), kOwnIcon));
    ASSERT_TRUE(facade.addCustomIconsFromImage(iconPNG(2), kTypeIcon));

    QVariantMap login{{kItemName, QStringLiteral("Login")}, {kItemIconID, kTypeIcon}};
    const QStringList labels{"User", "Password", "Site", "L4", "L5", "L6", "L7", "L8", "L9", "Date Mod"};
    for (int index = 0; index < kFieldCount; ++index)
        login.insert(fieldKey(index), QVariantMap{{kFieldName, labels.at(index)}, {kFieldMask, index == 1}});
    ASSERT_EQ(facade.addType(login, &m_loginUID), FacadeResult::Success);

    const QString file = homePath(QStringLiteral("sources/note.txt"));
    writeFile(file, kNineBytes);
    QVariantMap ownFields;
    for (int index = 0; index < kFieldCount; ++index)
        ownFields.insert(fieldKey(index),
            QVariantMap{{kFieldName, QStringLiteral("Own %1").arg(index + 1)}, {kFieldMask, index == 2}});

    struct Added {
        QString title;
        QString category;
        QVariantMap extra;
    };
    const QList<Added> added{
        {kFavourite, m_homeUID, {{kRecordFlags, 32}, {kRecordFavourite, 1}}},
        {kCustomised, m_homeUID, {{kRecordCustomFields, ownFields}, {kItemIconID, kOwnIcon}}},
        {kWithFile, kUnfiledUIDText,
            {{kKeyAttachment, QVariantMap{{kAttachmentPath, file}, {kAttachmentName, QStringLiteral("note.txt")}}}}},
        {kLongNote, m_homeUID, {{kRecordNote, QString(40000, u'n')}}},
        {kAccented, m_homeUID, {{fieldKey(1), QStringLiteral("pässwörd €")}}},
        {kWithoutUID, m_homeUID, {}},
    };
    for (const Added& record : added) {
        QVariantMap dictionary{{kRecordTypeUID, m_loginUID}, {kRecordCategoryUID, record.category}};
        for (int index = 0; index < kFieldCount; ++index)
            dictionary.insert(fieldKey(index), index == 0 ? record.title : QString());
        dictionary.insert(kRecordNote, QString());
        dictionary.insert(record.extra);
        ASSERT_EQ(facade.addNewItem(dictionary), FacadeResult::Success) << record.title.toStdString();
    }
}

void SQRFFixture::TearDown()
{
    ZipArchive::setFaultInjectorForTesting(nullptr);
    FacadeFixture::TearDown();
}

TSNRecordList SQRFFixture::allRecords()
{
    TSNRecordList records = facaderecords::recordObjects(wrapper());
    for (const std::shared_ptr<TSNRecord>& record : records)
        if (record->value(1) == kWithoutUID)
            record->setMRecordUID(QString());
    return records;
}

TSNRecordList SQRFFixture::recordsTitled(const QStringList& titles)
{
    TSNRecordList selected;
    for (const std::shared_ptr<TSNRecord>& record : allRecords())
        if (titles.contains(record->value(1)))
            selected.append(record);
    return selected;
}

QVariantMap SQRFFixture::storedRecord(const QString& title)
{
    for (const QVariant& item : wrapper().mItems())
        if (item.toMap().value(fieldKey(0)).toString() == title)
            return item.toMap();
    ADD_FAILURE() << "no record " << title.toStdString();
    return {};
}

QString SQRFFixture::exportRecords(const TSNRecordList& records, const QString& name, const QString& password)
{
    const QString path = homePath(QStringLiteral("Exports/") + name);
    EXPECT_TRUE(QDir().mkpath(homePath(QStringLiteral("Exports"))));
    SQRFExporter exporter(&wrapper());
    EXPECT_TRUE(exporter.exportRecordsPassword(records, password, path));
    return path;
}

QString SQRFFixture::unpacked(const QString& archive)
{
    const QString folder = homePath(QStringLiteral("unpacked-%1").arg(++m_unpacks));
    EXPECT_EQ(ZipArchive::unzipIntoNewFolder(archive, folder), ZipArchive::Result::Ok);
    return folder;
}

QStringList SQRFFixture::temporaryEntries() const
{
    QStringList entries;
    QDirIterator it(Paths::temporaryFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    return entries;
}

QByteArray SQRFFixture::iconPNG(int seed)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(QColor(40 * seed, 255 - 40 * seed, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SQRFFixture::readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace sqrftest
