#include "exchange/ImportItems.h"

#include "exchange/BackupRecordStates.h"
#include "exchange/ExportContext.h"
#include "exchange/ImportedRecordBatches.h"

#include "model/LocalizedNames.h"
#include "model/TSNUID.h"
#include "model/TessarExtendedString.h"
#include "portable/RecordDate.h"
#include "portable/SecretBuffer.h"
#include "portable/StringTable.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace {

constexpr std::uint16_t kNoTypeIcon = 24;
// Values a record takes: fields 1 to 9, the date and the notes, and the type name first without a type line.
constexpr std::size_t kValuesWithType = 11;
constexpr std::size_t kValuesWithTypeName = 12;
constexpr std::uint16_t kAttachmentNameText = 11;
constexpr std::uint16_t kAttachmentPassKeyText = 12;

using UIDBytes = std::array<std::uint8_t, 8>;

bool importIsASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether two UTF-8 texts are equal in any letter case, as QString compares them. Two ASCII texts are compared as
// bytes (their case folds within ASCII), which spares the import two text conversions per record.
bool importEqualsIgnoringCase(std::string_view text, std::string_view name)
{
    if (importIsASCII(text) && importIsASCII(name)) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return std::equal(text.begin(), text.end(), name.begin(), name.end(),
            [&lower](char a, char b) { return lower(a) == lower(b); });
    }
    return TessarExtendedString::utf8Text(QByteArrayView(text.data(), qsizetype(text.size())))
               .compare(TessarExtendedString::utf8Text(QByteArrayView(name.data(), qsizetype(name.size()))),
                   Qt::CaseInsensitive)
        == 0;
}

bool isUnfiledName(const std::string& name, ImportNames* names)
{
    if (name.empty())
        return true;
    std::optional<std::string> lookedUp;
    std::optional<std::string>& unfiled = names ? names->unfiledName : lookedUp;
    if (!unfiled)
        unfiled = LocalizedNames::unfiled().toStdString();
    return importEqualsIgnoringCase(name, *unfiled);
}

bool writeText(MemHandle block, std::size_t index, const std::string& text)
{
    return STReplaceString(block, kDBItemHeaderSize, static_cast<std::uint16_t>(index), text.c_str());
}

std::uint16_t importedTextIndex(std::size_t index)
{
    return static_cast<std::uint16_t>(index);
}

// Every live type's (category's) name with its UID, in table order and the first of equal names kept, as the
// look-up by name finds them. One pass at the first name an import has not met: looking each new name up walks
// the whole table and deciphers every name, which made a file of many new names quadratic.
void importNamesFillTable(const CTessarinDatabase& database, bool isType, ImportNames::NameTable& table)
{
    SecretBuffer room;
    DBRecord* item = nullptr;
    for (std::uint16_t cursor = 0;
         isType ? database.GetNextType(&cursor, &item) : database.GetNextCategory(&cursor, &item); ++cursor) {
        const ReadableBody readable(database, item, room);
        StringWalker strings = readable.strings();
        std::string_view name;
        if (!strings.next(&name) || !strings.terminated())
            continue;
        UIDBytes bytes{};
        UID_Copy(bytes.data(), item->uid);
        table.emplace(std::string(name), bytes);
    }
}

// Gives `uid` the UID the restored record of the next record line had for its type (category), unless no backup
// states are at hand, the entry names none, or an item of the file, live or deleted, holds it already.
bool takeRestoredUID(const CTessarinDatabase& database, const ImportNames* names, bool isType, std::uint8_t* uid)
{
    const BackupRecordState* state = names && names->states ? names->states->at(names->recordOrdinal) : nullptr;
    if (!state)
        return false;
    const std::optional<std::array<std::uint8_t, 8>>& restored = isType ? state->typeUID : state->categoryUID;
    if (!restored || UID_IsNil(restored->data()))
        return false;
    DBRecord* holder = nullptr;
    if (isType ? database.GetTypeByIDFromDBWithDeletedTypes(restored->data(), &holder)
               : database.GetCategoryByIDWithDeletedCats(restored->data(), &holder))
        return false;
    UID_Copy(uid, restored->data());
    return true;
}

