#include "facade/AttachmentFiles.h"
#include "facade/RecordBodyStrings.h"
#include "facade/RecordReadContext.h"
#include "facade/StoredItemDictionaries.h"
#include "facade/TessarinDataBaseWrapper.h"

#include "model/LocalizedNames.h"
#include "model/TessarExtendedString.h"
#include "portable/AttachmentLength.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"
#include "portable/SecretBuffer.h"
#include "portable/StringTable.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

using namespace StoredItemDictionaries;

namespace {

// The fields of an older type item that carry labels and mask bits of their own.
constexpr int kOlderTypeLabelledFields = 6;

bool isMasked(std::uint16_t mask, int field)
{
    return (mask >> field) & 1u;
}

void insertCommonFields(QVariantMap& dictionary, const DBRecord* item)
{
    dictionary.insert(kItemTimestamp, double(item->timestamp));
    dictionary.insert(kItemIsSyncedWithCloud, unsigned(item->cloudSync));
    dictionary.insert(kItemReserveFlagFirst, unsigned(item->ReserveFlagFirst));
    dictionary.insert(kItemReserveFlagSecond, unsigned(item->ReserveFlagSecond));
    dictionary.insert(kItemReserveFlagThird, unsigned(item->ReserveFlagThird));
}

QVariantMap typeDictionary(const DBRecord* item, const BodyStrings& strings)
{
    QVariantMap dictionary;
    const std::uint16_t mask = item->type.fieldMask;
    // The tenth field is always the modification date, whatever label the item stores for it.
    for (int i = 0; i < kFieldCount - 1; ++i) {
        QString label = strings.text(i + 1);
        if (label.isEmpty())
            label = fieldKey(i);
        dictionary.insert(fieldKey(i), fieldDescriptor(label, isMasked(mask, i)));
    }
    dictionary.insert(fieldKey(kFieldCount - 1), fieldDescriptor(kDateModLabel, isMasked(mask, kFieldCount - 1)));
    dictionary.insert(kItemUID, uidText(item->uid));
    dictionary.insert(kItemName, strings.text(0));
    dictionary.insert(kItemIconID, int(item->type.iconNumber));
    insertCommonFields(dictionary, item);
    return dictionary;
}

// A record's "CustomFields": its own labels where it has them, the type's elsewhere, and its own mask.
RecordCustomFields customFieldsFor(const QVariantMap* type, const QString* ownLabels, std::uint16_t mask)
{
    QVariantMap fields;
    for (int j = 0; j < kFieldCount; ++j) {
        const QVariant typeField = type ? type->value(fieldKey(j)) : QVariant();
        const QVariantMap typeDescriptor = typeField.toMap();
        QString label = ownLabels ? ownLabels[j] : QString();
        if (label.isEmpty() && type)
            label = typeDescriptor.value(kFieldName).toString();
        const QVariantMap descriptor = fieldDescriptor(label, isMasked(mask, j));
        // The type's own descriptor where it says the same: records share it instead of each holding a copy.
        const bool same = descriptor == typeDescriptor && typeDescriptor.value(kFieldMask).typeId() == QMetaType::Bool;
        fields.insert(fieldKey(j), same ? typeField : QVariant(descriptor));
    }
    // Only the ten descriptors count: a type entry may carry more (a type from the cloud service keeps its row's
    // deleted mark, mask text and times), which would otherwise give each of its records a copy of its labels.
    bool equalsType = type != nullptr;
    for (int j = 0; equalsType && j < kFieldCount; ++j)
        equalsType = fields.value(fieldKey(j)) == type->value(fieldKey(j));
    return {QVariant(fields), equalsType};
}

// The record list's "Attachment" of a record whose body names an attachment.
QVariant attachmentEntry(const BodyStrings& strings, std::uint32_t recordNumber, const QString& folder)
{
    const QString name = strings.text(kAttachmentNameString);
    if (name.isEmpty())
        return QVariant();
    return AttachmentFiles::attachmentInfo(
        name, strings.text(kPasskeyString), QDir(folder).filePath(AttachmentFiles::fileName(recordNumber)));
}

} // namespace

