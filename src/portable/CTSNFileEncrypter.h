#pragma once

#include "portable/Blowfish.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The cipher of attachment files: Blowfish in ECB mode on 8-byte blocks (the block convention of Blowfish.h), keyed
// with the pass key's bytes as they are, with no header, length field or check value. The enciphered file is the
// plain file's length raised to the next multiple of 8, its last block zero-filled before it was enciphered, so a
// deciphered copy keeps that fill (the pass key may tell it: AttachmentLength). The same bytes travel to the cloud
// service and the exchange formats.
//
// One object lives for one operation; its key schedule is wiped when it ends.
class CTSNFileEncrypter {
public:
    explicit CTSNFileEncrypter(std::string_view key);
    ~CTSNFileEncrypter();
    CTSNFileEncrypter(const CTSNFileEncrypter&) = delete;
    CTSNFileEncrypter& operator=(const CTSNFileEncrypter&) = delete;

    // Enciphers the buffer in place; a final partial block is zero-filled to 8 bytes first, so the buffer grows by
    // at most 7 bytes. Answers the buffer.
    std::vector<std::uint8_t>& EncryptData(std::vector<std::uint8_t>& buffer) const;
    // Deciphers the whole blocks of the buffer in place. A trailing partial block cannot have come from
    // EncryptData (the one-byte placeholder of an empty attachment is one), so it is dropped rather than handed
    // back as it was. Answers the buffer.
    std::vector<std::uint8_t>& DecryptData(std::vector<std::uint8_t>& buffer) const;

    // Enciphers (or deciphers) the whole blocks of `length` bytes in place, one call of the block routine per piece
    // (PieceLengths); a trailing partial block is not touched. For owners of other growable buffers.
    void CipherWholeBlocks(std::uint8_t* bytes, std::size_t length, bool encipher) const;

    // The pieces, in order, that `length` bytes are ciphered in: kBlowfishPieceSize each, then what is left.
    static std::vector<std::size_t> PieceLengths(std::size_t length);

private:
    BLOWFISH_CTX m_key{};
};
