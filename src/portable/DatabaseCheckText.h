#pragma once

// The check text of record database files (and of the mobile databases that share their password check): 39
// characters and a terminating zero, enciphered with a password's key to give a file's check value. Every file
// written with one text opens only with that text, so it is an installation setting whose default is the constant
// below. Never shown or logged.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kDatabaseCheckTextSize = 40; // the whole check value, terminating zero included

inline constexpr char kDatabaseCheckText[kDatabaseCheckTextSize] = "TessarinDadi record database check text";
static_assert(sizeof(kDatabaseCheckText) == kDatabaseCheckTextSize);

using DatabaseCheckTextBytes = std::array<std::uint8_t, kDatabaseCheckTextSize>;

// The check text in effect: the installation's setting, else kDatabaseCheckText. Safe from any thread.
DatabaseCheckTextBytes DatabaseCheckText();

// Installs the check text: 1 to 39 bytes, zero-filled to 40. Null restores the default. False, changing nothing,
// for an empty or a longer text.
bool SetDatabaseCheckText(const char* text);
