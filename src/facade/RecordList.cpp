#include "facade/RecordList.h"

#include "facade/SharedOutWork.h"
#include "facade/StoredItemDictionaries.h"
#include "portable/ItemUID.h"
#include "portable/TessarinDatabaseFormat.h"

#include <QAnyStringView>
#include <QUtf8StringView>

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <utility>

using namespace StoredItemDictionaries;

namespace {

// The keys of a record dictionary, in the order the dictionary keeps them.
enum RecordKey {
    kKeyCategory,
    kKeyCategoryUID,
    kKeyCustomFields,
    kKeyFlags,
    kKeyField1,
    kKeyField10,
    kKeyField2,
    kKeyField3,
    kKeyField4,
    kKeyField5,
    kKeyField6,
    kKeyField7,
    kKeyField8,
    kKeyField9,
    kKeyIconID,
    kKeyNote,
    kKeyPalmUID,
    kKeyUniqueID,
    kKeyViewedCounter,
    kKeyReserveFirst,
    kKeyReserveSecond,
    kKeyReserveThird,
    kKeyType,
    kKeyTypeUID,
    kKeyUID,
    kKeyFavourite,
    kKeyIsLocalOnly,
    kKeyIsSynced,
    kKeyTimestamp,
    kRecordKeyCount,
    // Not in every dictionary, and added last.
    kKeyAttachmentEntry = kRecordKeyCount,
    kNoKey
};

const QString& keyOf(int key)
{
    static const QString* const keys[kRecordKeyCount + 1] = {&kRecordCategory, &kRecordCategoryUID,
        &kRecordCustomFields, &kRecordFlags, &fieldKey(0), &fieldKey(9), &fieldKey(1), &fieldKey(2), &fieldKey(3),
        &fieldKey(4), &fieldKey(5), &fieldKey(6), &fieldKey(7), &fieldKey(8), &kItemIconID, &kRecordNote,
        &kRecordPalmUID, &kRecordUniqueID, &kRecordViewedCounter, &kItemReserveFlagFirst, &kItemReserveFlagSecond,
        &kItemReserveFlagThird, &kRecordType, &kRecordTypeUID, &kItemUID, &kRecordFavourite, &kRecordIsLocalOnly,
        &kItemIsSyncedWithCloud, &kItemTimestamp, &kKeyAttachment};
    return *keys[key];
}

int keyNumber(const QString& key)
{
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> table;
        for (int k = 0; k <= kKeyAttachmentEntry; ++k)
            table.insert(keyOf(k), k);
        return table;
    }();
    return numbers.value(key, kNoKey);
}

// The field index of a field key of the enumeration; -1 for other keys.
int fieldOfKey(int key)
{
    if (key == kKeyField1)
        return 0;
    if (key == kKeyField10)
        return kFieldCount - 1;
    if (key >= kKeyField2 && key <= kKeyField9)
        return key - kKeyField2 + 1;
    return -1;
}

