#include "portable/TessarinDatabaseFormat.h"

#include "portable/ItemUID.h"

void SwapDBRecordHeader(DBRecord* item)
{
    item->recordNumber = SWAP32(item->recordNumber);
    item->bodyLength = SWAP16(item->bodyLength);
    item->palmUID = SWAP32(item->palmUID);
    item->cloudSync = SWAP16(item->cloudSync);
    item->ReserveFlagFirst = SWAP16(item->ReserveFlagFirst);
    item->ReserveFlagSecond = SWAP16(item->ReserveFlagSecond);
    item->ReserveFlagThird = SWAP32(item->ReserveFlagThird);

    // Local-only records were always written with the rest of their header unswapped.
    if (item->kind == kDBKindLocalOnlyRecord)
        return;
    item->reserved = SWAP16(item->reserved);
    if (item->kind == kDBKindRecord) {
        item->record.iconNumber = SWAP16(item->record.iconNumber);
        item->record.fieldMask = SWAP16(item->record.fieldMask);
        item->record.viewCounter = SWAP16(item->record.viewCounter);
    } else if (item->kind == kDBKindType) {
        item->type.iconNumber = SWAP16(item->type.iconNumber);
        item->type.fieldMask = SWAP16(item->type.fieldMask);
    }
}
