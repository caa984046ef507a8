#include "exchange/ExportContext.h"

#include "model/LocalizedNames.h"

#include <openssl/crypto.h>

#include <cstring>
#include <new>

namespace {

} // namespace

std::uint64_t UIDKey(const std::uint8_t* uid)
{
    std::uint64_t key = 0;
    std::memcpy(&key, uid, sizeof key);
    return key;
}

namespace {

void wipeNames(std::unordered_map<std::uint64_t, std::string>& table)
{
    for (auto& entry : table)
        OPENSSL_cleanse(entry.second.data(), entry.second.size());
    table.clear();
}

} // namespace

ExportContext::ExportContext()
    : unfiled(LocalizedNames::unfiled().toStdString())
{
    UID_Copy(lastTypeID, kAllCategories);
}

ExportContext::~ExportContext()
{
    wipeNames(m_typeNames);
    wipeNames(m_categoryNames);
    wipeNames(typeLines);
}

const std::string& ExportContext::typeName(const CTessarinDatabase& database, const std::uint8_t* uid)
{
    return cachedName(m_typeNames, database, uid, true);
}

const std::string& ExportContext::categoryName(const CTessarinDatabase& database, const std::uint8_t* uid)
{
    return cachedName(m_categoryNames, database, uid, false);
}

const std::string& ExportContext::cachedName(
    NameTable& table, const CTessarinDatabase& database, const std::uint8_t* uid, bool isType)
{
    const auto [entry, added] = table.try_emplace(UIDKey(uid));
    if (!added)
        return entry->second;
    DBRecord* item = nullptr;
    const bool found = isType ? database.GetTypeByID(uid, &item) : database.GetCategoryByID(uid, &item);
    if (!found) {
        entry->second = unfiled;
        return entry->second;
    }
    const ReadableBody body(database, item, room);
    StringWalker strings = body.strings();
    std::string_view name;
    if (strings.next(&name))
        entry->second.assign(name);
    return entry->second;
}

void PrepExportQRFHandle(ExportContext& context, const BLOWFISH_CTX* cipher)
{
    context.cipher = cipher;
    UID_Copy(context.lastTypeID, kAllCategories);
    wipeNames(context.typeLines);
}

OSErr ReadExportedRecordTexts(const ReadableBody& body, ExportedRecordTexts* texts)
{
    StringWalker strings = body.strings();
    std::array<std::string_view, kDBEmptyBodyStringCount> found;
    for (std::string_view& text : found) {
        if (!strings.next(&text) || !strings.terminated())
            return kDBChainErr;
    }
    std::copy_n(found.begin(), kExportFieldCount, texts->fields.begin());
    texts->notes = found[10];
    texts->attachmentName = found[11];
    texts->attachmentPassKey = found[12];

    texts->labels.fill(std::string_view());
    std::uint16_t length = 0;
    const char* labels = body.customFieldLabels(&length);
    texts->hasCustomLabels = labels != nullptr;
    if (labels) {
        StringWalker labelStrings(labels, length);
        for (std::string_view& label : texts->labels) {
            if (!labelStrings.next(&label))
                break;
        }
    }
    return kDBNoErr;
}

OSErr ForEachExportedRecord(const CTessarinDatabase& database, const std::vector<std::uint16_t>* indexes,
    bool allRecords, const ExportRecordWriter& writer)
{
    DBRecord* record = nullptr;
    if (allRecords) {
        for (std::uint16_t cursor = 0;
             database.GetNextRecordInTypeAndCategory(&cursor, kAllCategories, kAllCategories, &record); ++cursor) {
            if (const OSErr status = writer(record); status != kDBNoErr)
                return status;
        }
        return kDBNoErr;
    }
    if (!indexes)
        return kDBNoErr;
    for (std::uint16_t index : *indexes) {
        if (!database.GetNextRecordInTypeAndCategory(&index, kAllCategories, kAllCategories, &record))
            continue;
        if (const OSErr status = writer(record); status != kDBNoErr)
            return status;
    }
    return kDBNoErr;
}

ExportedText::~ExportedText()
{
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

OSErr ExportGuardingMemory(const std::function<OSErr()>& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kDBMemFullErr;
    }
}