QVariant compactValue(const RecordList::Entry& entry, const RecordNames& names, int key)
{
    const CompactRecord& record = entry.record;
    const RecordList::Entry::Extras* extras = entry.extras.get();
    if (const int field = fieldOfKey(key); field >= 0)
        return record.texts->text(field);
    switch (key) {
    case kKeyCategory:
        return names.name(record.categoryName);
    case kKeyCategoryUID:
        return uidText(record.categoryUID);
    case kKeyCustomFields:
        return record.customFields;
    case kKeyFlags:
        return unsigned(record.attributes);
    case kKeyIconID:
        return int(record.iconNumber);
    case kKeyNote:
        return record.texts->text(RecordTexts::kNoteText);
    case kKeyPalmUID:
        return unsigned(record.palmUID);
    case kKeyUniqueID:
        return unsigned(record.recordNumber);
    case kKeyViewedCounter:
        return unsigned(record.viewCounter);
    case kKeyReserveFirst:
        return unsigned(record.reserveFirst);
    case kKeyReserveSecond:
        return unsigned(record.reserveSecond);
    case kKeyReserveThird:
        return unsigned(record.reserveThird);
    case kKeyType:
        return names.name(record.typeName);
    case kKeyTypeUID:
        return uidText(record.typeUID);
    case kKeyUID:
        return uidText(record.uid);
    case kKeyFavourite:
        return (record.attributes & kDBAttrFavourite) ? 1 : 0;
    case kKeyIsLocalOnly:
        return (record.attributes & kDBAttrLocalOnly) ? 1 : 0;
    case kKeyIsSynced:
        return unsigned(record.cloudSync);
    case kKeyTimestamp:
        return record.timestamp;
    case kKeyAttachmentEntry:
        return extras ? extras->attachment : QVariant();
    default:
        return QVariant();
    }
}

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Whether a reader gets the same from both values: the same type and value all the way down (a null text is not an
// empty one), except that equal numbers may differ in type; a true is no 1.
bool sameAnswer(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType())
        return isNumber(a) && isNumber(b) && a == b;
    switch (a.metaType().id()) {
    case QMetaType::QString: {
        const QString text = a.toString();
        const QString other = b.toString();
        return text == other && text.isNull() == other.isNull();
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = a.toMap();
        const QVariantMap other = b.toMap();
        if (map.size() != other.size())
            return false;
        for (auto it = map.constBegin(), ot = other.constBegin(); it != map.constEnd(); ++it, ++ot) {
            if (it.key() != ot.key() || !sameAnswer(it.value(), ot.value()))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = a.toList();
        const QVariantList other = b.toList();
        return std::equal(list.begin(), list.end(), other.begin(), other.end(), sameAnswer);
    }
    default:
        return a == b;
    }
}

// Sets the field to the number when it holds it exactly.
template <typename Field> void adoptNumber(Field& field, const QVariant& number)
{
    if (!isNumber(number))
        return;
    if constexpr (std::is_floating_point_v<Field>) {
        const auto value = Field(number.toDouble());
        if (QVariant(double(value)) == number)
            field = value;
    } else {
        const auto value = Field(number.toULongLong());
        if (QVariant(qulonglong(value)) == number)
            field = value;
    }
}

bool recordListIsText(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}

std::vector<QString> searchFormsOf(const QVariantMap& dictionary)
{
    std::vector<QString> forms;
    // Room for exactly the forms: grown one by one the list would move them several times, and hold more room.
    forms.reserve(std::size_t(std::count_if(dictionary.constBegin(), dictionary.constEnd(), recordListIsText)));
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (recordListIsText(it.value()))
            forms.push_back(FilterAdditions::searchForm(it.value().toString()));
    }
    return forms;
}

bool dictionaryMatches(const RecordList::Entry::Extras& extras, const QString& categoryUID, const QString& typeUID,
    bool favouritesOnly, bool localOnly, const FilterAdditions::PreparedSearch& search)
{
    const QVariantMap& record = *extras.dictionary;
    if (!categoryUID.isEmpty() && record.value(kRecordCategoryUID).toString() != categoryUID)
        return false;
    if (!typeUID.isEmpty() && record.value(kRecordTypeUID).toString() != typeUID)
        return false;
    if (favouritesOnly && !(record.contains(kRecordFavourite) && record.value(kRecordFavourite).toInt() == 1))
        return false;
    if (localOnly && !record.value(kRecordIsLocalOnly).toBool())
        return false;
    if (search.matchesEverything())
        return true;
    for (const QString& form : extras.searchForms) {
        if (search.matches(form))
            return true;
    }
    return false;
}

// The search form of an item UID text: its 16 digits with lower-case letters.
std::string_view uidSearchForm(const std::uint8_t* uid, char (&room)[16])
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        room[2 * i] = kDigits[uid[i] >> 4];
        room[2 * i + 1] = kDigits[uid[i] & 0xF];
    }
    return {room, sizeof room};
}

class CompactSource : public RecordSortColumns::SortSource {
public:
    explicit CompactSource(const RecordList::Entry& entry)
        : m_entry(entry)
    {
    }
    QString lowerField(int index) const override { return m_entry.record.texts->lowerText(index); }
    QString lowerNote() const override { return m_entry.record.texts->lowerText(RecordTexts::kNoteText); }
    QString dateText() const override { return m_entry.record.texts->text(kFieldCount - 1); }
    int iconID() const override { return int(m_entry.record.iconNumber); }
    QString typeUID() const override { return uidText(m_entry.record.typeUID); }
    QString categoryUID() const override { return uidText(m_entry.record.categoryUID); }
    QString lowerAttachmentName() const override
    {
        return m_entry.extras ? m_entry.extras->attachment.toMap().value(kAttachmentName).toString().toLower()
                              : QString();
    }
    std::uint32_t uniqueID() const override { return m_entry.record.recordNumber; }

private:
    const RecordList::Entry& m_entry;
};

} // namespace

// --- Names ---

RecordNames::RecordNames()
{
    clear();
}

