#pragma once

// Blowfish over byte buffers, in the one convention every enciphered byte of the program follows: ECB on whole
// 8-byte blocks, bytes 0-3 of a block the left half and bytes 4-7 the right half, each most significant byte first
// whatever the host. A trailing remainder of fewer than 8 bytes is never touched. The key is the password's bytes
// as they are; a zero-length key means no encipherment at all.

#include <cstddef>
#include <cstdint>

// Largest piece, a whole number of blocks, that one call of the 16-bit-length routines covers. Longer data is
// enciphered piece by piece.
inline constexpr std::uint16_t kBlowfishPieceSize = 65528;

inline constexpr std::size_t kBlowfishBlockSize = 8;

// Longest key the key schedule uses; later bytes make no difference.
inline constexpr std::size_t kBlowfishMaxKeyLength = 72;

// The key schedule (18 P entries and four S-boxes of 256 entries). Plain data: owners copy it whole.
struct BLOWFISH_CTX {
    // Laid out as the cipher library's own schedule, so it is used in place without copying.
    std::uint32_t schedule[18 + 4 * 256];
    // False after keying with zero bytes: such a schedule leaves data as it is.
    bool keyed;
};

// Keys the schedule with `length` bytes of `key` (bytes past kBlowfishMaxKeyLength do not count). A zero length
// or no key leaves it unkeyed.
void Blowfish_Init(BLOWFISH_CTX* ctx, const std::uint8_t* key, std::size_t length);

// Overwrites the schedule with zeros so no key material outlives its use; it is then unkeyed.
void Blowfish_Clear(BLOWFISH_CTX* ctx);

// Enciphers (direction non-zero) or deciphers (zero) the whole blocks of the buffer in place.
void Blowfish(const BLOWFISH_CTX* ctx, std::uint8_t* buffer, std::uint16_t length, std::uint8_t direction);

// Enciphers / deciphers the whole blocks of `source` into `destination`, which may be the same buffer; nothing is
// written for the remainder. An unkeyed schedule copies the blocks unchanged.
void BlowfishEncryptToBuffer(
    const BLOWFISH_CTX* ctx, const std::uint8_t* source, std::uint8_t* destination, std::uint16_t length);
void BlowfishDecryptToBuffer(
    const BLOWFISH_CTX* ctx, const std::uint8_t* source, std::uint8_t* destination, std::uint16_t length);

// Like Blowfish, except that a buffer at an odd address starts one byte later and is one byte shorter. Returns the
// number of bytes left over after the last whole block.
std::uint16_t Blowfish_v1(const BLOWFISH_CTX* ctx, std::uint8_t* buffer, std::uint16_t length, std::uint8_t direction);

// Deciphers, block by block in place, a table of zero-terminated strings whose block halves were stored in host
// order, until `stringCount` strings have ended. Never reads or writes past `length` bytes; a trailing part of fewer
// than 8 bytes was never enciphered and is only read. Returns false when the table ends before that many strings do.
bool Blowfish_DecryptStringTable24(
    const BLOWFISH_CTX* ctx, std::uint8_t* table, std::size_t length, std::size_t stringCount);
