#pragma once

#include <QString>

// Two fixed texts of the master password's keeping. Each is an installation setting whose default is the constant
// below: what one installation stored with a text is read back only with that same text. Settable, read and set
// under a lock, never shown or logged.
//
// - The keychain key text: 39 characters appended to the reversed user name to make the key under which the
//   keychain copy of the master password is enciphered.
// - The hint answer text: the answer under which a hint without a question (question number 9999) is enciphered
//   and read again; only its first 16 UTF-8 bytes act as the key. Such hints are therefore not protected: anyone
//   with this text (the default is in this source) can read them. The stored format is kept as it is, so hints
//   stored this way still read.
namespace PasswordTexts {

inline constexpr int kKeychainKeyTextLength = 39;
inline constexpr char kDefaultKeychainKeyText[] = "TessarinDadi keychain copy of passwords";
static_assert(sizeof(kDefaultKeychainKeyText) == kKeychainKeyTextLength + 1);

inline constexpr char kDefaultHintAnswerText[] = "TessarinDadiHint";

// The text in effect. Safe from any thread.
QString keychainKeyText();
QString hintAnswerText();

// Install a text; a null text restores the default. False, changing nothing, for a keychain key text that is not
// exactly 39 characters, or an empty hint answer text.
bool setKeychainKeyText(const QString& text);
bool setHintAnswerText(const QString& text);

} // namespace PasswordTexts