std::uint32_t RecordNames::intern(const QString& name)
{
    if (name.isNull())
        return 0;
    if (const auto found = m_numbers.constFind(name); found != m_numbers.constEnd())
        return *found;
    const auto number = std::uint32_t(m_names.size());
    m_names.push_back({name, FilterAdditions::searchForm(name)});
    m_numbers.insert(name, number);
    return number;
}

std::optional<std::uint32_t> RecordNames::find(const QString& name) const
{
    if (name.isNull())
        return 0;
    if (const auto found = m_numbers.constFind(name); found != m_numbers.constEnd())
        return *found;
    return std::nullopt;
}

void RecordNames::clear()
{
    ++m_generation;
    m_names.clear();
    m_numbers.clear();
    // Number 0: the null name, which a record shows for its type while the type list is empty.
    m_names.push_back({QString(), QString()});
}

// --- Queries ---

RecordQuery::RecordQuery(
    const QString& categoryUID, const QString& typeUID, bool favouritesOnly, bool localOnly, const QString& searchText)
    : m_favouritesOnly(favouritesOnly)
    , m_localOnly(localOnly)
    , m_search(searchText)
    , m_searchText(searchText)
{
    const auto filterOf = [](const QString& text) {
        UIDFilter filter{text, std::nullopt};
        if (!text.isEmpty() && isUIDText(text)) {
            std::uint8_t uid[8];
            uidFromText(text, uid);
            // Compact records show their UIDs in upper case: a lower-case text selects none of them.
            if (uidText(uid) == text)
                filter.key = uidKey(uid);
        }
        return filter;
    };
    m_category = filterOf(categoryUID);
    m_type = filterOf(typeUID);
}

// --- The list ---

void RecordList::clear()
{
    changed();
    m_entries.clear();
    m_recordIDs.clear();
    m_recordIDsValid = true;
    m_names.clear();
    m_arena.clear();
}

void RecordList::appendRead(std::vector<Entry>&& entries)
{
    changed();
    // A whole load is indexed on the first look-up, not while it is read.
    forgetRecordIDs();
    if (m_entries.empty()) {
        m_entries = std::move(entries);
        return;
    }
    m_entries.reserve(m_entries.size() + entries.size());
    for (Entry& entry : entries)
        m_entries.push_back(std::move(entry));
    entries.clear();
}

RecordList::Entry RecordList::dictionaryEntry(const QVariantMap& dictionary)
{
    Entry entry;
    entry.extras = std::make_unique<Entry::Extras>();
    entry.extras->dictionary = dictionary;
    entry.extras->searchForms = searchFormsOf(dictionary);
    return entry;
}

void RecordList::adoptHeaderNumbers(CompactRecord& record, const QVariantMap& dictionary)
{
    // The stored item may differ from what the dictionary says where the store sets bits of its own (the edited
    // flag) or keeps what the item had: the list answers what it was handed.
    const auto take = [&dictionary](const QString& key, auto& field) {
        if (const auto found = dictionary.constFind(key); found != dictionary.constEnd())
            adoptNumber(field, *found);
    };
    take(kRecordFlags, record.attributes);
    take(kRecordPalmUID, record.palmUID);
    take(kRecordViewedCounter, record.viewCounter);
    take(kItemReserveFlagFirst, record.reserveFirst);
    take(kItemReserveFlagSecond, record.reserveSecond);
    take(kItemReserveFlagThird, record.reserveThird);
    take(kItemIsSyncedWithCloud, record.cloudSync);
    take(kItemTimestamp, record.timestamp);
    take(kItemIconID, record.iconNumber);
}

RecordList::Entry RecordList::keptEntry(Entry&& stored, const QVariantMap& dictionary)
{
    adoptHeaderNumbers(stored.record, dictionary);
    if (answersAs(stored, dictionary))
        return std::move(stored);
    dropTexts(stored);
    return dictionaryEntry(dictionary);
}

bool RecordList::answersAs(const Entry& compact, const QVariantMap& dictionary) const
{
    if (!compact.record.texts || (compact.extras && compact.extras->dictionary))
        return false;
    // The keys the compact record shows: all but "CustomFields" when it shows its type's, and "Attachment" when it
    // has one. Each key of the dictionary names one of them, so the same count means the same keys.
    const bool hasAttachment = compact.extras && compact.extras->attachment.isValid();
    const qsizetype shown = kRecordKeyCount - (compact.record.customFields.isValid() ? 0 : 1) + (hasAttachment ? 1 : 0);
    if (dictionary.size() != shown)
        return false;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        const int key = keyNumber(it.key());
        if (key == kNoKey)
            return false;
        // Texts are compared where they lie, without making a copy of each.
        if (const int text = key == kKeyNote ? RecordTexts::kNoteText : fieldOfKey(key); text >= 0) {
            if (it.value().metaType().id() != QMetaType::QString)
                return false;
            const QString given = it.value().toString();
            if (given.isNull()
                || QAnyStringView::compare(QUtf8StringView(compact.record.texts->utf8(text)), given) != 0)
                return false;
            continue;
        }
        const QVariant value = compactValue(compact, m_names, key);
        if (!value.isValid() || !sameAnswer(value, it.value()))
            return false;
    }
    return true;
}