// Finds the live item of the name (through the import's table when there is one) or stores the new one `make`
// builds. kDBMemFullErr when it cannot be built or stored.
template <typename Make>
OSErr findOrAdd(
    CTessarinDatabase& database, const std::string& name, bool isType, std::uint8_t* uid, ImportNames* names, Make make)
{
    auto* table = names ? (isType ? &names->types : &names->categories) : nullptr;
    if (table) {
        bool& filled = isType ? names->typesFilled : names->categoriesFilled;
        if (!filled) {
            importNamesFillTable(database, isType, *table);
            filled = true;
        }
    }
    // The stored name ends at its first zero byte, so that is the name looked up.
    const std::string stored(name.c_str());
    DBRecord* item = nullptr;
    bool found = false;
    if (table) {
        if (const auto known = table->find(stored); known != table->end()) {
            UID_Copy(uid, known->second.data());
            return kDBNoErr;
        }
    } else {
        found =
            isType ? database.GetTypeByName(stored.c_str(), &item) : database.GetCategoryByName(stored.c_str(), &item);
    }
    if (found) {
        UID_Copy(uid, item->uid);
    } else {
        UniqueHandle block = CTessarinDatabase::NewEmptyRecord(isType ? kDBKindType : kDBKindCategory);
        if (!block || !make(block.get()))
            return kDBMemFullErr;
        {
            const LockedHandle header(block.get());
            UID_Copy(uid, header.as<DBRecord>()->uid);
        }
        // The records built before it enter the table first.
        if (names && names->batches) {
            if (const OSErr status = names->batches->flush(); status != kDBNoErr)
                return status;
        }
        if (!database.StoreRecord(nullptr, std::move(block), true))
            return kDBMemFullErr;
    }
    if (table) {
        UIDBytes bytes{};
        UID_Copy(bytes.data(), uid);
        table->emplace(stored, bytes);
    }
    return kDBNoErr;
}

// The label block of the first ten labels, or empty when every one of them is empty.
std::string labelBlock(const std::vector<std::string>& labels)
{
    std::string block;
    bool anyLabel = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kExportFieldCount); ++i) {
        const std::string label = i < labels.size() ? labels[i] : std::string();
        anyLabel = anyLabel || !label.empty();
        block.append(label.c_str());
        block.push_back('\0');
    }
    return anyLabel ? block : std::string();
}

bool insertLabels(CTessarinDatabase& database, MemHandle block, const std::string& labels)
{
    if (labels.size() > kDBMaxBodySize)
        return false;
    const std::size_t size = GetHandleSize(block);
    return MemHandleResize(block, size + labels.size()) == kMemNoErr
        && database.InsertCustomFieldLabels(block, labels.data(), static_cast<std::uint16_t>(labels.size()));
}

// The bytes the labels and texts add to an empty record: each text fills one of its empty strings.
std::size_t importAddedBytes(const std::vector<STReplacement>& texts, const std::string& labels)
{
    std::size_t added = labels.size();
    for (const STReplacement& text : texts)
        added += text.string ? std::strlen(text.string) : 0;
    return added;
}

// The date value as stored: an empty one is the time of the import; one that no date form reads stays as it
// stands, since it is a value of the file (a password, a user name) and the time would put it out of reach.
std::string storedDate(const std::string& value, ImportNames* names)
{
    if (value.empty())
        return createTodaysDate();
    if (names) {
        if (const auto known = names->dates.find(value); known != names->dates.end())
            return known->second;
    }
    std::string stored = RecordDateFromMediumStyle(value.c_str()).value_or(value);
    if (names)
        names->dates.emplace(value, stored);
    return stored;
}

