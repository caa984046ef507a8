#pragma once

// CRC-16 with polynomial 0x1021, most significant bit first, no final XOR (with start value 0 this is the
// CRC-16/XMODEM check value).

#include <cstdint>

extern "C" std::uint16_t Crc16CalcBlock(const void* data, std::uint16_t length, std::uint16_t start);