bool RecordList::keepsAsDictionary(const QVariantMap& dictionary)
{
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (keyNumber(it.key()) == kNoKey)
            return true;
    }
    return false;
}

void RecordList::insert(qsizetype index, const QVariantMap& dictionary)
{
    insertEntry(index, dictionaryEntry(dictionary));
}

void RecordList::insert(qsizetype index, Entry&& stored, const QVariantMap& dictionary)
{
    Entry kept = keptEntry(std::move(stored), dictionary);
    if (index < 0 || index > size()) {
        dropTexts(kept);
        return;
    }
    insertEntry(index, std::move(kept));
}

void RecordList::insertEntry(qsizetype index, Entry&& entry)
{
    if (index < 0 || index > size())
        return;
    changed();
    const bool appended = index == size();
    m_entries.insert(m_entries.begin() + index, std::move(entry));
    if (appended)
        indexRecordID(index);
    else
        forgetRecordIDs();
}

void RecordList::replace(qsizetype index, const QVariantMap& dictionary)
{
    replaceEntry(index, dictionaryEntry(dictionary));
}

void RecordList::replace(qsizetype index, Entry&& stored, const QVariantMap& dictionary)
{
    Entry kept = keptEntry(std::move(stored), dictionary);
    if (index < 0 || index >= size()) {
        dropTexts(kept);
        return;
    }
    replaceEntry(index, std::move(kept));
}

void RecordList::replaceEntry(qsizetype index, Entry&& replacement)
{
    if (index < 0 || index >= size())
        return;
    changed();
    Entry& entry = m_entries[std::size_t(index)];
    const std::uint32_t oldID = recordIDOf(entry);
    dropTexts(entry);
    entry = std::move(replacement);
    if (recordIDOf(entry) != oldID)
        forgetRecordIDs();
}

void RecordList::removeAt(qsizetype index)
{
    if (index < 0 || index >= size())
        return;
    changed();
    Entry& entry = m_entries[std::size_t(index)];
    const bool last = index == size() - 1;
    if (last && m_recordIDsValid) {
        // The last record is indexed only when no earlier one has its id.
        const auto found = m_recordIDs.constFind(recordIDOf(entry));
        if (found != m_recordIDs.constEnd() && *found == index)
            m_recordIDs.erase(found);
    } else {
        // Every later record moves down by one.
        forgetRecordIDs();
    }
    dropTexts(entry);
    m_entries.erase(m_entries.begin() + index);
}

std::uint32_t RecordList::recordIDOf(const Entry& entry)
{
    if (entry.extras && entry.extras->dictionary)
        return entry.extras->dictionary->value(kRecordUniqueID).toUInt();
    return entry.record.recordNumber;
}

void RecordList::indexRecordID(qsizetype index) const
{
    if (!m_recordIDsValid)
        return;
    ++m_recordsRead;
    const std::uint32_t recordID = recordIDOf(m_entries[std::size_t(index)]);
    if (!m_recordIDs.contains(recordID))
        m_recordIDs.insert(recordID, index);
}

qsizetype RecordList::indexOfRecordID(std::uint32_t recordID) const
{
    if (!m_recordIDsValid) {
        m_recordIDs.clear();
        m_recordIDs.reserve(size());
        m_recordIDsValid = true;
        for (qsizetype i = 0; i < size(); ++i)
            indexRecordID(i);
    }
    return m_recordIDs.value(recordID, -1);
}

void RecordList::dropTexts(Entry& entry)
{
    // The room comes back only when the list is cleared, but what it held goes now.
    if (const RecordTexts* texts = entry.record.texts) {
        SecretArena::wipeBlock(const_cast<RecordTexts*>(texts), texts->blockSize());
        entry.record.texts = nullptr;
    }
}

QVariantMap RecordList::dictionary(qsizetype index) const
{
    ++m_dictionariesBuilt;
    return dictionaryOf(m_entries[std::size_t(index)], m_names);
}

