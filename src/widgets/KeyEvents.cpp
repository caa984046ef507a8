#include "widgets/KeyEvents.h"

#include <QKeyEvent>

namespace KeyEvents {

namespace {

// The one character of the event: the key's own for the four keys above (their text, if any, is a single control
// character), otherwise the text the key typed. None when the event typed more or less than one character.
std::optional<char16_t> characterOf(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.size() <= 1) {
        switch (event.key()) {
        case Qt::Key_Enter:
            return kEnterCharacter;
        case Qt::Key_Return:
            return kReturnCharacter;
        case Qt::Key_Backspace:
            return kDeleteCharacter;
        case Qt::Key_Delete:
            return kForwardDeleteCharacter;
        default:
            break;
        }
    }
    if (text.size() != 1)
        return std::nullopt;
    return text.at(0).unicode();
}

} // namespace

bool isKeyEvent(const QEvent* event, char16_t character)
{
    if (!event || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    return characterOf(*static_cast<const QKeyEvent*>(event)) == character;
}

bool isDeleteKeyEvent(const QEvent* event)
{
    return isKeyEvent(event, kDeleteCharacter) || isKeyEvent(event, kForwardDeleteCharacter);
}

bool isReturnOrEnterKeyEvent(const QEvent* event)
{
    return isKeyEvent(event, kEnterCharacter) || isKeyEvent(event, kReturnCharacter);
}

} // namespace KeyEvents
