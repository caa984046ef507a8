#include "facade/StoredItemDictionaries.h"

#include "model/TessarExtendedString.h"
#include "portable/ItemUID.h"

#include <QDateTime>
#include <QHash>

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

namespace {

// Whether the value, read as text, holds U+0000: a text where it lies, any other value as toString() gives it.
bool zeroCharacterIn(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString)
        return static_cast<const QString*>(value.constData())->contains(QChar(0));
    return value.toString().contains(QChar(0));
}

// The same for the value under the key; an absent value reads as the empty text.
bool zeroCharacterUnder(const QVariantMap& map, const QString& key)
{
    const auto found = map.constFind(key);
    return found != map.cend() && zeroCharacterIn(*found);
}

// The map a value holds, read where it lies when it is one, else converted into `room` as toMap() gives it.
const QVariantMap& storedItemMapIn(const QVariant& value, QVariantMap& room)
{
    if (value.metaType().id() == QMetaType::QVariantMap)
        return *static_cast<const QVariantMap*>(value.constData());
    room = value.toMap();
    return room;
}

} // namespace

bool holdsZeroCharacter(const QVariantMap& dictionary)
{
    // What each key is to this check. The entries are walked once, each key looked up here: a writer asks this of
    // every record it stores, and a search of the tree for each key asked about costs several times more.
    enum class Part { Text, Field, OwnFields, Attachment };
    static const QHash<QString, Part> parts = [] {
        QHash<QString, Part> made{{kItemName, Part::Text}, {kRecordNote, Part::Text},
            {kRecordCustomFields, Part::OwnFields}, {kKeyAttachment, Part::Attachment}};
        for (int i = 0; i < kFieldCount; ++i)
            made.insert(fieldKey(i), Part::Field);
        return made;
    }();
    // Labels are the "Field_Name" of a type's field descriptors and of a record's own ones.
    const auto cutLabel = [](const QVariant& field) {
        // No value: no label (as the empty map it converts to).
        if (!field.isValid())
            return false;
        QVariantMap room;
        return zeroCharacterUnder(storedItemMapIn(field, room), kFieldName);
    };
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const auto part = parts.constFind(it.key());
        if (part == parts.cend())
            continue;
        const QVariant& value = it.value();
        bool cut = false;
        QVariantMap room;
        switch (*part) {
        case Part::Text:
            cut = zeroCharacterIn(value);
            break;
        case Part::Field:
            cut = value.metaType().id() == QMetaType::QVariantMap ? cutLabel(value) : zeroCharacterIn(value);
            break;
        case Part::OwnFields: {
            const QVariantMap& own = storedItemMapIn(value, room);
            for (int i = 0; !cut && i < kFieldCount; ++i) {
                const auto field = own.constFind(fieldKey(i));
                cut = field != own.cend() && cutLabel(*field);
            }
            break;
        }
        case Part::Attachment: {
            const QVariantMap& attachment = storedItemMapIn(value, room);
            cut = zeroCharacterUnder(attachment, kAttachmentName) || zeroCharacterUnder(attachment, kAttachmentPasskey);
            break;
        }
        }
        if (cut)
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