void RecordList::readDictionary(qsizetype index, QVariantMap& record) const
{
    ++m_dictionariesBuilt;
    putDictionary(m_entries[std::size_t(index)], m_names, record);
}

const QString& RecordList::SharedUIDTexts::text(const std::uint8_t* uid)
{
    const std::uint64_t key = uidKey(uid);
    auto found = m_texts.constFind(key);
    if (found == m_texts.constEnd())
        found = m_texts.insert(key, uidText(uid));
    return *found;
}

namespace {

// The keys of a compact record's dictionary, each with an invalid value: with or without "CustomFields". A copy
// made private has every node of a new dictionary in place, without a key compared or the tree balanced again.
QVariantMap shapeOfCompact(bool withCustomFields)
{
    std::map<QString, QVariant> keys;
    for (int k = 0; k < kRecordKeyCount; ++k) {
        if (k != kKeyCustomFields || withCustomFields)
            keys.emplace_hint(keys.end(), keyOf(k), QVariant());
    }
    return QVariantMap(std::move(keys));
}

const QVariantMap& compactShape(bool withCustomFields)
{
    static const QVariantMap shapes[2] = {shapeOfCompact(false), shapeOfCompact(true)};
    return shapes[withCustomFields ? 1 : 0];
}

} // namespace

QVariantMap RecordList::dictionaryOf(const Entry& entry, const RecordNames& names, SharedUIDTexts* shared)
{
    if (entry.extras && entry.extras->dictionary)
        return *entry.extras->dictionary;
    QVariantMap record;
    putDictionary(entry, names, record, shared);
    return record;
}

void RecordList::putDictionary(
    const Entry& entry, const RecordNames& names, QVariantMap& record, SharedUIDTexts* shared)
{
    if (entry.extras && entry.extras->dictionary) {
        record = *entry.extras->dictionary;
        return;
    }
    const bool withCustomFields = entry.record.customFields.isValid();
    const auto shown = [withCustomFields](int key) { return key != kKeyCustomFields || withCustomFields; };
    // The map's own nodes are reused when it has exactly the keys to fill, in the dictionary's order.
    bool reusable = record.isDetached() && record.size() == compactShape(withCustomFields).size();
    if (reusable) {
        auto it = record.constBegin();
        for (int k = 0; k < kRecordKeyCount && reusable; ++k) {
            if (!shown(k))
                continue;
            reusable = it.key() == keyOf(k);
            ++it;
        }
    }
    if (!reusable) {
        record = compactShape(withCustomFields);
        record.detach();
    }
    auto it = record.begin();
    for (int k = 0; k < kRecordKeyCount; ++k) {
        if (!shown(k))
            continue;
        // The keys are filled in the enumeration's order, which is the map's.
        Q_ASSERT(it.key() == keyOf(k));
        QVariant& value = (it++).value();
        if (shared && k == kKeyCategoryUID)
            value = shared->text(entry.record.categoryUID);
        else if (shared && k == kKeyTypeUID)
            value = shared->text(entry.record.typeUID);
        else
            value = compactValue(entry, names, k);
    }
    if (entry.extras && entry.extras->attachment.isValid())
        record.insert(kKeyAttachment, entry.extras->attachment);
}

QVariantList RecordList::dictionaries() const
{
    return dictionariesBesides({});
}

QVariantList RecordList::dictionariesBesides(const std::vector<bool>& leftOut) const
{
    // Many dictionaries are many small allocations: a long list is built by a few threads, each into its own part.
    std::vector<std::size_t> built;
    built.reserve(m_entries.size());
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        if (index >= leftOut.size() || !leftOut[index])
            built.push_back(index);
    }
    QVariantList records(qsizetype(built.size()));
    QVariant* out = records.data();
    m_dictionariesBuilt += built.size();
    SharedOutWork::run(
        built.size(), SharedOutWork::workersFor(built.size()), [&](std::size_t, std::size_t begin, std::size_t end) {
            SharedUIDTexts uidTexts;
            for (std::size_t at = begin; at < end; ++at)
                out[at] = dictionaryOf(m_entries[built[at]], m_names, &uidTexts);
        });
    return records;
}

bool RecordList::readAlike(qsizetype index, const RecordList& other, qsizetype otherIndex) const
{
    const CompactRecord& a = m_entries[std::size_t(index)].record;
    const CompactRecord& b = other.m_entries[std::size_t(otherIndex)].record;
    return a.attributes == b.attributes && a.cloudSync == b.cloudSync
        && readAlikeBesidesFlags(index, other, otherIndex);
}

