#include "portable/CTessarinDatabase.h"

#include "portable/ItemUID.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

bool isLive(const DBRecord* item)
{
    return !(item->attributes & kDBAttrDeleted);
}

bool isRecordKind(const DBRecord* item)
{
    return item->kind == kDBKindRecord || item->kind == kDBKindLocalOnlyRecord;
}

} // namespace

// Filters.

bool CTessarinDatabase::typeFilterMatches(const std::uint8_t* filter, const std::uint8_t* typeUID) const
{
    if (UID_Equal(filter, kAllCategories) || UID_Equal(filter, typeUID))
        return true;
    // Unfiled also gathers the records whose type is gone.
    DBRecord* type = nullptr;
    return UID_IsNil(filter) && !GetTypeByID(typeUID, &type);
}

bool CTessarinDatabase::categoryFilterMatches(const std::uint8_t* filter, const std::uint8_t* categoryUID) const
{
    if (UID_Equal(filter, kAllCategories) || UID_Equal(filter, categoryUID))
        return true;
    DBRecord* category = nullptr;
    return UID_IsNil(filter) && !GetCategoryByID(categoryUID, &category);
}

// Iterators. Each walks from the cursor and stops at the first item the predicate accepts.

namespace {

template <typename Predicate>
bool scanFrom(const CTessarinDatabase& db, std::uint16_t* cursor, DBRecord** item, Predicate accepts)
{
    DBRecord* candidate = nullptr;
    for (; db.GetNextRecord(cursor, &candidate); ++*cursor) {
        if (accepts(candidate)) {
            *item = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

bool CTessarinDatabase::GetNextType(std::uint16_t* cursor, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [](const DBRecord* r) { return r->kind == kDBKindType && isLive(r); });
}

bool CTessarinDatabase::GetAllTypes(std::uint16_t* cursor, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [](const DBRecord* r) { return r->kind == kDBKindType; });
}

bool CTessarinDatabase::GetNextCategory(std::uint16_t* cursor, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [](const DBRecord* r) { return r->kind == kDBKindCategory && isLive(r); });
}

bool CTessarinDatabase::GetAllCategories(std::uint16_t* cursor, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [](const DBRecord* r) { return r->kind == kDBKindCategory; });
}

bool CTessarinDatabase::GetNextRecordInTypeAndCategory(
    std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [&](const DBRecord* r) {
        return isRecordKind(r) && isLive(r) && typeFilterMatches(typeUID, r->record.typeUID)
            && categoryFilterMatches(categoryUID, r->record.categoryUID);
    });
}

bool CTessarinDatabase::GetAllNextRecordInTypeAndCategory(
    std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [&](const DBRecord* r) {
        return isRecordKind(r) && typeFilterMatches(typeUID, r->record.typeUID)
            && categoryFilterMatches(categoryUID, r->record.categoryUID);
    });
}

bool CTessarinDatabase::GetNextDeletedRecordInTypeAndCategory(
    std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [&](const DBRecord* r) {
        return r->kind == kDBKindRecord && !isLive(r) && typeFilterMatches(typeUID, r->record.typeUID)
            && categoryFilterMatches(categoryUID, r->record.categoryUID);
    });
}

bool CTessarinDatabase::GetNextEditedRecordInTypeAndCategory(
    std::uint16_t* cursor, const std::uint8_t* typeUID, const std::uint8_t* categoryUID, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [&](const DBRecord* r) {
        return r->kind == kDBKindRecord && (r->attributes & kDBAttrEdited)
            && typeFilterMatches(typeUID, r->record.typeUID)
            && categoryFilterMatches(categoryUID, r->record.categoryUID);
    });
}

bool CTessarinDatabase::GetNextNonSyncedType(std::uint16_t* cursor, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [](const DBRecord* r) { return r->kind == kDBKindType && r->cloudSync == 1; });
}

bool CTessarinDatabase::GetNextNonSyncedCategory(std::uint16_t* cursor, DBRecord** item) const
{
    return scanFrom(
        *this, cursor, item, [](const DBRecord* r) { return r->kind == kDBKindCategory && r->cloudSync == 1; });
}

bool CTessarinDatabase::GetNonSyncedNextRecordInTypeAndCategory(
    std::uint16_t* cursor, const std::uint8_t*, const std::uint8_t*, DBRecord** item) const
{
    return scanFrom(*this, cursor, item, [](const DBRecord* r) { return isRecordKind(r) && r->cloudSync == 1; });
}

bool CTessarinDatabase::GetNextFlaggedRecord(
    std::uint16_t* cursor, std::uint8_t kind, std::uint8_t flagMask, DBRecord** item) const
{
    return scanFrom(
        *this, cursor, item, [&](const DBRecord* r) { return r->kind == kind && (r->attributes & flagMask); });
}

// Look-ups: the same scan from the start of the table.

namespace {

std::atomic<std::uint64_t> lookupVisits{0};

template <typename Predicate> bool findFirst(const CTessarinDatabase& db, DBRecord** item, Predicate accepts)
{
    std::uint16_t cursor = 0;
    const bool found = scanFrom(db, &cursor, item, accepts);
    CTessarinDatabase::CountLookupVisits(found ? cursor + 1u : cursor);
    return found;
}

} // namespace

std::uint64_t CTessarinDatabase::LookupVisits()
{
    return lookupVisits.load(std::memory_order_relaxed);
}

