#include "portable/CTessarinDatabase.h"

#include "portable/Crc16.h"
#include "portable/TextTranslation.h"

#include <cstring>
#include <new>

namespace {

// Index of the body string where the custom label block starts, and of the attachment name.
constexpr std::uint16_t kCustomLabelsString = 13;
constexpr std::uint16_t kAttachmentString = 11;

constexpr std::uint16_t kChecksumStart = 1259;

// The offset of body string `index` in a body whose strings must end before `limit`; false when one does not.
bool stringOffset(const std::uint8_t* body, std::size_t limit, std::uint16_t index, std::size_t* offset)
{
    StringWalker strings(reinterpret_cast<const char*>(body), limit);
    std::string_view string;
    for (std::uint16_t i = 0; i < index; ++i) {
        if (!strings.next(&string) || !strings.terminated())
            return false;
    }
    *offset = strings.position();
    return true;
}

// Where the random tail starts in a body of `bodyLength` bytes.
std::size_t tailStart(std::size_t bodyLength)
{
    return bodyLength >= kDBRandomTailSize ? bodyLength - kDBRandomTailSize : 0;
}

} // namespace

void CTessarinDatabase::cipherBody(DBRecord* item, bool encipher) const
{
    if (IsDBEncrypted())
        Blowfish(&m_key, DBRecordBody(item), item->bodyLength, encipher ? 1 : 0);
}

char* CTessarinDatabase::LockRecord(DBRecord* item)
{
    cipherBody(item, false);
    auto* body = reinterpret_cast<char*>(DBRecordBody(item));
    TranslateText(body, item->bodyLength, kTranslateToDesktop);
    return body;
}

void CTessarinDatabase::UnlockRecord(DBRecord* item)
{
    TranslateText(reinterpret_cast<char*>(DBRecordBody(item)), item->bodyLength, kTranslateToStored);
    // Only items of the table are kept: they are the ones whose leaving it is seen (setTableEntry, forgetPositions).
    if (m_keptClear && IsDBEncrypted() && GetRecordIndex(item) != kDBNoPosition)
        m_keptClear->keep(item, DBRecordBody(item), item->bodyLength);
    cipherBody(item, true);
}

ReadableBody::ReadableBody(const CTessarinDatabase& database, const DBRecord* item, SecretBuffer& room)
    : m_room(room)
    , m_item(reinterpret_cast<DBRecord*>(room.assign(item, DBRecordSize(item))))
{
    const std::uint8_t* kept = database.m_keptClear ? database.m_keptClear->find(item, item->bodyLength) : nullptr;
    if (kept != nullptr)
        std::memcpy(DBRecordBody(m_item), kept, m_item->bodyLength);
    else
        database.cipherBody(m_item, false);
    TranslateText(reinterpret_cast<char*>(DBRecordBody(m_item)), m_item->bodyLength, kTranslateToDesktop);
}

CTessarinDatabase::ClearBodiesKept::ClearBodiesKept(CTessarinDatabase& database)
    : m_database(database)
{
    try {
        m_database.m_keptClear = std::make_unique<KeptClearBodies>();
    } catch (const std::bad_alloc&) {
        // Nothing kept: the items are read back by deciphering them.
    }
}

CTessarinDatabase::ClearBodiesKept::~ClearBodiesKept()
{
    m_database.m_keptClear.reset();
}

StringWalker ReadableBody::strings() const
{
    return StringWalker(reinterpret_cast<const char*>(DBRecordBody(m_item)), tailStart(m_item->bodyLength));
}

const char* ReadableBody::customFieldLabels(std::uint16_t* length) const
{
    return CTessarinDatabase::customFieldLabels(m_item, length);
}

char* CTessarinDatabase::GetCustomFieldLabels(DBRecord* item, std::uint16_t* length) const
{
    return customFieldLabels(item, length);
}

char* CTessarinDatabase::customFieldLabels(DBRecord* item, std::uint16_t* length)
{
    *length = 0;
    const std::size_t tail = tailStart(item->bodyLength);
    std::size_t offset = 0;
    if (!stringOffset(DBRecordBody(item), tail, kCustomLabelsString, &offset) || offset == tail)
        return nullptr;
    *length = static_cast<std::uint16_t>(tail - offset);
    return reinterpret_cast<char*>(DBRecordBody(item) + offset);
}

std::uint16_t CTessarinDatabase::ClearCustomFieldLabels(DBRecord* item)
{
    std::uint16_t length = 0;
    char* labels = GetCustomFieldLabels(item, &length);
    if (!labels)
        return 0;
    std::memmove(labels, labels + length, kDBRandomTailSize);
    item->bodyLength = static_cast<std::uint16_t>(item->bodyLength - length);
    return length;
}

bool CTessarinDatabase::InsertCustomFieldLabels(MemHandle itemBlock, const char* labels, std::uint16_t length)
{
    const std::size_t size = GetHandleSize(itemBlock);
    if (!labels || length == 0 || size < kDBItemHeaderSize + kDBRandomTailSize + length
        || size - kDBItemHeaderSize > kDBMaxBodySize)
        return false;
    // An item of the table keeps its block locked; any other block is handed back unlocked, as it came.
    const LockedHandle locked(itemBlock);
    auto* item = locked.as<DBRecord>();
    const std::size_t oldBodyLength = size - kDBItemHeaderSize - length;
    std::uint8_t* body = DBRecordBody(item);
    std::size_t offset = 0;
    const bool found = stringOffset(body, tailStart(oldBodyLength), kCustomLabelsString, &offset);
    if (found) {
        std::memmove(body + offset + length, body + offset, oldBodyLength - offset);
        std::memcpy(body + offset, labels, length);
        item->bodyLength = static_cast<std::uint16_t>(oldBodyLength + length);
    }
    return found;
}

char* CTessarinDatabase::GetattachmentTable(DBRecord* item) const
{
    // Both attachment strings must end before the random tail.
    const std::size_t tail = tailStart(item->bodyLength);
    std::size_t offset = 0;
    if (!stringOffset(DBRecordBody(item), tail, kCustomLabelsString, &offset)
        || !stringOffset(DBRecordBody(item), tail, kAttachmentString, &offset))
        return nullptr;
    return reinterpret_cast<char*>(DBRecordBody(item) + offset);
}

std::uint16_t CTessarinDatabase::Checksum(const void* data, std::uint16_t length)
{
    return Crc16CalcBlock(data, length, kChecksumStart);
}
