#include "facade/StoredItemDictionaries.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "portable/CTessarinDatabase.h"
#include "portable/StringTable.h"

#include <QtEndian>

#include <algorithm>

using namespace StoredItemDictionaries;

namespace {

// An older record's body: fields 1 to 6, then the note.
constexpr int kOldRecordFieldStrings = 6;
constexpr int kOldRecordNoteString = 6;
// A label block of six empty labels is no block of labels.
constexpr std::uint16_t kEmptyOldLabelBlock = 6;

// The header fields are packed, so they are converted by value, never through a reference.
template <typename Number> Number fromBigEndian(Number value)
{
    return qFromBigEndian(value);
}

// The room from the item to the end of the image; 0 when the item does not lie in it with its whole header.
std::size_t roomInImage(const std::uint8_t* image, std::size_t size, const DBRecord* item)
{
    const auto* at = reinterpret_cast<const std::uint8_t*>(item);
    if (!image || at < image || at >= image + size)
        return 0;
    const auto room = static_cast<std::size_t>(image + size - at);
    return room < kDBItemHeaderSize ? 0 : room;
}

// The working dictionary every item of an older file starts with: the values its new item carries over.
QVariantMap carriedValues(const DBRecord* item)
{
    return {{kOldRecordFields,
        QVariantMap{{kOldRecordFlags, unsigned(item->attributes)}, {kOldPalmUID, unsigned(item->palmUID)}}}};
}

bool isLive(const DBRecord* item)
{
    return (item->attributes & kDBAttrDeleted) == 0;
}

} // namespace

int TessarinDataBaseWrapper::importFromOldDB(const QString& path)
{
    return importFromOldDB(path, &CTessarinDatabase::UpgradeRecords5To6);
}

int TessarinDataBaseWrapper::importFromOldDB(const QString& path, const OldItemReader& reader)
{
    const Guard hold = lockFacade();
    // The older file is read and checked before anything is changed: a file that is missing, unreadable or no
    // version-5 database must leave the open database, its file and the lists as they are.
    UniqueHandle image;
    std::size_t size = 0;
    CTessarinDatabase* database = writableDatabase();
    if (!database || CTessarinDatabase::OpenOldFile(path.toStdString(), &image, &size) != kDBNoErr)
        return int(FacadeResult::BadInput);
    const LockedHandle locked(image.get());
    auto* bytes = static_cast<std::uint8_t*>(locked.data());
    if (CTessarinDatabase::CheckVersion5Image(bytes, size) != kDBNoErr)
        return int(FacadeResult::BadInput);

    cleanUPDS();
    database->ResetDatabase();
    (void)database->Save();
    (void)database->AutoUpgradeDB(bytes, size);
    (void)database->UpgradeAppInfo5To6(bytes, size);
    (void)database->UpgradeIconDtabase(path.toStdString());

    // The items the reader gives, in order, up to its first refusal; an item outside the image ends them too.
    const auto eachItem = [&](const std::function<void(DBRecord*, std::size_t)>& convert) {
        for (std::uint32_t i = 0; i <= 0xFFFF; ++i) {
            DBRecord* item = nullptr;
            if (!reader || reader(bytes, size, std::uint16_t(i), &item) != kDBNoErr || !item)
                break;
            const std::size_t room = roomInImage(bytes, size, item);
            if (room == 0)
                break;
            convert(item, room);
        }
    };
    eachItem([this](DBRecord* item, std::size_t room) {
        item->bodyLength = fromBigEndian(item->bodyLength);
        item->palmUID = fromBigEndian(item->palmUID);
        // The length comes from the file: the body ends at the image's end whatever it says.
        item->bodyLength = std::uint16_t(std::min<std::size_t>(item->bodyLength, room - kDBItemHeaderSize));
        createCatgoryandTypeFromOldRecord(item);
    });
    eachItem([this](DBRecord* item, std::size_t) { createRecorFromOldRecord(item); });

    (void)database->Save();
    addUnfiledCategory();
    addUnfiledType();
    return int(FacadeResult::Success);
}

void TessarinDataBaseWrapper::createCatgoryandTypeFromOldRecord(DBRecord* item)
{
    QVariantMap dictionary = carriedValues(item);
    if (!isLive(item))
        return;
    if (item->kind == kDBKindType) {
        item->reserved = fromBigEndian(item->reserved);
        item->type.iconNumber = fromBigEndian(item->type.iconNumber);
        item->type.fieldMask = fromBigEndian(item->type.fieldMask);
        createDictFromTypeRecord(item, dictionary);
        DBRecord* stored = createNewTypeFromDict(dictionary, true);
        if (!stored)
            return;
        addPropertiesOfOldRec(stored, dictionary);
        dictionary.remove(kOldRecordFields);
        dictionary.remove(kOldRecordCRC);
        m_types.append(dictionary);
    } else if (item->kind == kDBKindCategory) {
        crateDictFromOldCategoryRecord(item, dictionary);
        (void)createRecordFromOldRec(dictionary);
    }
}