QVariant AttachmentFiles::attachmentInfo(const QString& name, const QString& passkey, const QString& file)
{
    if (name.isEmpty())
        return QVariant();
    QVariantMap attachment{{kAttachmentName, name}};
    if (!passkey.isEmpty()) {
        attachment.insert(kAttachmentPasskey, passkey);
        if (QFileInfo(file).isFile())
            attachment.insert(kAttachmentSize, sizeText(file, passkey));
        else
            attachment.insert(kAttachmentFileMissing, true);
    }
    return attachment;
}

QString AttachmentFiles::sizeText(const QString& file, const QString& passkey)
{
    // A missing file counts as empty.
    const std::uint64_t size = AttachmentLength::attachedLengthOfFile(
        std::uint64_t(std::max<qint64>(QFileInfo(file).size(), 0)), passkey.toStdString());
    return TessarExtendedString::stringFromFileSize(
        static_cast<std::int32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::int32_t>::max())));
}

// --- The reading context ---

TessarinDataBaseWrapper::RecordReadContext::RecordReadContext(
    const QVariantList& categories, const QVariantList& types, const QString& folder)
    : attachmentFolder(folder)
{
    internNames(categories, types, m_ownNames);
    indexLists(categories, types);
}

QString TessarinDataBaseWrapper::RecordReadContext::ownLabelsKey(
    std::uint32_t typeAndMask, const QString* labels, int count)
{
    // Each label after its length, so that no two lists of labels give the same key.
    QString key = QString::number(typeAndMask);
    for (int i = 0; i < count; ++i)
        key += QLatin1Char(' ') + QString::number(labels[i].size()) + QLatin1Char(':') + labels[i];
    return key;
}

void TessarinDataBaseWrapper::RecordReadContext::internNames(
    const QVariantList& categories, const QVariantList& types, RecordNames& names)
{
    // What NameIndex::nameFor can answer, and the empty category name that stands for none.
    names.intern(LocalizedNames::unfiled());
    names.intern(QStringLiteral(""));
    for (const QVariantList* list : {&categories, &types}) {
        for (const QVariant& entry : *list)
            names.intern(entry.toMap().value(kItemName).toString());
    }
}

std::uint32_t TessarinDataBaseWrapper::RecordReadContext::nameNumber(const QString& name) const
{
    const std::optional<std::uint32_t> number = m_names->find(name);
    Q_ASSERT(number);
    return number.value_or(0);
}

TessarinDataBaseWrapper::RecordReadContext::RecordReadContext(
    const QVariantList& categories, const QVariantList& types, const QString& folder, const RecordNames& names)
    : attachmentFolder(folder)
    , m_names(&names)
{
    indexLists(categories, types);
}

bool TessarinDataBaseWrapper::RecordReadContext::readsAgainst(const QVariantList& categories, const QVariantList& types,
    const std::string& filePath, const RecordNames& names) const
{
    return categories.constData() == m_sourceCategories.constData() && categories.size() == m_sourceCategories.size()
        && types.constData() == m_sourceTypes.constData() && types.size() == m_sourceTypes.size()
        && filePath == m_sourcePath && &names == m_names && names.generation() == m_namesGeneration;
}

void TessarinDataBaseWrapper::RecordReadContext::keepSource(const std::string& filePath)
{
    m_sourcePath = filePath;
}

void TessarinDataBaseWrapper::RecordReadContext::indexLists(const QVariantList& categories, const QVariantList& types)
{
    m_sourceCategories = categories;
    m_sourceTypes = types;
    m_namesGeneration = m_names->generation();
    const auto index = [](const QVariantList& list, NameIndex& names) {
        names.empty = list.isEmpty();
        for (const QVariant& entry : list) {
            const QVariantMap dictionary = entry.toMap();
            const QVariant uid = dictionary.value(kItemUID);
            if (uid.isValid() && !names.names.contains(uid.toString()))
                names.names.insert(uid.toString(), dictionary.value(kItemName).toString());
        }
        if (!list.isEmpty())
            names.lastName = list.last().toMap().value(kItemName).toString();
    };
    index(categories, m_categories);
    index(types, m_types);
    m_typeDictionaries.reserve(types.size());
    for (const QVariant& entry : types) {
        const QVariantMap dictionary = entry.toMap();
        const QVariant uid = dictionary.value(kItemUID);
        if (uid.isValid() && !m_typePositions.contains(uid.toString()))
            m_typePositions.insert(uid.toString(), int(m_typeDictionaries.size()));
        m_typeDictionaries.append(dictionary);
    }
}