// The record's texts from values[start, count): all but the last two in order, then the date (held in `date`,
// which must outlive the list) and the last value, then the attachment's name and pass key. They go in at once, in
// ascending order of their strings: the block grows once, not once a text.
std::vector<STReplacement> importedTexts(
    const ImportEntry& entry, std::size_t start, std::size_t count, ImportNames* names, std::string& date)
{
    const std::vector<std::string>& values = entry.values;
    std::vector<STReplacement> texts;
    texts.reserve(kAttachmentPassKeyText + 1);
    for (std::size_t i = start; i + 2 < count; ++i)
        texts.push_back({importedTextIndex(i - start), values[i].c_str()});
    if (count > 2 && count - 2 >= start) {
        date = storedDate(values[count - 2], names);
        texts.push_back({importedTextIndex(count - 2 - start), date.c_str()});
    }
    if (count > start)
        texts.push_back({importedTextIndex(count - 1 - start), values[count - 1].c_str()});
    if (entry.attachment.size() == 3) {
        texts.push_back({kAttachmentNameText, entry.attachment[0].c_str()});
        texts.push_back({kAttachmentPassKeyText, entry.attachment[1].c_str()});
    }
    return texts;
}

// The icon and mask of the type, or those of no type when it cannot be read back; once per type and import.
std::pair<std::uint16_t, std::uint16_t> typeLook(
    CTessarinDatabase& database, const std::uint8_t* type, ImportNames* names)
{
    UIDBytes key{};
    UID_Copy(key.data(), type);
    if (names) {
        if (const auto found = names->typeLooks.find(key); found != names->typeLooks.end())
            return found->second;
    }
    DBRecord* item = nullptr;
    const std::pair<std::uint16_t, std::uint16_t> look = database.GetTypeByID(type, &item)
        ? std::pair{std::uint16_t(item->type.iconNumber), std::uint16_t(item->type.fieldMask)}
        : std::pair{kNoTypeIcon, std::uint16_t(0)};
    if (names)
        names->typeLooks.emplace(key, look);
    return look;
}

} // namespace

const std::uint8_t* webLoginsTypeUID()
{
    static const std::array<std::uint8_t, 8> bytes = [] {
        std::array<std::uint8_t, 8> uid{};
        String_ToUID(TSNUID::kWebLoginUID.toLatin1().constData(), uid.data());
        return uid;
    }();
    return bytes.data();
}

