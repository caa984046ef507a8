#include "DatabaseFacadeFixture.h"

#include "portable/DebugLogSink.h"
#include "portable/ItemUID.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void DatabaseFacadeFixture::SetUp()
{
    FacadeFixture::SetUp();
    SetDebugLogSink([this](std::string_view line) {
        std::lock_guard<std::mutex> hold(m_logLock);
        m_log.append(QString::fromUtf8(line.data(), qsizetype(line.size())));
    });
}

void DatabaseFacadeFixture::TearDown()
{
    FacadeFixture::TearDown();
    SetDebugLogSink({});
}

QString DatabaseFacadeFixture::databasePath() const
{
    return location() + "/_Standalone_Stand alone/TessarinDataBase.tdb";
}

void DatabaseFacadeFixture::writeDatabase(const dbimage::Image& image)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(databasePath()).path()));
    ASSERT_TRUE(dbimage::WriteFileBytes(QFile::encodeName(databasePath()).toStdString(), dbimage::Build(image)));
}

void DatabaseFacadeFixture::writeDatabase(std::initializer_list<dbimage::Item> items)
{
    dbimage::Image image;
    image.items = items;
    writeDatabase(image);
}

dbimage::Bytes DatabaseFacadeFixture::databaseBytes() const
{
    return dbimage::ReadFileBytes(QFile::encodeName(databasePath()).toStdString());
}

QVariantMap DatabaseFacadeFixture::recordDictionary(
    const QStringList& fields, const QString& note, const QString& typeUID, const QString& categoryUID)
{
    QVariantMap record{{kRecordTypeUID, typeUID}, {kRecordCategoryUID, categoryUID}, {kRecordNote, note}};
    for (int i = 0; i < kFieldCount; ++i)
        record.insert(fieldKey(i), i < fields.size() ? fields.at(i) : QString());
    return record;
}

QStringList DatabaseFacadeFixture::firstFields()
{
    QStringList values;
    for (const QVariant& record : Access::items(wrapper()))
        values.append(record.toMap().value(fieldKey(0)).toString());
    return values;
}

QStringList DatabaseFacadeFixture::logLines()
{
    std::lock_guard<std::mutex> hold(m_logLock);
    return m_log;
}

dbimage::UIDBytes uidBytes(const char* text)
{
    dbimage::UIDBytes bytes{};
    String_ToUID(text, bytes.data());
    return bytes;
}
