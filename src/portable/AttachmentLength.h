#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How long an attached file was. The attachment file keeps no length (its last block is zero-filled), and every
// peer reads the same enciphered bytes with the record's 20-character pass key. So the key itself carries the fill:
// its first 16 characters are random and its last 4 a check over them and the number of zero bytes that filled the
// last block. To the other editions it is an ordinary key of 20 characters from a-z, A-Z and 0-9, and it travels
// wherever the key travels (the record file, exports, the cloud rows, the device databases). A key made elsewhere,
// or before keys carried the fill, tells nothing (one in about 1.8 million would pass the check; the fill is then
// dropped only when those bytes are zero), and the deciphered file keeps its fill as it always did.
namespace AttachmentLength {

constexpr std::size_t kKeyLength = 20;
constexpr std::size_t kCheckLength = 4;

// The zero bytes that fill the last 8-byte block of a plain file of `length` bytes (0 to 7).
unsigned fillOf(std::uint64_t length);

// `randomKey` (20 characters from a-z, A-Z and 0-9) with its last four replaced by the check that tells `fill`;
// none when the key is not such a key, or when its check would also tell another fill (draw another key).
std::optional<std::string> keyTellingFill(std::string_view randomKey, unsigned fill);

// The fill a key made by keyTellingFill tells; none for any other key.
std::optional<unsigned> fillToldBy(std::string_view key);

// How many of `size` deciphered bytes are the attached file: all of them, less the fill the key tells when those
// last bytes are zero.
std::size_t attachedLength(const std::uint8_t* deciphered, std::size_t size, std::string_view key);

// The attached file's length as far as it can be known without deciphering: what deciphering the `fileSize`
// enciphered bytes gives (whole blocks; the one-byte file of an empty attachment gives none), less the fill the key
// tells.
std::uint64_t attachedLengthOfFile(std::uint64_t fileSize, std::string_view key);

} // namespace AttachmentLength