QString TessarinDataBaseWrapper::RecordReadContext::NameIndex::nameFor(const QString& uid) const
{
    if (uid == kUnfiledUIDText)
        return LocalizedNames::unfiled();
    if (empty)
        return QString();
    const auto found = names.constFind(uid);
    return found != names.constEnd() ? *found : lastName;
}

QString TessarinDataBaseWrapper::RecordReadContext::typeName(const QString& uid) const
{
    return m_types.nameFor(uid);
}

QString TessarinDataBaseWrapper::RecordReadContext::categoryName(const QString& uid) const
{
    return m_categories.nameFor(uid);
}

const QVariantMap* TessarinDataBaseWrapper::RecordReadContext::typeFor(const QString& uid, int* position) const
{
    int found = m_typePositions.value(uid, -1);
    if (found < 0)
        found = m_typePositions.value(kUnfiledUIDText, -1);
    *position = found;
    return found < 0 ? nullptr : &m_typeDictionaries.at(found);
}

const TessarinDataBaseWrapper::RecordReadContext::TypeOfRecord&
TessarinDataBaseWrapper::RecordReadContext::typeOfRecord(const std::uint8_t* uid)
{
    const std::uint64_t key = uidKey(uid);
    auto found = m_typesByUID.find(key);
    if (found == m_typesByUID.end()) {
        TypeOfRecord type;
        type.uidText = uidText(uid);
        type.name = typeName(type.uidText);
        type.nameNumber = nameNumber(type.name);
        type.dictionary = typeFor(type.uidText, &type.position);
        found = m_typesByUID.insert(key, type);
    }
    return *found;
}

const TessarinDataBaseWrapper::RecordReadContext::CategoryOfRecord&
TessarinDataBaseWrapper::RecordReadContext::categoryOfRecord(const std::uint8_t* uid)
{
    const std::uint64_t key = uidKey(uid);
    auto found = m_categoriesByUID.find(key);
    if (found == m_categoriesByUID.end()) {
        CategoryOfRecord category;
        category.uidText = uidText(uid);
        category.name = categoryName(category.uidText);
        // A record shows an empty category name rather than none.
        if (category.name.isNull())
            category.name = QStringLiteral("");
        category.nameNumber = nameNumber(category.name);
        found = m_categoriesByUID.insert(key, category);
    }
    return *found;
}

// --- Readers ---

QVariantMap TessarinDataBaseWrapper::readRecord(DBRecord* item)
{
    const Guard hold = lockFacade();
    if (!isReadable())
        return QVariantMap();
    RecordReadContext context(m_categories, m_types, QString());
    return readRecord(item, context);
}

QVariantMap TessarinDataBaseWrapper::readRecord(DBRecord* item, RecordReadContext& context)
{
    if (!m_database || !item)
        return QVariantMap();
    RecordList::Entry entry = readRecordEntry(item, context, false, context.arena);
    return RecordList::dictionaryOf(entry, context.names());
}

TessarinDataBaseWrapper::RecordReadContext& TessarinDataBaseWrapper::listReadContext()
{
    const std::string& path = m_database->FilePath();
    if (!m_listReadContext || !m_listReadContext->readsAgainst(m_categories, m_types, path, m_items.names())) {
        RecordReadContext::internNames(m_categories, m_types, m_items.names());
        m_listReadContext =
            std::make_unique<RecordReadContext>(m_categories, m_types, dbSyncAttachmentFolderPath(), m_items.names());
        m_listReadContext->keepSource(path);
    }
    return *m_listReadContext;
}

