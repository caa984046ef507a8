#include "exchange/QRFCheckText.h"

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>

namespace {

std::mutex& checkTextLock()
{
    static std::mutex lock;
    return lock;
}

QRFCheckTextBytes& installedCheckText()
{
    static QRFCheckTextBytes text = [] {
        QRFCheckTextBytes bytes{};
        std::memcpy(bytes.data(), kTessarinqRFCrib, kQRFCheckTextSize);
        return bytes;
    }();
    return text;
}

} // namespace

QRFCheckTextBytes QRFCheckText()
{
    const std::lock_guard<std::mutex> guard(checkTextLock());
    return installedCheckText();
}

bool SetQRFCheckText(const char* text)
{
    const char* source = text ? text : kTessarinqRFCrib;
    if (strnlen(source, kQRFCheckTextSize + 1) != kQRFCheckTextSize)
        return false;
    for (std::size_t i = 0; i < kQRFCheckTextSize; ++i) {
        if (source[i] < 0x20 || source[i] > 0x7E)
            return false;
    }
    QRFCheckTextBytes bytes{};
    std::memcpy(bytes.data(), source, kQRFCheckTextSize);
    const std::lock_guard<std::mutex> guard(checkTextLock());
    installedCheckText() = bytes;
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return true;
}
