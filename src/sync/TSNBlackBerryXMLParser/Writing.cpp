// Writing the handheld sync file from a sync content dictionary.
#include "sync/TSNBlackBerryXMLParser.h"

#include "facade/StoredItemKeys.h"
#include "model/TSNUID.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/SecretWipe.h"
#include "portable/RecordDate.h"
#include "sync/HandheldXmlKeys.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QXmlStreamWriter>

namespace {

// A time stamp as the shortest decimal text that reads back as the same double.
QString handheldWrittenStamp(const QVariantMap& item)
{
    return QString::number(item.value(kItemTimestamp).toDouble(), 'g', QLocale::FloatingPointShortest);
}

// A unique number in decimal with at least sixteen digits.
QString handheldWrittenUniqueNumber(const QVariant& number)
{
    return QStringLiteral("%1").arg(number.toULongLong(), HandheldXml::kUniqueNumberDigits, 10, QLatin1Char('0'));
}

} // namespace

QString TSNBlackBerryXMLParser::writtenValue(const QString& text) const
{
    return mPasswordEnabled ? encryptedStringForString(text, mBlowfishWrapper) : text;
}

void TSNBlackBerryXMLParser::createCategoriesNode(QXmlStreamWriter& xml, const QVariantMap& category) const
{
    xml.writeStartElement(HandheldXml::kCategoryElement);
    xml.writeAttribute(HandheldXml::BBName, writtenValue(category.value(kItemName).toString()));
    xml.writeAttribute(HandheldXml::BBUID, category.value(kItemUID).toString());
    xml.writeAttribute(HandheldXml::BBTimeStamp, handheldWrittenStamp(category));
    xml.writeEndElement();
}

void TSNBlackBerryXMLParser::addFields(QXmlStreamWriter& xml, const QVariantMap& labels) const
{
    quint16 mask = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const QVariantMap field = labels.value(fieldKey(i)).toMap();
        xml.writeAttribute(HandheldXml::BBKEYFIELD(i), writtenValue(field.value(kFieldName).toString()));
        if (field.value(kFieldMask).toBool())
            mask = quint16(mask | 1u << i);
    }
    xml.writeAttribute(HandheldXml::BBMask, QString::number(mask));
}

void TSNBlackBerryXMLParser::createTypeNode(QXmlStreamWriter& xml, const QVariantMap& type) const
{
    xml.writeStartElement(HandheldXml::kTypeElement);
    xml.writeAttribute(HandheldXml::BBUID, type.value(kItemUID).toString());
    xml.writeAttribute(HandheldXml::BBName, writtenValue(type.value(kItemName).toString()));
    xml.writeAttribute(HandheldXml::BBIconID, QString::number(type.value(kItemIconID).toInt()));
    xml.writeAttribute(HandheldXml::BBTimeStamp, handheldWrittenStamp(type));
    addFields(xml, type);
    xml.writeEndElement();
}