bool RecordList::readAlikeBesidesFlags(qsizetype index, const RecordList& other, qsizetype otherIndex) const
{
    const Entry& first = m_entries[std::size_t(index)];
    const Entry& second = other.m_entries[std::size_t(otherIndex)];
    if (first.extras || second.extras)
        return false;
    const CompactRecord& a = first.record;
    const CompactRecord& b = second.record;
    // The numbers first: they tell most records apart at once. A time stamp that equals nothing (NaN) is never alike.
    if (a.recordNumber != b.recordNumber || a.timestamp != b.timestamp || a.palmUID != b.palmUID
        || a.viewCounter != b.viewCounter || a.iconNumber != b.iconNumber || a.reserveFirst != b.reserveFirst
        || a.reserveSecond != b.reserveSecond || a.reserveThird != b.reserveThird
        || std::memcmp(a.uid, b.uid, sizeof a.uid) != 0 || std::memcmp(a.typeUID, b.typeUID, sizeof a.typeUID) != 0
        || std::memcmp(a.categoryUID, b.categoryUID, sizeof a.categoryUID) != 0)
        return false;
    for (int text = 0; text < RecordTexts::kTextCount; ++text) {
        if (a.texts->utf8(text) != b.texts->utf8(text))
            return false;
    }
    return m_names.name(a.typeName) == other.m_names.name(b.typeName)
        && m_names.name(a.categoryName) == other.m_names.name(b.categoryName)
        && a.customFields.isValid() == b.customFields.isValid() && sameAnswer(a.customFields, b.customFields);
}

QVariant RecordList::value(qsizetype index, const QString& key) const
{
    ++m_recordsRead;
    const Entry& entry = m_entries[std::size_t(index)];
    if (entry.extras && entry.extras->dictionary)
        return entry.extras->dictionary->value(key);
    return compactValue(entry, m_names, keyNumber(key));
}

std::optional<QVariant> RecordList::storedValue(qsizetype index, const QString& key) const
{
    return storedValueOf(index, valueKey(key));
}

std::optional<QVariant> RecordList::storedValueOf(qsizetype index, const ValueKey& key) const
{
    const Entry& entry = m_entries[std::size_t(index)];
    if (entry.extras && entry.extras->dictionary) {
        const auto found = entry.extras->dictionary->constFind(key.m_name);
        return found == entry.extras->dictionary->constEnd() ? std::nullopt : std::optional<QVariant>(*found);
    }
    // The keys dictionaryOf puts in: every record key but custom fields the record lacks, and an attachment only
    // when it has one.
    const int number = key.m_number;
    if (number == kNoKey)
        return std::nullopt;
    QVariant found = compactValue(entry, m_names, number);
    if ((number == kKeyCustomFields || number == kKeyAttachmentEntry) && !found.isValid())
        return std::nullopt;
    return found;
}

RecordList::ValueKey RecordList::valueKey(const QString& name)
{
    return ValueKey(name, keyNumber(name));
}

RecordList::StoredText RecordList::storedText(qsizetype index, const ValueKey& key, std::string& room) const
{
    const Entry& entry = m_entries[std::size_t(index)];
    if (!(entry.extras && entry.extras->dictionary)) {
        const CompactRecord& record = entry.record;
        const int number = key.m_number;
        if (const int field = fieldOfKey(number); field >= 0)
            return {StoredText::Text, record.texts->utf8(field)};
        if (number == kKeyNote)
            return {StoredText::Text, record.texts->utf8(RecordTexts::kNoteText)};
        const std::uint8_t* uid = number == kKeyUID ? record.uid
            : number == kKeyTypeUID                 ? record.typeUID
            : number == kKeyCategoryUID             ? record.categoryUID
                                                    : nullptr;
        if (uid) {
            // As uidText() writes it.
            room.resize(kUIDTextLength + 1);
            UID_ToString(uid, room.data());
            room.resize(kUIDTextLength);
            return {StoredText::Text, room};
        }
    }
    const std::optional<QVariant> value = storedValueOf(index, key);
    if (!value)
        return {};
    if (value->typeId() != QMetaType::QString)
        return {StoredText::Other, {}};
    room = value->toString().toStdString();
    return {StoredText::Text, room};
}

void RecordList::setViewCounter(qsizetype index, unsigned counter)
{
    changed();
    Entry& entry = m_entries[std::size_t(index)];
    if (entry.extras && entry.extras->dictionary)
        entry.extras->dictionary->insert(kRecordViewedCounter, counter);
    else
        entry.record.viewCounter = std::uint16_t(counter);
}

