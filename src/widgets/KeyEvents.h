#pragma once

// Key tests on keyboard events in the characters of the original design: a key press or release whose characters,
// without modifier keys, are exactly one given character. The keys without text are given the characters they had
// there.

#include <optional>

class QEvent;

namespace KeyEvents {

inline constexpr char16_t kEnterCharacter = 0x03;
inline constexpr char16_t kReturnCharacter = 0x0D;
inline constexpr char16_t kDeleteCharacter = 0x7F; // the Backspace key
inline constexpr char16_t kForwardDeleteCharacter = 0xF728; // the Delete key

bool isKeyEvent(const QEvent* event, char16_t character);
bool isDeleteKeyEvent(const QEvent* event);
bool isReturnOrEnterKeyEvent(const QEvent* event);

} // namespace KeyEvents