void TessarinDataBaseWrapper::crateDictFromOldCategoryRecord(DBRecord* item, QVariantMap& dictionary)
{
    item->reserved = fromBigEndian(item->reserved);
    const BodyStrings strings(StringWalker(reinterpret_cast<const char*>(DBRecordBody(item)), item->bodyLength));
    dictionary.insert(kOldRecordCRC, unsigned(item->reserved));
    dictionary.insert(kItemUID, uidText(item->uid));
    dictionary.insert(kItemName, strings.text(0));
}

int TessarinDataBaseWrapper::createRecordFromOldRec(const QVariantMap& dictionary)
{
    const QString name = dictionary.value(kItemName).toString();
    const QString uid = dictionary.value(kItemUID).toString();
    DBRecord* stored = createNewCategory(name, uid);
    if (!stored)
        return int(FacadeResult::NoNewItem);
    m_categories.append(QVariantMap{{kItemName, name}, {kItemUID, uid}});
    addPropertiesOfOldRec(stored, dictionary);
    uidFromText(uid, stored->uid);
    return int(FacadeResult::Success);
}

void TessarinDataBaseWrapper::addPropertiesOfOldRec(DBRecord* stored, const QVariantMap& dictionary)
{
    const QVariantMap carried = dictionary.value(kOldRecordFields).toMap();
    stored->attributes = std::uint8_t(carried.value(kOldRecordFlags).toUInt());
    stored->palmUID = carried.value(kOldPalmUID).toUInt();
    stored->reserved = std::uint16_t(dictionary.value(kOldRecordCRC).toUInt());
}

void TessarinDataBaseWrapper::createRecorFromOldRecord(DBRecord* item)
{
    QVariantMap dictionary = carriedValues(item);
    if (item->kind != kDBKindRecord || !isLive(item))
        return;
    item->reserved = fromBigEndian(item->reserved);
    item->record.iconNumber = fromBigEndian(item->record.iconNumber);
    item->record.fieldMask = fromBigEndian(item->record.fieldMask);
    DBRecord* stored = createDictFromOldDBRecord(item, dictionary);
    if (!stored)
        return;
    const std::size_t index = m_recordPositions.insert(m_database->GetRecordIndex(stored));
    m_items.insert(qsizetype(index), dictionary);
}

DBRecord* TessarinDataBaseWrapper::createDictFromOldDBRecord(DBRecord* item, QVariantMap& dictionary)
{
    // Only what the first pass converted is listed yet, so an unknown UID names the last one converted.
    const auto named = [&](const QString& uidKey, const QString& nameKey, const std::uint8_t* uid, bool type) {
        const QString text = uidText(uid);
        dictionary.insert(uidKey, text);
        const QString name = type ? typeNameWithUID(text) : categoryNameWithUID(text);
        if (!name.isNull())
            dictionary.insert(nameKey, name);
    };
    named(kRecordTypeUID, kRecordType, item->record.typeUID, true);
    named(kRecordCategoryUID, kRecordCategory, item->record.categoryUID, false);

    dictionary.insert(kRecordFlags, unsigned(item->attributes));
    // A record without a number gets a new one from the writer, which writes it into the dictionary.
    if (item->recordNumber != 0)
        dictionary.insert(kRecordUniqueID, unsigned(item->recordNumber));
    dictionary.insert(kRecordPalmUID, unsigned(item->palmUID));
    dictionary.insert(kItemUID, TSNUID::uniqueUID());
    dictionary.insert(kItemIconID, unsigned(item->record.iconNumber));
    const std::uint16_t mask = item->record.fieldMask;
    {
        // The body is deciphered with the open database's key when it has one, and enciphered again after.
        const LockedRecord body(*m_database, item);
        const BodyStrings strings(StringWalker(body.body(), item->bodyLength));
        dictionary.insert(kItemName, strings.text(0));
        for (int i = 0; i < kOldRecordFieldStrings; ++i)
            dictionary.insert(fieldKey(i), strings.text(i));
        for (int i = kOldRecordFieldStrings; i < kFieldCount - 1; ++i)
            dictionary.insert(fieldKey(i), QStringLiteral(""));
        dictionary.insert(fieldKey(kFieldCount - 1), modificationDateNow());
        dictionary.insert(kRecordNote, noteFromStored(strings.text(kOldRecordNoteString)));

        std::uint16_t length = 0;
        const char* labels = CTessarinDatabase::GetOldRecordCustomFieldLabels(item, &length);
        if (labels && length > kEmptyOldLabelBlock) {
            const BodyStrings older(StringWalker(labels, length));
            QVariantMap custom;
            for (int k = 0; k < kOldRecordFieldStrings; ++k)
                custom.insert(fieldKey(k), fieldDescriptor(older.text(k), (mask >> k) & 1u));
            for (int k = kOldRecordFieldStrings; k < kFieldCount - 1; ++k)
                custom.insert(fieldKey(k), fieldDescriptor(LocalizedNames::fieldLabel(k + 1), false));
            custom.insert(fieldKey(kFieldCount - 1), fieldDescriptor(kDateModLabel, false));
            dictionary.insert(kRecordCustomFields, custom);
        }
    }
    DBRecord* stored = createNewDBRecord(dictionary, nullptr);
    if (!stored)
        return nullptr;
    // The older record's own mask and reserved value, whatever its type says.
    stored->record.fieldMask = mask;
    stored->reserved = item->reserved;
    return stored;
}
