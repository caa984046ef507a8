// The low-level Blowfish calls are deprecated in OpenSSL 3 but are the only way to run the cipher on our own block
// layout and to keep the key schedule as plain data.
#define OPENSSL_API_COMPAT 0x10100000L

#include "portable/Blowfish.h"

#include <openssl/blowfish.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(sizeof(BF_LONG) == sizeof(std::uint32_t));
static_assert(sizeof(BF_KEY) == sizeof(BLOWFISH_CTX::schedule));
static_assert(alignof(BF_KEY) <= alignof(BLOWFISH_CTX));
static_assert(std::is_trivially_copyable_v<BLOWFISH_CTX>);

namespace {

BF_KEY* keyOf(BLOWFISH_CTX* ctx)
{
    return reinterpret_cast<BF_KEY*>(ctx->schedule);
}

const BF_KEY* keyOf(const BLOWFISH_CTX* ctx)
{
    return reinterpret_cast<const BF_KEY*>(ctx->schedule);
}

std::uint32_t loadBigEndian(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
        | std::uint32_t(bytes[3]);
}

void storeBigEndian(std::uint32_t value, std::uint8_t* bytes)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

// Runs every whole block of `source` through the cipher into `destination`. Each block is read completely before
// it is written, so the two may be the same buffer. An unkeyed schedule copies the blocks unchanged.
void cipherBlocks(
    const BLOWFISH_CTX* ctx, const std::uint8_t* source, std::uint8_t* destination, std::size_t length, bool encipher)
{
    if (!ctx || !source || !destination)
        return;
    const std::size_t whole = length - length % kBlowfishBlockSize;
    if (!ctx->keyed) {
        if (source != destination)
            std::memmove(destination, source, whole);
        return;
    }
    for (std::size_t offset = 0; offset < whole; offset += kBlowfishBlockSize) {
        BF_LONG halves[2] = {loadBigEndian(source + offset), loadBigEndian(source + offset + 4)};
        if (encipher)
            BF_encrypt(halves, keyOf(ctx));
        else
            BF_decrypt(halves, keyOf(ctx));
        storeBigEndian(halves[0], destination + offset);
        storeBigEndian(halves[1], destination + offset + 4);
    }
}

} // namespace

void Blowfish_Init(BLOWFISH_CTX* ctx, const std::uint8_t* key, std::size_t length)
{
    if (!ctx)
        return;
    Blowfish_Clear(ctx);
    if (!key || length == 0)
        return;
    BF_set_key(keyOf(ctx), static_cast<int>(std::min(length, kBlowfishMaxKeyLength)), key);
    ctx->keyed = true;
}

void Blowfish_Clear(BLOWFISH_CTX* ctx)
{
    if (ctx)
        OPENSSL_cleanse(ctx, sizeof(*ctx));
}

void Blowfish(const BLOWFISH_CTX* ctx, std::uint8_t* buffer, std::uint16_t length, std::uint8_t direction)
{
    cipherBlocks(ctx, buffer, buffer, length, direction != 0);
}

void BlowfishEncryptToBuffer(
    const BLOWFISH_CTX* ctx, const std::uint8_t* source, std::uint8_t* destination, std::uint16_t length)
{
    cipherBlocks(ctx, source, destination, length, true);
}

void BlowfishDecryptToBuffer(
    const BLOWFISH_CTX* ctx, const std::uint8_t* source, std::uint8_t* destination, std::uint16_t length)
{
    cipherBlocks(ctx, source, destination, length, false);
}

std::uint16_t Blowfish_v1(const BLOWFISH_CTX* ctx, std::uint8_t* buffer, std::uint16_t length, std::uint8_t direction)
{
    if (!buffer)
        return 0;
    if ((reinterpret_cast<std::uintptr_t>(buffer) & 1) != 0 && length > 0) {
        ++buffer;
        --length;
    }
    Blowfish(ctx, buffer, length, direction);
    return static_cast<std::uint16_t>(length % kBlowfishBlockSize);
}

bool Blowfish_DecryptStringTable24(
    const BLOWFISH_CTX* ctx, std::uint8_t* table, std::size_t length, std::size_t stringCount)
{
    if (!ctx || !table)
        return stringCount == 0;
    std::size_t ended = 0;
    std::size_t offset = 0;
    while (ended < stringCount && offset < length) {
        const std::size_t piece = std::min(kBlowfishBlockSize, length - offset);
        std::uint8_t* block = table + offset;
        if (piece == kBlowfishBlockSize && ctx->keyed) {
            BF_LONG halves[2];
            std::memcpy(halves, block, sizeof(halves));
            BF_decrypt(halves, keyOf(ctx));
            std::memcpy(block, halves, sizeof(halves));
        }
        ended += static_cast<std::size_t>(std::count(block, block + piece, std::uint8_t(0)));
        offset += piece;
    }
    return ended >= stringCount;
}
