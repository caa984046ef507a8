#include "portable/CTSNFileEncrypter.h"

#include <algorithm>

CTSNFileEncrypter::CTSNFileEncrypter(std::string_view key)
{
    Blowfish_Init(&m_key, reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
}

CTSNFileEncrypter::~CTSNFileEncrypter()
{
    Blowfish_Clear(&m_key);
}

void CTSNFileEncrypter::cipherWholeBlocks(std::uint8_t* bytes, std::size_t length, bool encipher) const
{
    // The block routine takes a 16-bit length; every block is enciphered alone, so pieces give the same bytes as
    // one pass over the whole.
    while (length > 0) {
        const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(length, kBlowfishPieceSize));
        Blowfish(&m_key, bytes, piece, encipher ? 1 : 0);
        bytes += piece;
        length -= piece;
    }
}

std::vector<std::uint8_t>& CTSNFileEncrypter::EncryptData(std::vector<std::uint8_t>& buffer) const
{
    const std::size_t remainder = buffer.size() % kBlowfishBlockSize;
    if (remainder != 0)
        buffer.resize(buffer.size() + (kBlowfishBlockSize - remainder), 0);
    cipherWholeBlocks(buffer.data(), buffer.size(), true);
    return buffer;
}

std::vector<std::uint8_t>& CTSNFileEncrypter::DecryptData(std::vector<std::uint8_t>& buffer) const
{
    buffer.resize(buffer.size() - buffer.size() % kBlowfishBlockSize);
    cipherWholeBlocks(buffer.data(), buffer.size(), false);
    return buffer;
}
