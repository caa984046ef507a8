#include "portable/CTessarinDatabase.h"

#include "portable/DatabaseCheckText.h"
#include "portable/DebugLogSink.h"

#include <openssl/crypto.h>

#include <cstring>

namespace {

// Password bytes run to the first zero; none or empty means no password, which never reaches the key schedule.
std::size_t passwordLength(const char* password)
{
    return password ? std::strlen(password) : 0;
}

// A key schedule on the stack that is wiped when it goes out of scope.
struct ScopedKey {
    BLOWFISH_CTX ctx{};
    ScopedKey(const char* password)
    {
        Blowfish_Init(&ctx, reinterpret_cast<const std::uint8_t*>(password), passwordLength(password));
    }
    ~ScopedKey() { Blowfish_Clear(&ctx); }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
};

} // namespace

bool CTessarinDatabase::MemIsZero(const void* bytes, std::uint16_t count)
{
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    for (std::uint16_t i = 0; i < count; ++i) {
        if (data[i])
            return false;
    }
    return true;
}

bool CTessarinDatabase::IsDBEncrypted() const
{
    const DBAppInfoRecord* appInfo = GetAppInfo();
    return appInfo && !MemIsZero(appInfo->checkValue, kDBCheckValueSize);
}

bool CTessarinDatabase::CheckPassword(const char* password, bool keep)
{
    if (passwordLength(password) == 0 || !IsDBEncrypted())
        return false;
    ScopedKey key(password);
    std::uint8_t plain[kDBCheckValueSize];
    std::memcpy(plain, GetAppInfo()->checkValue, kDBCheckValueSize);
    Blowfish(&key.ctx, plain, kDBCheckValueSize, 0);
    DatabaseCheckTextBytes text = DatabaseCheckText();
    const bool match = std::memcmp(plain, text.data(), kDBCheckValueSize) == 0;
    OPENSSL_cleanse(plain, sizeof plain);
    OPENSSL_cleanse(text.data(), text.size());
    if (!match)
        return false;

    if (keep)
        m_key = key.ctx;
    // An upgraded protected file finishes converting its bodies the first time its password is known.
    if (m_pendingUpgradeVersion != 0) {
        BLOWFISH_CTX held = m_key;
        m_key = key.ctx;
        FinishAutoUpgradeDB();
        m_key = held;
        Blowfish_Clear(&held);
    }
    return true;
}

bool CTessarinDatabase::SetPassword(const char* newPassword)
{
    DBAppInfoRecord* appInfo = GetAppInfo();
    if (!appInfo)
        return false;
    const bool wasEncrypted = IsDBEncrypted();
    // Without the current key every body would be deciphered into garbage and then enciphered for good.
    if (wasEncrypted && !m_key.keyed) {
        WriteDebugLog("SetPassword : the current password has not been given; nothing changed");
        return false;
    }
    const bool setting = passwordLength(newPassword) != 0;
    ScopedKey newKey(newPassword);
    ChangeEncryption(wasEncrypted ? &m_key : nullptr, setting ? &newKey.ctx : nullptr);
    WriteDebugLog(wasEncrypted ? "isDBEncrypted : YES" : "isDBEncrypted : NO");

    if (setting) {
        m_key = newKey.ctx;
        DatabaseCheckTextBytes text = DatabaseCheckText();
        std::memcpy(appInfo->checkValue, text.data(), kDBCheckValueSize);
        OPENSSL_cleanse(text.data(), text.size());
        Blowfish(&m_key, appInfo->checkValue, kDBCheckValueSize, 1);
    } else {
        std::memset(appInfo->checkValue, 0, kDBCheckValueSize);
        // No password, no key: nothing of the old one is kept.
        Blowfish_Clear(&m_key);
    }
    SetAppInfoModified();
    return true;
}

void CTessarinDatabase::ChangeEncryption(const BLOWFISH_CTX* oldKey, const BLOWFISH_CTX* newKey)
{
    if (!oldKey && !newKey)
        return;
    // Deleted items too: no body may stay under a key that is no longer the file's.
    for (std::uint16_t position = 0; position < m_count; ++position) {
        DBRecord* item = m_entries[position];
        if (oldKey)
            Blowfish(oldKey, DBRecordBody(item), item->bodyLength, 0);
        if (newKey)
            Blowfish(newKey, DBRecordBody(item), item->bodyLength, 1);
    }
    m_encryptionChanged = true;
}

void CTessarinDatabase::SetAnotherContext(const BLOWFISH_CTX* key)
{
    if (key)
        m_key = *key;
    else
        Blowfish_Clear(&m_key);
}

const BLOWFISH_CTX* CTessarinDatabase::GetBlowfishCntx() const
{
    return IsDBEncrypted() ? &m_key : nullptr;
}

bool CTessarinDatabase::DoesCribMatch(const std::uint8_t* crib) const
{
    const DBAppInfoRecord* appInfo = GetAppInfo();
    return appInfo && crib && std::memcmp(appInfo->checkValue, crib, kDBCheckValueSize) == 0;
}

PasswordChange::PasswordChange(CTessarinDatabase& database, const char* newPassword)
    : m_database(database)
    , m_wasEncrypted(database.IsDBEncrypted())
{
    if (const DBAppInfoRecord* appInfo = database.GetAppInfo())
        std::memcpy(m_checkValue, appInfo->checkValue, kDBCheckValueSize);
    if (m_wasEncrypted)
        m_key = database.m_key;
    m_changed = database.SetPassword(newPassword);
    m_pending = m_changed;
}

PasswordChange::~PasswordChange()
{
    rollback();
    Blowfish_Clear(&m_key);
}

void PasswordChange::rollback()
{
    if (!m_pending)
        return;
    m_pending = false;
    CTessarinDatabase& database = m_database;
    database.ChangeEncryption(database.IsDBEncrypted() ? &database.m_key : nullptr, m_wasEncrypted ? &m_key : nullptr);
    std::memcpy(database.GetAppInfo()->checkValue, m_checkValue, kDBCheckValueSize);
    database.SetAnotherContext(m_wasEncrypted ? &m_key : nullptr);
    database.SetAppInfoModified();
}
