#include "portable/CTessarinDatabase.h"

#include <cstring>

OSErr CTessarinDatabase::AutoUpgradeDB(const std::uint8_t* image, std::size_t size)
{
    if (!image || size < kDBFirstItemOffset)
        return kDBChainErr;
    std::uint16_t marker = 0;
    std::memcpy(&marker, image, kDBMarkerSize);
    if (marker != kDBMarker && marker != kDBMarkerOlder)
        return kDBVersionErr;
    const std::uint8_t version = image[kDBMarkerSize + offsetof(DBAppInfoRecord, version)];
    return version == kDBCurrentVersion ? kDBNoErr : kDBVersionErr;
}

void CTessarinDatabase::FinishAutoUpgradeDB()
{
    // No upgrade leaves conversions pending yet.
    m_pendingUpgradeVersion = 0;
}
