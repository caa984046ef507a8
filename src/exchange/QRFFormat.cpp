#include "exchange/QRFFormat.h"

#include "exchange/ExchangeCodes.h"
#include "exchange/QRFCheckText.h"
#include "exchange/TextTokenizer.h"

#include <openssl/crypto.h>

#include <cstring>
#include <string>

namespace {

struct VersionHeader {
    const char* header;
    int kind;
};

constexpr VersionHeader kVersionHeaders[] = {
    {kTessarinqRFHeader, kQRF1FileType},
    {kTessarinqRF2Header, kQRF2FileType},
    {kTessarinqRF3Header, kQRF3FileType},
    {kTessarinqRF4Header, kQRF4FileType},
};

} // namespace

int QRFVersionKind(const char* text, const char* end)
{
    const auto length = static_cast<std::size_t>(end - text);
    for (const VersionHeader& version : kVersionHeaders) {
        if (HasHeader(text, length, version.header))
            return version.kind;
    }
    return 0;
}

int ProcessQRFInfo(const char* text, const char* end, const BLOWFISH_CTX* cipher)
{
    if (QRFVersionKind(text, end) == 0)
        return -1;
    const char* position = SkipLine(text, end);
    std::string first;
    position = GetNextField(position, end, first);
    if (first.empty() || first.front() != kTrueString[0])
        return 0;
    if (!cipher)
        return 1;

    const char* lineEnd = LineEndOf(position, end);
    // The check value is 80 or 96 digits; a longer one is no check value of ours.
    if (static_cast<std::size_t>(lineEnd - position) > kQRFCheckLineLimit)
        return 1;
    WipedText check;
    ReadHexBytes(position, lineEnd, check.text);
    const std::size_t whole = check.text.size() / kBlowfishBlockSize * kBlowfishBlockSize;
    auto* bytes = reinterpret_cast<std::uint8_t*>(check.text.data());
    BlowfishDecryptToBuffer(cipher, bytes, bytes, static_cast<std::uint16_t>(whole));
    const std::size_t length = strnlen(check.text.data(), check.text.size());
    QRFCheckTextBytes expected = QRFCheckText();
    const bool matches = length == expected.size() && std::memcmp(bytes, expected.data(), expected.size()) == 0;
    OPENSSL_cleanse(expected.data(), expected.size());
    return matches ? 0 : 1;
}
