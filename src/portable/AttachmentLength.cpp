#include "portable/AttachmentLength.h"

#include "portable/Blowfish.h"

#include <openssl/sha.h>

#include <algorithm>
#include <array>

namespace AttachmentLength {

namespace {

constexpr std::string_view kKeyCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLength = kKeyLength - kCheckLength;
constexpr unsigned kFills = kBlowfishBlockSize;
// Bound into every check, so the check of one use never stands for another.
constexpr std::string_view kCheckPurpose = "attachment fill";

bool isKeyCharacter(char c)
{
    return kKeyCharacters.find(c) != std::string_view::npos;
}

bool isKey(std::string_view key)
{
    return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), isKeyCharacter);
}

// The four characters that tell `fill` after the random part: base-62 digits of a digest over both.
std::array<char, kCheckLength> checkOf(std::string_view randomPart, unsigned fill)
{
    std::string input(kCheckPurpose);
    input += randomPart;
    input += static_cast<char>('0' + fill);
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest.data());
    std::uint32_t value = (std::uint32_t(digest[0]) << 24) | (std::uint32_t(digest[1]) << 16)
        | (std::uint32_t(digest[2]) << 8) | std::uint32_t(digest[3]);
    std::array<char, kCheckLength> check{};
    for (char& c : check) {
        c = kKeyCharacters[value % kKeyCharacters.size()];
        value /= std::uint32_t(kKeyCharacters.size());
    }
    return check;
}

bool checkFits(std::string_view key, unsigned fill)
{
    const std::array<char, kCheckLength> check = checkOf(key.substr(0, kRandomLength), fill);
    return std::string_view(check.data(), check.size()) == key.substr(kRandomLength);
}

} // namespace

unsigned fillOf(std::uint64_t length)
{
    return unsigned((kFills - length % kFills) % kFills);
}

std::optional<std::string> keyTellingFill(std::string_view randomKey, unsigned fill)
{
    if (!isKey(randomKey) || fill >= kFills)
        return std::nullopt;
    std::string key(randomKey.substr(0, kRandomLength));
    const std::array<char, kCheckLength> check = checkOf(key, fill);
    key.append(check.data(), check.size());
    // A check that another fill gives as well would leave the reader two answers.
    for (unsigned other = 0; other < kFills; ++other) {
        if (other != fill && checkFits(key, other))
            return std::nullopt;
    }
    return key;
}

std::optional<unsigned> fillToldBy(std::string_view key)
{
    if (!isKey(key))
        return std::nullopt;
    for (unsigned fill = 0; fill < kFills; ++fill) {
        if (checkFits(key, fill))
            return fill;
    }
    return std::nullopt;
}

std::size_t attachedLength(const std::uint8_t* deciphered, std::size_t size, std::string_view key)
{
    const std::optional<unsigned> fill = fillToldBy(key);
    if (!fill || *fill > size)
        return size;
    const bool zeros =
        std::all_of(deciphered + (size - *fill), deciphered + size, [](std::uint8_t b) { return b == 0; });
    return zeros ? size - *fill : size;
}

std::uint64_t attachedLengthOfFile(std::uint64_t fileSize, std::string_view key)
{
    const std::uint64_t whole = fileSize - fileSize % kFills;
    const std::optional<unsigned> fill = fillToldBy(key);
    return fill && *fill <= whole ? whole - *fill : whole;
}

} // namespace AttachmentLength
