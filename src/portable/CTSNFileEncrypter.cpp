#include "portable/CTSNFileEncrypter.h"

CTSNFileEncrypter::CTSNFileEncrypter(std::string_view key)
{
    Blowfish_Init(&m_key, reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
}

CTSNFileEncrypter::~CTSNFileEncrypter()
{
    Blowfish_Clear(&m_key);
}

std::vector<std::size_t> CTSNFileEncrypter::PieceLengths(std::size_t length)
{
    std::vector<std::size_t> pieces;
    pieces.reserve(length / kBlowfishPieceSize + 1);
    for (; length > kBlowfishPieceSize; length -= kBlowfishPieceSize)
        pieces.push_back(kBlowfishPieceSize);
    if (length > 0)
        pieces.push_back(length);
    return pieces;
}

void CTSNFileEncrypter::CipherWholeBlocks(std::uint8_t* bytes, std::size_t length, bool encipher) const
{
    // The block routine takes a 16-bit length; every block is enciphered alone, so pieces give the same bytes as
    // one pass over the whole.
    for (const std::size_t piece : PieceLengths(length)) {
        Blowfish(&m_key, bytes, static_cast<std::uint16_t>(piece), encipher ? 1 : 0);
        bytes += piece;
    }
}

std::vector<std::uint8_t>& CTSNFileEncrypter::EncryptData(std::vector<std::uint8_t>& buffer) const
{
    const std::size_t remainder = buffer.size() % kBlowfishBlockSize;
    if (remainder != 0)
        buffer.resize(buffer.size() + (kBlowfishBlockSize - remainder), 0);
    CipherWholeBlocks(buffer.data(), buffer.size(), true);
    return buffer;
}

std::vector<std::uint8_t>& CTSNFileEncrypter::DecryptData(std::vector<std::uint8_t>& buffer) const
{
    buffer.resize(buffer.size() - buffer.size() % kBlowfishBlockSize);
    CipherWholeBlocks(buffer.data(), buffer.size(), false);
    return buffer;
}
