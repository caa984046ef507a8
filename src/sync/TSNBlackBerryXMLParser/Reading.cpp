// Reading the handheld sync file: the elements into dictionaries, the password check at DBInfo, the records linked
// to their types and custom types.
#include "sync/TSNBlackBerryXMLParser.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "portable/RecordDate.h"
#include "sync/HandheldXmlKeys.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The text after leading white space.
QByteArray handheldReadTrimmedStart(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start).toLatin1();
}

// The usual text rule: after white space, a sign and zeros, "Y", "y", "T", "t" or a digit 1 to 9 means true.
bool handheldReadBool(QStringView text)
{
    const QByteArray bytes = handheldReadTrimmedStart(text);
    qsizetype at = 0;
    if (at < bytes.size() && (bytes.at(at) == '+' || bytes.at(at) == '-'))
        ++at;
    while (at < bytes.size() && bytes.at(at) == '0')
        ++at;
    if (at >= bytes.size())
        return false;
    const char first = bytes.at(at);
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

// The text after white space and a plus sign, which from_chars does not take.
QByteArray handheldReadNumberText(QStringView text)
{
    QByteArray bytes = handheldReadTrimmedStart(text);
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    return bytes;
}

// A decimal number at the start of the text; 0 for none, and for one that is not finite.
double handheldReadDouble(QStringView text)
{
    const QByteArray bytes = handheldReadNumberText(text);
    double value = 0;
    const std::from_chars_result result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// The sign and digits at the start of the text, as the low 64 bits of the value.
quint64 handheldReadLowBits(QStringView text)
{
    const QByteArray bytes = handheldReadTrimmedStart(text);
    qsizetype at = 0;
    const bool negative = at < bytes.size() && bytes.at(at) == '-';
    if (at < bytes.size() && (bytes.at(at) == '+' || bytes.at(at) == '-'))
        ++at;
    quint64 value = 0;
    for (; at < bytes.size() && bytes.at(at) >= '0' && bytes.at(at) <= '9'; ++at)
        value = value * 10 + quint64(bytes.at(at) - '0');
    return negative ? quint64(0) - value : value;
}

// An integer at the start of the text, held to the range of int.
int handheldReadInt(QStringView text)
{
    const QByteArray bytes = handheldReadNumberText(text);
    qint64 value = 0;
    const std::from_chars_result result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return bytes.startsWith('-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (result.ec != std::errc())
        return 0;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString handheldReadText(const QXmlStreamAttributes& attributes, const QString& name)
{
    const QStringView value = attributes.value(name);
    return value.isNull() ? QStringLiteral("") : value.toString();
}

} // namespace

QString TSNBlackBerryXMLParser::readValue(const QXmlStreamAttributes& attributes, const QString& name) const
{
    const QString value = handheldReadText(attributes, name);
    return mPasswordEnabled ? decriptedStringForString(value, mBlowfishWrapper) : value;
}

void TSNBlackBerryXMLParser::readFields(const QXmlStreamAttributes& attributes, QVariantMap& dictionary) const
{
    const quint64 mask = handheldReadLowBits(attributes.value(HandheldXml::BBMask));
    for (int i = 0; i < kFieldCount; ++i)
        dictionary.insert(fieldKey(i),
            QVariantMap{
                {kFieldName, readValue(attributes, HandheldXml::BBKEYFIELD(i))}, {kFieldMask, (mask >> i & 1) != 0}});
}

QVariantMap TSNBlackBerryXMLParser::CreateCategoryDictionary(const QXmlStreamAttributes& attributes) const
{
    return {{kItemUID, handheldReadText(attributes, HandheldXml::BBUID)},
        {kItemName, readValue(attributes, HandheldXml::BBName)},
        {HandheldXml::kIsDeleted, handheldReadBool(attributes.value(HandheldXml::kIsDeleted))},
        {HandheldXml::kIsModified, handheldReadBool(attributes.value(HandheldXml::kIsModified))},
        {kItemTimestamp, handheldReadDouble(attributes.value(HandheldXml::BBTimeStamp))}};
}

QVariantMap TSNBlackBerryXMLParser::CreateTypeDictionary(const QXmlStreamAttributes& attributes) const
{
    QVariantMap type = CreateCustomTypeDictionary(attributes);
    type.insert(kItemTimestamp, handheldReadDouble(attributes.value(HandheldXml::BBTimeStamp)));
    return type;
}

QVariantMap TSNBlackBerryXMLParser::CreateCustomTypeDictionary(const QXmlStreamAttributes& attributes) const
{
    QVariantMap type{{kItemUID, handheldReadText(attributes, HandheldXml::BBUID)},
        {kItemName, readValue(attributes, HandheldXml::BBName)},
        {kItemIconID, handheldReadInt(attributes.value(HandheldXml::BBIconID))},
        {HandheldXml::kIsDeleted, handheldReadBool(attributes.value(HandheldXml::kIsDeleted))},
        {HandheldXml::kIsModified, handheldReadBool(attributes.value(HandheldXml::kIsModified))}};
    readFields(attributes, type);
    return type;
}

QVariantMap TSNBlackBerryXMLParser::CreateRecordDictionary(const QXmlStreamAttributes& attributes) const
{
    QVariantMap record{{kItemTimestamp, handheldReadDouble(attributes.value(HandheldXml::BBTimeStamp))},
        {kRecordCategoryUID, handheldReadText(attributes, HandheldXml::BBCategoryUID)},
        {kRecordTypeUID, handheldReadText(attributes, HandheldXml::BBTypeUID)},
        {kRecordNote, readValue(attributes, HandheldXml::BBNotes)},
        {kRecordPalmUID, qint64(quint32(handheldReadLowBits(attributes.value(HandheldXml::BBPalmUID))))},
        {kRecordUniqueID, qint64(quint32(handheldReadLowBits(attributes.value(HandheldXml::BBRecordUniqueID))))},
        {HandheldXml::BBHasCustomFields, handheldReadBool(attributes.value(HandheldXml::BBHasCustomFields))},
        {HandheldXml::BBCustomTypeUID, handheldReadText(attributes, HandheldXml::BBCustomTypeUID)},
        {HandheldXml::kIsDeleted, handheldReadBool(attributes.value(HandheldXml::kIsDeleted))},
        {HandheldXml::kIsModified, handheldReadBool(attributes.value(HandheldXml::kIsModified))}};
    for (int i = 0; i < kFieldCount - 1; ++i)
        record.insert(fieldKey(i), readValue(attributes, HandheldXml::BBRecValue(i)));
    const QByteArray date = readValue(attributes, HandheldXml::BBRecValue(kFieldCount - 1)).toUtf8();
    record.insert(fieldKey(kFieldCount - 1), QString::fromStdString(RecordDateFromHandheldDate(date.constData())));
    // Whether the record has an attachment is told by the values as they stand in the file.
    if (!attributes.value(HandheldXml::BBAttachmentName).isEmpty()
        && !attributes.value(HandheldXml::BBAttachmentPassKey).isEmpty())
        record.insert(kKeyAttachment,
            QVariantMap{{kAttachmentName, readValue(attributes, HandheldXml::BBAttachmentName)},
                {kAttachmentPasskey, readValue(attributes, HandheldXml::BBAttachmentPassKey)}});
    return record;
}

void TSNBlackBerryXMLParser::readDBInfo(const QXmlStreamAttributes& attributes)
{
    if (m_deviceSide)
        return;
    for (const QString& key : {HandheldXml::kPasswordCrib, HandheldXml::kUserName, HandheldXml::kUserID})
        mDBInfoDict.insert(key, handheldReadText(attributes, key));
    // The name goes to the facade as read; the merge sessions decide what it may name.
    TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().setMBlackBerryUserName(
        handheldReadText(attributes, HandheldXml::kUserMailID));
    askForPassword();
}

void TSNBlackBerryXMLParser::linkRecords()
{
    // The last custom type of a UID and the first type of a UID count, as a scan of the lists would find them.
    QHash<QString, QVariantMap> customTypes;
    for (const QVariant& wrapped : std::as_const(mCustomTypeArray)) {
        const QVariantMap custom = wrapped.toMap().value(kRecordCustomFields).toMap();
        customTypes.insert(custom.value(kItemUID).toString(), custom);
    }
    QHash<QString, QVariant> typeIcons;
    for (const QVariant& type : std::as_const(mTypeArray)) {
        const QVariantMap map = type.toMap();
        if (!typeIcons.contains(map.value(kItemUID).toString()))
            typeIcons.insert(map.value(kItemUID).toString(), map.value(kItemIconID));
    }
    for (QVariant& item : mRecordArray) {
        QVariantMap record = item.toMap();
        if (record.value(HandheldXml::BBHasCustomFields).toBool()) {
            const auto custom = customTypes.constFind(record.value(HandheldXml::BBCustomTypeUID).toString());
            if (custom == customTypes.cend())
                continue;
            record.insert(kItemIconID, custom->value(kItemIconID));
            record.insert(kRecordCustomFields, *custom);
        } else {
            const auto icon = typeIcons.constFind(record.value(kRecordTypeUID).toString());
            if (icon == typeIcons.cend())
                continue;
            record.insert(kItemIconID, *icon);
        }
        item = record;
    }
}

QVariantMap TSNBlackBerryXMLParser::content() const
{
    return {{kSyncCategories, mCategoryArray}, {kSyncTypes, mTypeArray}, {kSyncRecords, mRecordArray}};
}

void TSNBlackBerryXMLParser::beginRead()
{
    resetContent();
    m_error.clear();
    mDBInfoDict.clear();
    mPasswordEnabled = false;
    m_deviceSide = false;
    mBlowfishWrapper.setPassword(QString());
}

void TSNBlackBerryXMLParser::resetContent()
{
    mCategoryArray.clear();
    mTypeArray.clear();
    mRecordArray.clear();
    mCustomTypeArray.clear();
}

class TSNBlackBerryXMLParser::Reader {
public:
    Reader(TSNBlackBerryXMLParser& parser, QIODevice& device)
        : m_parser(parser)
        , m_device(device)
        , m_xml(&device)
    {
    }

    // Reads the whole document into the parser's lists; false at the first error (the reason in the parser).
    bool read()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (m_device.pos() > m_parser.m_limits.maxFileBytes)
                m_xml.raiseError(
                    QStringLiteral("the file is larger than %1 bytes").arg(m_parser.m_limits.maxFileBytes));
            else if (token == QXmlStreamReader::DTD)
                // No entity of any kind is expanded or fetched: a document type declaration is refused whole.
                m_xml.raiseError(QStringLiteral("a document type declaration is refused"));
            else if (token == QXmlStreamReader::EntityReference)
                m_xml.raiseError(QStringLiteral("unresolved entity \"%1\"").arg(m_xml.name()));
            else if (token == QXmlStreamReader::StartElement)
                element();
        }
        if (!m_xml.hasError())
            return true;
        m_parser.m_error = QStringLiteral("Error in XML %1 line and %2 column : %3")
                               .arg(m_xml.lineNumber())
                               .arg(m_xml.columnNumber())
                               .arg(m_xml.errorString());
        qWarning().noquote() << m_parser.m_error;
        return false;
    }

private:
    void element()
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            if (attribute.value().size() > m_parser.m_limits.maxAttributeChars) {
                m_xml.raiseError(QStringLiteral("the attribute \"%1\" is longer than %2 characters")
                                     .arg(attribute.name())
                                     .arg(m_parser.m_limits.maxAttributeChars));
                return;
            }
        }
        const QStringView name = m_xml.name();
        if (name == HandheldXml::kDBInfoElement)
            m_parser.readDBInfo(attributes);
        else if (name == HandheldXml::kCategoryElement)
            m_parser.mCategoryArray.append(m_parser.CreateCategoryDictionary(attributes));
        else if (name == HandheldXml::kTypeElement)
            m_parser.mTypeArray.append(m_parser.CreateTypeDictionary(attributes));
        else if (name == HandheldXml::kRecordElement)
            m_parser.mRecordArray.append(m_parser.CreateRecordDictionary(attributes));
        else if (name == HandheldXml::kCustomTypeElement) {
            const QVariantMap custom = m_parser.CreateCustomTypeDictionary(attributes);
            if (!custom.value(HandheldXml::kIsDeleted).toBool())
                m_parser.mCustomTypeArray.append(QVariantMap{{kRecordCustomFields, custom}});
        }
    }

    TSNBlackBerryXMLParser& m_parser;
    QIODevice& m_device;
    QXmlStreamReader m_xml;
};