void RecordList::rename(const QString& uidKey, const QString& nameKey, const QString& uid, const QString& name)
{
    changed();
    const bool byCategory = uidKey == kRecordCategoryUID;
    const bool byType = uidKey == kRecordTypeUID;
    const bool compactKeys = (byCategory && nameKey == kRecordCategory) || (byType && nameKey == kRecordType);
    std::optional<std::uint32_t> number;
    for (Entry& entry : m_entries) {
        if (entry.extras && entry.extras->dictionary) {
            QVariantMap& record = *entry.extras->dictionary;
            if (record.value(uidKey).toString() != uid)
                continue;
            record.insert(nameKey, name);
            entry.extras->searchForms = searchFormsOf(record);
            continue;
        }
        const std::uint8_t* recordUID = byCategory ? entry.record.categoryUID : entry.record.typeUID;
        if (!compactKeys || uidText(recordUID) != uid)
            continue;
        if (!number)
            number = m_names.intern(name);
        (byCategory ? entry.record.categoryName : entry.record.typeName) = *number;
    }
}

bool RecordList::nameMatches(std::uint32_t name, const RecordQuery& query) const
{
    if (query.m_nameMatches.size() < m_names.size())
        query.m_nameMatches.resize(m_names.size(), -1);
    signed char& known = query.m_nameMatches[name];
    if (known < 0)
        known = query.m_search.matches(m_names.searchForm(name)) ? 1 : 0;
    return known == 1;
}

bool RecordList::filtersMatch(const Entry& entry, const RecordQuery& query) const
{
    if (entry.extras && entry.extras->dictionary) {
        static const FilterAdditions::PreparedSearch everything{QString()};
        return dictionaryMatches(*entry.extras, query.m_category.text, query.m_type.text, query.m_favouritesOnly,
            query.m_localOnly, everything);
    }
    const CompactRecord& record = entry.record;
    if (!query.m_category.text.isEmpty() && query.m_category.key != uidKey(record.categoryUID))
        return false;
    if (!query.m_type.text.isEmpty() && query.m_type.key != uidKey(record.typeUID))
        return false;
    if (query.m_favouritesOnly && !(record.attributes & kDBAttrFavourite))
        return false;
    if (query.m_localOnly && !(record.attributes & kDBAttrLocalOnly))
        return false;
    return true;
}

const std::vector<char>& RecordList::searchHits(const RecordQuery& query) const
{
    if (m_searchHits && m_searchHits->text == query.m_searchText && m_searchHits->hits.size() == m_entries.size())
        return m_searchHits->hits;
    const RecordQuery search(QString(), QString(), false, false, query.m_searchText);
    // A text that narrows the one searched last (a key typed after it) can match only what that one matched.
    const std::vector<char>* wider = m_searchHits && m_searchHits->hits.size() == m_entries.size()
            && search.m_search.narrows(FilterAdditions::PreparedSearch(m_searchHits->text))
        ? &m_searchHits->hits
        : nullptr;
    std::vector<char> hits(m_entries.size());
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        if (wider && (*wider)[index] == 0)
            continue;
        ++m_recordsSearched;
        const Entry& entry = m_entries[index];
        hits[index] = entry.extras && entry.extras->dictionary
            ? dictionaryMatches(*entry.extras, QString(), QString(), false, false, search.m_search)
            : compactMatches(entry, search);
    }
    m_searchHits.emplace(SearchHits{query.m_searchText, std::move(hits)});
    return m_searchHits->hits;
}

bool RecordList::compactMatches(const Entry& entry, const RecordQuery& query) const
{
    if (!filtersMatch(entry, query))
        return false;
    const CompactRecord& record = entry.record;
    const FilterAdditions::PreparedSearch& search = query.m_search;
    if (search.matchesEverything())
        return true;
    // Any one text of the dictionary that holds every word: the fields and note, the names, the UID texts.
    if (record.texts->anySearchForm([&search](std::string_view form) { return search.matchesUtf8(form); }))
        return true;
    if (nameMatches(record.categoryName, query) || nameMatches(record.typeName, query))
        return true;
    if (search.couldMatchHexText()) {
        char room[16];
        for (const std::uint8_t* uid : {record.categoryUID, record.typeUID, record.uid}) {
            if (search.matchesUtf8(uidSearchForm(uid, room)))
                return true;
        }
    }
    return false;
}