void CTessarinDatabase::CountLookupVisits(std::uint64_t entries)
{
    lookupVisits.fetch_add(entries, std::memory_order_relaxed);
}

bool CTessarinDatabase::GetTypeByID(const std::uint8_t* uid, DBRecord** item) const
{
    return findFirst(
        *this, item, [&](const DBRecord* r) { return r->kind == kDBKindType && isLive(r) && UID_Equal(r->uid, uid); });
}

bool CTessarinDatabase::GetTypeByIDFromDBWithDeletedTypes(const std::uint8_t* uid, DBRecord** item) const
{
    return findFirst(*this, item, [&](const DBRecord* r) { return r->kind == kDBKindType && UID_Equal(r->uid, uid); });
}

bool CTessarinDatabase::GetCategoryByID(const std::uint8_t* uid, DBRecord** item) const
{
    return findFirst(*this, item,
        [&](const DBRecord* r) { return r->kind == kDBKindCategory && isLive(r) && UID_Equal(r->uid, uid); });
}

bool CTessarinDatabase::GetCategoryByIDWithDeletedCats(const std::uint8_t* uid, DBRecord** item) const
{
    return findFirst(
        *this, item, [&](const DBRecord* r) { return r->kind == kDBKindCategory && UID_Equal(r->uid, uid); });
}

bool CTessarinDatabase::GetCloudSyncTypeByID(const std::uint8_t* uid, DBRecord** item) const
{
    return GetTypeByIDFromDBWithDeletedTypes(uid, item);
}

bool CTessarinDatabase::GetCloudSyncCategoryByID(const std::uint8_t* uid, DBRecord** item)
{
    if (!GetCategoryByIDWithDeletedCats(uid, item))
        return false;
    (*item)->cloudSync = 0;
    return true;
}

bool CTessarinDatabase::GetCloudSyncRecordByID(std::uint32_t recordNumber, DBRecord** item) const
{
    return findFirst(
        *this, item, [&](const DBRecord* r) { return r->kind == kDBKindRecord && r->recordNumber == recordNumber; });
}

bool CTessarinDatabase::GetCloudSyncRecordByRecordID(const std::uint8_t* uid, DBRecord** item) const
{
    return findFirst(
        *this, item, [&](const DBRecord* r) { return r->kind == kDBKindRecord && UID_Equal(r->uid, uid); });
}

bool CTessarinDatabase::GetRecordByID(std::uint32_t recordNumber, DBRecord** item) const
{
    return findFirst(*this, item,
        [&](const DBRecord* r) { return r->kind == kDBKindRecord && isLive(r) && r->recordNumber == recordNumber; });
}

bool CTessarinDatabase::GetRecordByPalmUID(std::uint32_t palmUID, DBRecord** item) const
{
    return findFirst(*this, item, [&](const DBRecord* r) { return r->palmUID == palmUID; });
}

bool CTessarinDatabase::GetTypeByName(const char* name, DBRecord** item) const
{
    return findNamed(kDBKindType, name, item);
}

bool CTessarinDatabase::GetCategoryByName(const char* name, DBRecord** item) const
{
    return findNamed(kDBKindCategory, name, item);
}

bool CTessarinDatabase::findNamed(std::uint8_t kind, const char* name, DBRecord** item) const
{
    return name && findFirst(*this, item, [&](const DBRecord* r) {
        return r->kind == kind && isLive(r) && nameEquals(r, name);
    });
}

bool CTessarinDatabase::nameEquals(const DBRecord* item, const char* name) const
{
    // Compared on a deciphered copy of the body's first blocks, so the item stays as it is. A first string longer
    // than the name cannot match, so the name's length and its zero, rounded up to whole blocks, is enough.
    const std::size_t wanted = std::strlen(name) + 1;
    if (item->bodyLength < wanted)
        return false;
    const std::size_t blocks = (wanted + kBlowfishBlockSize - 1) / kBlowfishBlockSize * kBlowfishBlockSize;
    const std::size_t length = std::min<std::size_t>(item->bodyLength, blocks);
    std::vector<std::uint8_t> plain(DBRecordBody(item), DBRecordBody(item) + length);
    if (IsDBEncrypted())
        Blowfish(&m_key, plain.data(), static_cast<std::uint16_t>(length), 0);
    const bool equal = std::memcmp(plain.data(), name, wanted) == 0;
    OPENSSL_cleanse(plain.data(), plain.size());
    return equal;
}

bool CTessarinDatabase::SimilarTypeExists(const char* name, std::uint16_t iconNumber, std::uint16_t fieldMask) const
{
    DBRecord* type = nullptr;
    return name && findFirst(*this, &type, [&](const DBRecord* r) {
        return r->kind == kDBKindType && isLive(r) && r->type.iconNumber == iconNumber && r->type.fieldMask == fieldMask
            && nameEquals(r, name);
    });
}

bool CTessarinDatabase::TypeIsEmpty(const std::uint8_t* typeUID) const
{
    std::uint16_t cursor = 0;
    DBRecord* record = nullptr;
    return !GetNextRecordInTypeAndCategory(&cursor, typeUID, kAllCategories, &record);
}

bool CTessarinDatabase::CategoryIsEmpty(const std::uint8_t* categoryUID) const
{
    std::uint16_t cursor = 0;
    DBRecord* record = nullptr;
    return !GetNextRecordInTypeAndCategory(&cursor, kAllCategories, categoryUID, &record);
}