void TSNBlackBerryXMLParser::createRecordNode(
    QXmlStreamWriter& xml, const QVariantMap& record, const QString& customTypeUID) const
{
    xml.writeStartElement(HandheldXml::kRecordElement);
    xml.writeAttribute(HandheldXml::BBUID, QString());
    xml.writeAttribute(HandheldXml::BBTimeStamp, handheldWrittenStamp(record));
    for (int i = 0; i < kFieldCount - 1; ++i)
        xml.writeAttribute(HandheldXml::BBRecValue(i), writtenValue(record.value(fieldKey(i)).toString()));
    const QByteArray date = record.value(fieldKey(kFieldCount - 1)).toString().toUtf8();
    xml.writeAttribute(HandheldXml::BBRecValue(kFieldCount - 1),
        writtenValue(QString::fromStdString(HandheldDateFromRecordDate(date.constData()))));
    xml.writeAttribute(HandheldXml::BBCategoryUID, record.value(kRecordCategoryUID).toString());
    xml.writeAttribute(HandheldXml::BBNotes, writtenValue(record.value(kRecordNote).toString()));
    xml.writeAttribute(HandheldXml::BBPalmUID, handheldWrittenUniqueNumber(record.value(kRecordPalmUID)));
    xml.writeAttribute(HandheldXml::BBRecordUniqueID, handheldWrittenUniqueNumber(record.value(kRecordUniqueID)));
    xml.writeAttribute(HandheldXml::BBTypeUID, record.value(kRecordTypeUID).toString());
    const QVariantMap attachment = record.value(kKeyAttachment).toMap();
    xml.writeAttribute(HandheldXml::BBAttachmentName, writtenValue(attachment.value(kAttachmentName).toString()));
    xml.writeAttribute(HandheldXml::BBAttachmentPassKey, writtenValue(attachment.value(kAttachmentPasskey).toString()));
    xml.writeAttribute(HandheldXml::BBHasCustomFields,
        record.contains(kRecordCustomFields) ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeAttribute(HandheldXml::BBCustomTypeUID, customTypeUID);
    xml.writeEndElement();
}

void TSNBlackBerryXMLParser::createCustomTypeNode(
    QXmlStreamWriter& xml, const QVariantMap& record, const QString& customTypeUID) const
{
    xml.writeStartElement(HandheldXml::kCustomTypeElement);
    xml.writeAttribute(HandheldXml::BBUID, customTypeUID);
    xml.writeAttribute(HandheldXml::BBName, writtenValue(record.value(kItemName).toString()));
    xml.writeAttribute(HandheldXml::BBIconID, QString::number(record.value(kItemIconID).toInt()));
    addFields(xml, record.value(kRecordCustomFields).toMap());
    xml.writeEndElement();
}

QByteArray TSNBlackBerryXMLParser::documentForContent(const QVariantMap& content)
{
    QString password = mPasswordEnabled ? mPasswordString.copy() : QString();
    mBlowfishWrapper.setPassword(password);
    SecretWipe::wipe(password);
    // One object serves one write: neither the password nor its key outlives the document.
    const auto forget = qScopeGuard([this] {
        mPasswordString.clear();
        mBlowfishWrapper.setPassword(QString());
    });
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(HandheldXml::kRootElement);
    xml.writeAttribute(HandheldXml::kRootVersionAttribute, HandheldXml::kRootVersion);
    for (const QVariant& category : content.value(kSyncCategories).toList())
        createCategoriesNode(xml, category.toMap());
    for (const QVariant& type : content.value(kSyncTypes).toList())
        createTypeNode(xml, type.toMap());
    const QVariantList records = content.value(kSyncRecords).toList();
    QStringList customTypeUIDs;
    for (const QVariant& item : records) {
        const QVariantMap record = item.toMap();
        customTypeUIDs.append(record.contains(kRecordCustomFields) ? TSNUID::giveMeNewUID() : QString());
        createRecordNode(xml, record, customTypeUIDs.last());
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        if (record.contains(kRecordCustomFields))
            createCustomTypeNode(xml, record, customTypeUIDs.at(i));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // A character XML cannot carry makes the writer fail: such a file would not be read again.
    return xml.hasError() ? QByteArray() : document;
}

bool TSNBlackBerryXMLParser::readPlist(const QVariantMap& content, const QString& path)
{
    const QString target =
        path.isEmpty() ? Paths::deviceWorkingFolder() + QLatin1Char('/') + HandheldXml::kBBDataBaseName : path;
    const QByteArray document = documentForContent(content);
    QString reason;
    if (document.isEmpty())
        reason = QStringLiteral("a value holds a character the file cannot carry");
    else if (!QDir().mkpath(QFileInfo(target).path()))
        reason = QStringLiteral("cannot make the folder");
    else if (AtomicFile::write(target, document, &reason))
        return true;
    m_error = QStringLiteral("Could not write document %1: %2").arg(target, reason);
    qWarning().noquote() << m_error;
    return false;
}
