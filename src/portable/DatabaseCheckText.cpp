#include "portable/DatabaseCheckText.h"

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>

namespace {

std::mutex& checkTextLock()
{
    static std::mutex lock;
    return lock;
}

DatabaseCheckTextBytes& installedCheckText()
{
    static DatabaseCheckTextBytes text = [] {
        DatabaseCheckTextBytes bytes{};
        std::memcpy(bytes.data(), kDatabaseCheckText, kDatabaseCheckTextSize);
        return bytes;
    }();
    return text;
}

} // namespace

DatabaseCheckTextBytes DatabaseCheckText()
{
    const std::lock_guard<std::mutex> guard(checkTextLock());
    return installedCheckText();
}

bool SetDatabaseCheckText(const char* text)
{
    DatabaseCheckTextBytes bytes{};
    if (!text) {
        std::memcpy(bytes.data(), kDatabaseCheckText, kDatabaseCheckTextSize);
    } else {
        const std::size_t length = strnlen(text, kDatabaseCheckTextSize);
        if (length == 0 || length == kDatabaseCheckTextSize)
            return false;
        std::memcpy(bytes.data(), text, length);
    }
    const std::lock_guard<std::mutex> guard(checkTextLock());
    installedCheckText() = bytes;
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return true;
}