bool RecordList::matches(qsizetype index, const RecordQuery& query) const
{
    const Entry& entry = m_entries[std::size_t(index)];
    if (!query.m_search.matchesEverything())
        return filtersMatch(entry, query) && searchHits(query)[std::size_t(index)] != 0;
    if (entry.extras && entry.extras->dictionary) {
        return dictionaryMatches(*entry.extras, query.m_category.text, query.m_type.text, query.m_favouritesOnly,
            query.m_localOnly, query.m_search);
    }
    return compactMatches(entry, query);
}

QHash<QString, int> RecordList::matchCountsByType(const RecordQuery& query) const
{
    notePass();
    QHash<QString, int> counts;
    // Compact records counted by their UID bytes; each key keeps the bytes of one record to make the text from.
    QHash<std::uint64_t, std::pair<const std::uint8_t*, int>> compactCounts;
    for (const Entry& entry : m_entries) {
        if (entry.extras && entry.extras->dictionary) {
            if (dictionaryMatches(*entry.extras, query.m_category.text, query.m_type.text, query.m_favouritesOnly,
                    query.m_localOnly, query.m_search))
                ++counts[entry.extras->dictionary->value(kRecordTypeUID).toString()];
        } else if (compactMatches(entry, query)) {
            auto& count = compactCounts[uidKey(entry.record.typeUID)];
            count.first = entry.record.typeUID;
            ++count.second;
        }
    }
    for (const auto& count : std::as_const(compactCounts))
        counts[uidText(count.first)] += count.second;
    return counts;
}

RecordFilterCounts RecordList::filterCounts(const RecordQuery& search, const RecordQuery& typeSide,
    const RecordQuery& favourite, const RecordQuery& categorySide) const
{
    notePass();
    RecordFilterCounts counts;
    // Compact records counted by their UID bytes; each key keeps the bytes of one record to make the text from.
    QHash<std::uint64_t, std::pair<const std::uint8_t*, int>> compactCategories;
    QHash<std::uint64_t, std::pair<const std::uint8_t*, int>> compactTypes;
    const auto countCompact = [](auto& table, const std::uint8_t* uid) {
        auto& count = table[uidKey(uid)];
        count.first = uid;
        ++count.second;
    };
    for (qsizetype index = 0; index < size(); ++index) {
        if (!matches(index, search))
            continue;
        const Entry& entry = m_entries[std::size_t(index)];
        const bool held = entry.extras && entry.extras->dictionary;
        if (matches(index, typeSide)) {
            ++counts.typeRecords;
            if (held)
                ++counts.categories[entry.extras->dictionary->value(kRecordCategoryUID).toString()];
            else
                countCompact(compactCategories, entry.record.categoryUID);
            if (matches(index, favourite))
                ++counts.favouriteTypeRecords;
        }
        if (matches(index, categorySide)) {
            ++counts.categoryRecords;
            if (held)
                ++counts.types[entry.extras->dictionary->value(kRecordTypeUID).toString()];
            else
                countCompact(compactTypes, entry.record.typeUID);
        }
    }
    for (const auto& count : std::as_const(compactCategories))
        counts.categories[uidText(count.first)] += count.second;
    for (const auto& count : std::as_const(compactTypes))
        counts.types[uidText(count.first)] += count.second;
    return counts;
}

RecordSortColumns::SortEntry RecordList::sortEntry(
    qsizetype index, int column, const RecordSortColumns::Lookups& lookups) const
{
    const Entry& entry = m_entries[std::size_t(index)];
    if (entry.extras && entry.extras->dictionary)
        return RecordSortColumns::sortEntry(*entry.extras->dictionary, std::uint32_t(index), column, lookups);
    return RecordSortColumns::sortEntry(CompactSource(entry), std::uint32_t(index), column, lookups);
}

bool RecordList::sortsByRecordsAlone(int column)
{
    using namespace RecordSortColumns;
    return column != kTypeColumn && column != kCategoryColumn && column != kDateModifiedColumn
        && column != kRecentlyAddedColumn && column != kRecentlyViewedColumn;
}

const QList<std::uint32_t>& RecordList::orderBy(int column, const RecordSortColumns::Lookups& lookups) const
{
    if (m_order && m_order->column == column)
        return m_order->items;
    notePass();
    std::vector<RecordSortColumns::SortEntry> entries;
    entries.reserve(m_entries.size());
    for (qsizetype index = 0; index < size(); ++index)
        entries.push_back(sortEntry(index, column, lookups));
    noteSorted(entries.size());
    m_order.emplace(Order{column, RecordSortColumns::sortedItemIndexes(entries, true)});
    return m_order->items;
}