bool IsAttachmentFileID(const std::string& id)
{
    return !id.empty() && id.size() <= 8
        && std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

OSErr FindOrAddType(CTessarinDatabase& database, const std::vector<std::string>& values, std::uint16_t icon,
    std::uint16_t mask, std::size_t count, std::uint8_t* uid, ImportNames* names)
{
    static const std::string noName;
    const std::string& name = values.empty() ? noName : values.front();
    if (isUnfiledName(name, names)) {
        UID_SetToNil(uid);
        return kDBNoErr;
    }
    return findOrAdd(database, name, true, uid, names, [&](MemHandle block) {
        {
            const LockedHandle header(block);
            DBRecord* item = header.as<DBRecord>();
            DBRecord* holder = nullptr;
            // A renamed built-in type still holds the Web Logins UID: two live types must not share it.
            if (takeRestoredUID(database, names, true, item->uid)) {
                // The type is the one the restored records were of.
            } else if (importEqualsIgnoringCase(name, kWebLoginsName)
                && !database.GetTypeByID(webLoginsTypeUID(), &holder)) {
                UID_Copy(item->uid, webLoginsTypeUID());
            } else {
                UID_Create(item->uid);
            }
            item->type.iconNumber = icon;
            item->type.fieldMask = mask;
        }
        const std::size_t texts = std::min({count, values.size(), std::size_t(kDBEmptyBodyStringCount)});
        for (std::size_t i = 0; i < texts; ++i) {
            if (!writeText(block, i, values[i]))
                return false;
        }
        return true;
    });
}

OSErr FindOrAddCategory(CTessarinDatabase& database, const std::string& name, std::uint8_t* uid, ImportNames* names)
{
    if (isUnfiledName(name, names)) {
        UID_SetToNil(uid);
        return kDBNoErr;
    }
    return findOrAdd(database, name, false, uid, names, [&](MemHandle block) {
        {
            const LockedHandle header(block);
            if (!takeRestoredUID(database, names, false, header.as<DBRecord>()->uid))
                UID_Create(header.as<DBRecord>()->uid);
        }
        return writeText(block, 0, name);
    });
}

OSErr AddRecord(CTessarinDatabase& database, const ImportEntry& entry, const std::uint8_t* typeUID, ImportNames& names)
{
    const std::vector<std::string>& values = entry.values;
    UID type{};
    std::uint16_t icon = entry.icon;
    std::uint16_t mask = entry.mask;
    std::size_t start = 0;
    std::size_t count = std::min(values.size(), kValuesWithType);
    if (UID_Equal(typeUID, kAllCategories)) {
        // No type line yet: the first value names the type (and is the one text a new type takes).
        if (const OSErr status = FindOrAddType(database, values, kNoTypeIcon, 0, 1, type, &names); status != kDBNoErr)
            return status;
        std::tie(icon, mask) = typeLook(database, type, &names);
        start = 1;
        count = std::min(values.size(), kValuesWithTypeName);
    } else {
        UID_Copy(type, typeUID);
    }
    UID category{};
    if (const OSErr status = FindOrAddCategory(database, entry.category, category, &names); status != kDBNoErr)
        return status;
    const std::size_t ordinal = names.recordOrdinal++;
    const BackupRecordState* restored = names.states ? names.states->at(ordinal) : nullptr;

    std::string date;
    const std::vector<STReplacement> texts = importedTexts(entry, start, count, &names, date);
    const std::string labels = labelBlock(entry.labels);

    // Measured first, so the block is allocated once at the size the labels and texts give it.
    UniqueHandle block = CTessarinDatabase::NewEmptyRecord(kDBKindRecord, importAddedBytes(texts, labels));
    if (!block)
        return kDBMemFullErr;
    std::uint32_t recordNumber = 0;
    const bool hasAttachment = entry.attachment.size() == 3 && !entry.attachment[0].empty();
    if (restored && restored->recordNumber != 0) {
        // A restore fills an empty file, whose numbers all pass through this table.
        recordNumber = restored->recordNumber;
        names.recordNumbers.insert(recordNumber);
    } else if (hasAttachment) {
        recordNumber = database.NewRecordNumber(names.recordNumbers);
    }
    {
        const LockedHandle header(block.get());
        DBRecord* item = header.as<DBRecord>();
        UID_Create(item->uid);
        UID_Copy(item->record.typeUID, type);
        UID_Copy(item->record.categoryUID, category);
        item->record.iconNumber = icon;
        item->record.fieldMask = mask;
        item->recordNumber = recordNumber;
        if (restored) {
            names.states->applyTo(ordinal, *item);
            // An attachment's file is named by the number: it must be the one the record had.
            item->recordNumber = recordNumber;
        }
    }

    bool written = true;
    if (!labels.empty())
        written = insertLabels(database, block.get(), labels);
    written = written && STReplaceStrings(block.get(), kDBItemHeaderSize, texts.data(), texts.size());
    if (!written)
        return kDBMemFullErr;
    // A record without a single text has nothing to import (the file takes no empty body): it is passed over, and
    // the records after it still come in.
    if (GetHandleSize(block.get()) == kDBItemHeaderSize + kDBEmptyBodySize)
        return kDBNoErr;
    std::optional<std::pair<std::string, std::string>> attachment;
    if (hasAttachment && IsAttachmentFileID(entry.attachment[2])) {
        char newID[16];
        std::snprintf(newID, sizeof newID, "%0x", static_cast<unsigned>(recordNumber));
        attachment.emplace(entry.attachment[2], newID);
    }
    return names.batches->add(std::move(block), std::move(attachment));
}
