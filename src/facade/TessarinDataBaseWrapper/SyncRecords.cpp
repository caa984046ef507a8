#include "facade/TessarinDataBaseWrapper.h"

#include "facade/StoredItemKeys.h"
#include "portable/CTessarinDatabase.h"

std::uint32_t TessarinDataBaseWrapper::seacrchIndexFroRecordWithDuid(std::uint32_t recordID) const
{
    const Guard hold = lockFacade();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.value(i, kRecordUniqueID).toUInt() == recordID)
            return std::uint32_t(i);
    }
    return kNoRecordIndex;
}

bool TessarinDataBaseWrapper::doesRecordExist(const QVariantMap& record)
{
    const Guard hold = lockFacade();
    bool isNumber = false;
    const std::uint32_t recordID = record.value(kRecordUniqueID).toUInt(&isNumber);
    return isNumber && recordWithUDID(recordID) != nullptr;
}

bool TessarinDataBaseWrapper::doesRecordExistWithDUID(std::uint32_t recordID)
{
    const Guard hold = lockFacade();
    return recordWithUDID(recordID) != nullptr;
}

DBRecord* TessarinDataBaseWrapper::recordWithUDID(std::uint32_t recordID) const
{
    if (!isReadable())
        return nullptr;
    // A record deleted here and sent back by a peer is stored twice; changes belong to the live one, which the
    // next load shows.
    DBRecord* item = nullptr;
    if (m_database->GetRecordByID(recordID, &item) || m_database->GetCloudSyncRecordByID(recordID, &item))
        return item;
    return nullptr;
}

DBRecord* TessarinDataBaseWrapper::recordForID(std::uint32_t recordID) const
{
    if (!isReadable())
        return nullptr;
    DBRecord* item = nullptr;
    return m_database->GetRecordByID(recordID, &item) ? item : nullptr;
}
