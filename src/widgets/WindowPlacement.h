#pragma once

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

} // namespace WindowPlacement