void TessarinDataBaseWrapper::listStoredRecord(
    qsizetype index, DBRecord* item, const QVariantMap& dictionary, ListPlacement placement)
{
    // A dictionary the list keeps as it is whatever the file holds (one from the cloud service or a peer) needs no
    // reading back: that would decipher what was just enciphered, only to drop it. The item still gets its number,
    // as a read would give it.
    const bool readBack = m_database && item && !RecordList::keepsAsDictionary(dictionary);
    if (!readBack) {
        if (m_database && item)
            (void)giveRecordNumber(item);
        if (placement == ListPlacement::Insert)
            m_items.insert(index, dictionary);
        else
            m_items.replace(index, dictionary);
        return;
    }
    RecordList::Entry stored = readRecordEntry(item, listReadContext(), true, m_items.textRoom());
    if (placement == ListPlacement::Insert)
        m_items.insert(index, std::move(stored), dictionary);
    else
        m_items.replace(index, std::move(stored), dictionary);
}

const TessarinDataBaseWrapper::WritingType* TessarinDataBaseWrapper::writingTypeFor(const QString& uid)
{
    // A null UID finds no type, and the table's keys do not tell it from the empty text.
    if (uid.isNull())
        return nullptr;
    if (m_writingTypes.source.constData() != m_types.constData() || m_writingTypes.source.size() != m_types.size()) {
        m_writingTypes.source = m_types;
        m_writingTypes.byUID.clear();
    }
    auto found = m_writingTypes.byUID.constFind(uid);
    if (found == m_writingTypes.byUID.cend()) {
        std::optional<WritingType> type;
        if (QVariantMap dictionary; propertiesForType(uid, &dictionary) == FacadeResult::Success)
            type = WritingType{dictionary, getMaskValueFromDict(dictionary)};
        found = m_writingTypes.byUID.insert(uid, std::move(type));
    }
    return found->has_value() ? &**found : nullptr;
}

void TessarinDataBaseWrapper::writeWithTypes(const QVariantList& types)
{
    if (m_writingTypes.source.constData() != m_types.constData() || m_writingTypes.source.size() != m_types.size()) {
        m_writingTypes.source = m_types;
        m_writingTypes.byUID.clear();
    }
    for (const QVariant& value : types) {
        const QVariantMap type = value.toMap();
        const QString uid = type.value(kItemUID).toString();
        if (!uid.isNull())
            m_writingTypes.byUID.insert(uid, WritingType{type, getMaskValueFromDict(type)});
    }
}

DBRecord* TessarinDataBaseWrapper::giveRecordNumber(DBRecord* item)
{
    if (!m_database || !item || item->recordNumber != 0)
        return item;
    // Stored in a changed copy, so the next save writes the number and it stays the same from then on.
    if (DBRecord* changeable = m_database->MakeRecordChangeable(item))
        item = changeable;
    item->recordNumber = m_database->NewRecordNumber();
    return item;
}

