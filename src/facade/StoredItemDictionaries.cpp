#include "facade/StoredItemDictionaries.h"

#include "model/TessarExtendedString.h"
#include "portable/ItemUID.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

const QString& fieldKey(int index)
{
    static const QString keys[kFieldCount] = {
        QStringLiteral("Field 1"),
        QStringLiteral("Field 2"),
        QStringLiteral("Field 3"),
        QStringLiteral("Field 4"),
        QStringLiteral("Field 5"),
        QStringLiteral("Field 6"),
        QStringLiteral("Field 7"),
        QStringLiteral("Field 8"),
        QStringLiteral("Field 9"),
        QStringLiteral("Field 10"),
    };
    static const QString none;
    return index >= 0 && index < kFieldCount ? keys[index] : none;
}

namespace StoredItemDictionaries {

QString uidText(const std::uint8_t* uid)
{
    char text[kUIDTextLength + 1];
    UID_ToString(uid, text);
    return QString::fromLatin1(text, kUIDTextLength);
}

bool isUIDText(const QString& text)
{
    if (text.size() != kUIDTextLength)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

void uidFromText(const QString& text, std::uint8_t* uid)
{
    if (!isUIDText(text)) {
        UID_SetToNil(uid);
        return;
    }
    // The file's reader takes upper-case digits only.
    const QByteArray latin = text.toUpper().toLatin1();
    String_ToUID(latin.constData(), uid);
}

std::uint64_t uidKey(const std::uint8_t* uid)
{
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | uid[i];
    return key;
}

QString noteFromStored(QString note)
{
    note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return note;
}

QString noteForStorage(QString note)
{
    note.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return note;
}

QString modificationDateNow()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QVariantMap fieldDescriptor(const QString& label, bool masked)
{
    return QVariantMap{{kFieldName, label}, {kFieldMask, masked}};
}

QString itemText(const char* bytes, std::size_t length)
{
    if (length == 0)
        return QString(QLatin1String(""));
    // Most stored text is plain ASCII, which reads the same in every encoding: the quick way serves.
    const bool ascii = std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes, qsizetype(length));
    return TessarExtendedString::stringWithCCharacters(bytes, static_cast<unsigned>(length));
}

bool holdsZeroCharacter(const QVariantMap& dictionary)
{
    const auto cut = [](const QVariant& value) { return value.toString().contains(QChar(0)); };
    // Labels are the "Field_Name" of a type's field descriptors and of a record's own ones.
    const auto cutLabel = [&cut](const QVariant& field) { return cut(field.toMap().value(kFieldName)); };
    const QVariantMap ownFields = dictionary.value(kRecordCustomFields).toMap();
    const QVariantMap attachment = dictionary.value(kKeyAttachment).toMap();
    if (cut(dictionary.value(kItemName)) || cut(dictionary.value(kRecordNote)) || cut(attachment.value(kAttachmentName))
        || cut(attachment.value(kAttachmentPasskey)))
        return true;
    for (int i = 0; i < kFieldCount; ++i) {
        const QVariant field = dictionary.value(fieldKey(i));
        if ((field.typeId() == QMetaType::QVariantMap ? cutLabel(field) : cut(field))
            || cutLabel(ownFields.value(fieldKey(i))))
            return true;
    }
    return false;
}

BodyStrings::BodyStrings(StringWalker strings)
{
    std::string_view string;
    while (m_count < kMaxStrings && strings.next(&string)) {
        m_starts[m_count] = string.data();
        m_lengths[m_count] = string.size();
        ++m_count;
    }
}

const char* BodyStrings::data(int index) const
{
    return index >= 0 && index < m_count ? m_starts[index] : "";
}

std::size_t BodyStrings::size(int index) const
{
    return index >= 0 && index < m_count ? m_lengths[index] : 0;
}

QString BodyStrings::text(int index) const
{
    return itemText(data(index), size(index));
}

void customLabels(const char* block, std::size_t length, QString labels[kFieldCount])
{
    // A block of ten empty labels (10 bytes) or less holds no label of its own.
    StringWalker strings(block, length < kFieldCount + 1 ? 0 : length);
    std::string_view label;
    for (int j = 0; j < kFieldCount; ++j)
        labels[j] = strings.next(&label) ? itemText(label.data(), label.size()) : QString(QLatin1String(""));
}

} // namespace StoredItemDictionaries
