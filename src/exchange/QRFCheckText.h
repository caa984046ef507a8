#pragma once

// The check text of qRF and sQRF files: 40 ASCII characters, enciphered under a file's password to give the check
// value of its password line. A file written with one text opens only with that text, so it is an installation
// setting whose default is the constant below. Never shown or logged.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kQRFCheckTextSize = 40;

inline constexpr char kTessarinqRFCrib[kQRFCheckTextSize + 1] = "TessarinDadi exchange file check text 40";
static_assert(sizeof(kTessarinqRFCrib) == kQRFCheckTextSize + 1);

using QRFCheckTextBytes = std::array<std::uint8_t, kQRFCheckTextSize>;

// The check text in effect: the installation's setting, else kTessarinqRFCrib. Safe from any thread.
QRFCheckTextBytes QRFCheckText();

// Installs the check text: exactly 40 printable ASCII characters. Null restores the default. False, changing
// nothing, for any other text.
bool SetQRFCheckText(const char* text);