RecordList::Entry TessarinDataBaseWrapper::readRecordEntry(
    DBRecord* item, RecordReadContext& context, bool withAttachment, SecretArena& textRoom)
{
    RecordList::Entry entry;
    item = giveRecordNumber(item);
    const ReadableBody readable(*m_database, item, context.scratch);
    const BodyStrings strings(readable.strings());
    for (int i = 0; i < RecordTexts::kTextCount; ++i)
        context.texts.setStored(i, strings.data(i), strings.size(i));
    entry.record.texts = context.texts.finish(textRoom);

    const std::uint16_t mask = item->record.fieldMask;
    const auto& type = context.typeOfRecord(item->record.typeUID);
    const auto& category = context.categoryOfRecord(item->record.categoryUID);
    QVariant customFields;
    std::uint16_t labelsLength = 0;
    const std::uint32_t typeAndMask = (std::uint32_t(type.position + 1) << 16) | mask;
    if (const char* labels = readable.customFieldLabels(&labelsLength); labels && labelsLength > kEmptyLabelBlockSize) {
        QString ownLabels[kFieldCount];
        customLabels(labels, labelsLength, ownLabels);
        const QString key = RecordReadContext::ownLabelsKey(typeAndMask, ownLabels, kFieldCount);
        auto cached = context.customFieldsByOwnLabels.find(key);
        if (cached == context.customFieldsByOwnLabels.end())
            cached = context.customFieldsByOwnLabels.insert(key, customFieldsFor(type.dictionary, ownLabels, mask));
        if (!cached->equalsType)
            customFields = cached->fields;
    } else {
        const std::uint32_t key = typeAndMask;
        auto cached = context.customFieldsByTypeAndMask.find(key);
        if (cached == context.customFieldsByTypeAndMask.end())
            cached = context.customFieldsByTypeAndMask.insert(key, customFieldsFor(type.dictionary, nullptr, mask));
        if (!cached->equalsType)
            customFields = cached->fields;
    }
    const QVariant attachment =
        withAttachment ? attachmentEntry(strings, item->recordNumber, context.attachmentFolder) : QVariant();
    if (attachment.isValid()) {
        entry.extras = std::make_unique<RecordList::Entry::Extras>();
        entry.extras->attachment = attachment;
    }

    CompactRecord& record = entry.record;
    record.customFields = std::move(customFields);
    std::memcpy(record.uid, item->uid, sizeof record.uid);
    std::memcpy(record.typeUID, item->record.typeUID, sizeof record.typeUID);
    std::memcpy(record.categoryUID, item->record.categoryUID, sizeof record.categoryUID);
    record.timestamp = item->timestamp;
    record.recordNumber = item->recordNumber;
    record.palmUID = item->palmUID;
    record.reserveFirst = item->ReserveFlagFirst;
    record.reserveSecond = item->ReserveFlagSecond;
    record.reserveThird = item->ReserveFlagThird;
    record.typeName = type.nameNumber;
    record.categoryName = category.nameNumber;
    record.iconNumber = item->record.iconNumber;
    record.fieldMask = mask;
    record.viewCounter = item->record.viewCounter;
    record.cloudSync = item->cloudSync;
    record.attributes = item->attributes;
    return entry;
}

void TessarinDataBaseWrapper::readTypeRecord(DBRecord* item)
{
    const Guard hold = lockFacade();
    if (!item || !isReadable())
        return;
    SecretBuffer room;
    const ReadableBody readable(*m_database, item, room);
    m_types.append(typeDictionary(readable.item(), BodyStrings(readable.strings())));
}

void TessarinDataBaseWrapper::readCatgoryrecord(DBRecord* item)
{
    const Guard hold = lockFacade();
    if (!item || !isReadable())
        return;
    SecretBuffer room;
    const ReadableBody readable(*m_database, item, room);
    QVariantMap dictionary{{kItemName, BodyStrings(readable.strings()).text(0)}};
    dictionary.insert(kItemUID, uidText(item->uid));
    insertCommonFields(dictionary, item);
    m_categories.append(dictionary);
}

void TessarinDataBaseWrapper::createDictFromTypeRecord(DBRecord* item, QVariantMap& dictionary)
{
    const Guard hold = lockFacade();
    if (!item)
        return;
    // Items of older files are not enciphered and may lack the random tail: the whole body holds strings.
    const BodyStrings strings(StringWalker(reinterpret_cast<const char*>(DBRecordBody(item)), item->bodyLength));
    const std::uint16_t mask = item->type.fieldMask;
    dictionary.insert(kOldRecordCRC, unsigned(item->reserved));
    dictionary.insert(kItemUID, uidText(item->uid));
    dictionary.insert(kItemName, strings.text(0));
    dictionary.insert(kItemIconID, unsigned(item->type.iconNumber));
    for (int i = 0; i < kOlderTypeLabelledFields; ++i) {
        QString label = strings.text(i + 1);
        if (label.isEmpty())
            label = LocalizedNames::fieldLabel(i + 1);
        dictionary.insert(fieldKey(i), fieldDescriptor(label, isMasked(mask, i)));
    }
    for (int i = kOlderTypeLabelledFields; i < kFieldCount - 1; ++i)
        dictionary.insert(fieldKey(i), fieldDescriptor(fieldKey(i), false));
    dictionary.insert(fieldKey(kFieldCount - 1), fieldDescriptor(kDateModLabel, false));
}