std::optional<QVariantMap> TSNBlackBerryXMLParser::readFrom(QIODevice& device)
{
    if (!Reader(*this, device).read()) {
        resetContent();
        return std::nullopt;
    }
    linkRecords();
    return content();
}

std::optional<QVariantMap> TSNBlackBerryXMLParser::ParseBBXmlFile(const QString& path)
{
    beginRead();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (!file.isSequential() && file.size() > m_limits.maxFileBytes) {
        m_error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(m_limits.maxFileBytes);
        return std::nullopt;
    }
    return readFrom(file);
}

std::optional<QVariantMap> TSNBlackBerryXMLParser::parseDocument(const QByteArray& document)
{
    beginRead();
    return readDocument(document);
}

std::optional<QVariantMap> TSNBlackBerryXMLParser::parseDeviceDocument(
    const QByteArray& document, const QString& password)
{
    beginRead();
    m_deviceSide = true;
    mPasswordEnabled = !password.isEmpty();
    mBlowfishWrapper.setPassword(password);
    std::optional<QVariantMap> content = readDocument(document);
    // The key is not kept past the read.
    mBlowfishWrapper.setPassword(QString());
    mPasswordEnabled = false;
    return content;
}

std::optional<QVariantMap> TSNBlackBerryXMLParser::readDocument(const QByteArray& document)
{
    if (document.size() > m_limits.maxFileBytes) {
        m_error = QStringLiteral("the document is larger than %1 bytes").arg(m_limits.maxFileBytes);
        return std::nullopt;
    }
    QByteArray bytes = document;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(buffer);
}
