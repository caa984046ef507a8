#include "widgets/WindowPlacement.h"

#include "widgets/ModalSession.h"
#include "widgets/SplitViewLayout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace {

bool placementCandidate(const QWidget* candidate, const QWidget& window)
{
    return candidate != nullptr && candidate != &window && candidate->isVisible() && !candidate->isMinimized();
}

// The frame a window will get: its owner's decoration, when the window's own is not known before it is shown.
QMargins placementFrameMargins(const QWidget& window, const QWidget* owner)
{
    if (window.isVisible())
        return {window.geometry().left() - window.frameGeometry().left(),
            window.geometry().top() - window.frameGeometry().top(),
            window.frameGeometry().right() - window.geometry().right(),
            window.frameGeometry().bottom() - window.geometry().bottom()};
    if (owner != nullptr)
        return placementFrameMargins(*owner, nullptr);
    return {};
}

} // namespace

namespace WindowPlacement {

QWidget* owningWindow(const QWidget& window)
{
    if (window.parentWidget() != nullptr) {
        QWidget* parentWindow = window.parentWidget()->window();
        if (placementCandidate(parentWindow, window))
            return parentWindow;
    }
    QWidget* session = ModalSession::innermostWindow();
    if (session != nullptr && placementCandidate(session->window(), window))
        return session->window();
    QWidget* active = QApplication::activeWindow();
    if (placementCandidate(active, window))
        return active;
    return nullptr;
}

void centreOverOwner(QWidget& window)
{
    if (!window.isWindow())
        return;
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    QWidget* owner = owningWindow(window);
    // A window of its own (the set-up window, the lock panel) keeps the place it first had, or was moved to, from
    // one showing to the next, whatever size its page needs.
    const char* const placedProperty = "windowPlacementPlaced";
    if (owner == nullptr && window.property(placedProperty).toBool())
        return;
    window.setProperty(placedProperty, true);
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = owner != nullptr ? owner->frameGeometry() : screen->availableGeometry();
    QRect frame = QRect(QPoint(0, 0), window.size()).marginsAdded(placementFrameMargins(window, owner));
    frame.moveCenter(area.center());
    // A window larger than its owner still opens whole on the owner's screen, its title bar first.
    const QRect free = screen->availableGeometry();
    frame.moveLeft(qMax(free.left(), qMin(frame.left(), free.right() + 1 - frame.width())));
    frame.moveTop(qMax(free.top(), qMin(frame.top(), free.bottom() + 1 - frame.height())));
    // A window's position is that of its frame.
    window.move(frame.topLeft());
}

QString frameText(const QWidget& window)
{
    return SplitViewLayout::textFromRect(QRectF(window.geometry()));
}

bool restoreFrame(QWidget& window, const QString& text)
{
    const std::optional<QRectF> stored = SplitViewLayout::rectFromText(text);
    if (!stored || stored->isEmpty())
        return false;
    const QRect frame = stored->toRect();
    // Its title bar is reachable: the middle of its top edge lies on a screen.
    if (QGuiApplication::screenAt(QPoint(frame.center().x(), frame.top())) == nullptr)
        return false;
    window.setGeometry(frame);
    return true;
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect client = window.geometry();
    client.moveCenter(screen->availableGeometry().center());
    window.setGeometry(client);
}

} // namespace WindowPlacement
