#include "portable/CTessarinDatabase.h"

#include "portable/DatabaseCheckText.h"

#include <openssl/crypto.h>

#include <cstring>

namespace {

// Whether a file's first two bytes are a marker of either byte order.
bool isKnownMarker(const std::uint8_t* marker)
{
    const auto known = [](std::uint8_t byte) { return byte == kDBMarker || byte == kDBMarkerOlder; };
    return (known(marker[0]) && marker[1] == 0) || (marker[0] == 0 && known(marker[1]));
}

} // namespace

bool CTessarinDatabase::HasPassword(const std::uint8_t* crib)
{
    return crib && !MemIsZero(crib, kDBCheckValueSize);
}

OSErr CTessarinDatabase::ReadCrib(const std::string& path, std::uint8_t* crib)
{
    std::memset(crib, 0, kDBCheckValueSize);
    // Only the marker and the AppInfo block are read; the file is opened, never created.
    if (!DatabaseExists(path))
        return kDBFileNotFoundErr;
    DBFileHandle file;
    OSErr status = DBFileOpen(path, &file);
    std::size_t size = 0;
    if (status == kDBNoErr)
        status = DBFileGetSize(file, &size);
    if (status == kDBNoErr && size < kDBFirstItemOffset)
        status = kDBChainErr;
    std::uint8_t start[kDBFirstItemOffset];
    if (status == kDBNoErr)
        status = DBFileReadAt(file, 0, start, sizeof start);
    DBFileClose(&file);
    if (status != kDBNoErr)
        return status;
    if (!isKnownMarker(start))
        return kDBVersionErr;
    // Every version keeps the check value at the same place, and the AppInfo block is never byte-swapped.
    std::memcpy(crib, start + kDBMarkerSize + offsetof(DBAppInfoRecord, checkValue), kDBCheckValueSize);
    return kDBNoErr;
}

OSErr CTessarinDatabase::SetCrib(const std::string& path, const std::uint8_t* crib)
{
    // The one check-value operation that may create the file: callers use it to start a database afresh under a
    // check value they keep.
    CTessarinDatabase db(path);
    const OSErr status = db.LoadDatabase(false);
    if (status != kDBNoErr)
        return status;
    std::memcpy(db.GetAppInfo()->checkValue, crib, kDBCheckValueSize);
    db.SetAppInfoModified();
    return db.SaveDatabase();
}

bool CTessarinDatabase::HasPasswordDB(const std::string& path)
{
    std::uint8_t crib[kDBCheckValueSize];
    return ReadCrib(path, crib) == kDBNoErr && HasPassword(crib);
}

bool CTessarinDatabase::DoesPasswordMatch(const std::string& path, const char* password)
{
    std::uint8_t crib[kDBCheckValueSize];
    if (ReadCrib(path, crib) != kDBNoErr)
        return false;
    if (!password || !*password)
        return !HasPassword(crib);

    BLOWFISH_CTX key{};
    Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>(password), std::strlen(password));
    DatabaseCheckTextBytes expected = DatabaseCheckText();
    Blowfish(&key, expected.data(), kDBCheckValueSize, 1);
    Blowfish_Clear(&key);
    const bool match = std::memcmp(expected.data(), crib, kDBCheckValueSize) == 0;
    OPENSSL_cleanse(expected.data(), expected.size());
    return match;
}
