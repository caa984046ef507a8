#pragma once

#include <QString>

class QWidget;

// Where a window opens: centred over the window it belongs to, as a person expects a dialog, sheet or alert to
// appear, never in a corner of the screen or at its centre while the application's window is elsewhere.
namespace WindowPlacement {

// The visible window a window belongs to: its parent's window, else the window of the innermost running modal
// session, else the application's active window; nullptr when none is shown (the window then opens centred on the
// screen).
QWidget* owningWindow(const QWidget& window);

// Sizes a window that was never sized to its contents and moves it so that its frame is centred over its owning
// window, kept inside that screen's free area. A window without one opens centred on the screen the first time and
// keeps its place afterwards.
void centreOverOwner(QWidget& window);

// An application window is placed by its client area (the window manager's decoration left out): a window placed by
// its frame is put back by some window managers, once hidden and shown again (the lock does that), lower by the
// decoration's height.
//
// The window's place and size as text, "{{x, y}, {width, height}}" (its client area), to keep for the next run.
QString frameText(const QWidget& window);
// Puts the window at the place and size of such a text when the top of that place is on a screen now; answers
// whether it did (a text of anything else, or a place no screen shows any more, changes nothing).
bool restoreFrame(QWidget& window, const QString& text);
// Centres the window on its screen's free area.
void centreOnScreen(QWidget& window);

} // namespace WindowPlacement
