#pragma once

class QWidget;

// Modal sessions over Qt windows, kept on a stack as the application's modal run loops were: each run() shows one
// window modally and answers when that session ends. stopModal(), abortModal() and stopModalWithCode() end the
// innermost session only; an outer one runs on. Sessions tell the scheduler when they begin and end, so calls of
// its default mode wait for the end of the last one. Main thread only.
namespace ModalSession {

inline constexpr int kModalResponseStop = -1000;
inline constexpr int kModalResponseAbort = -1001;

// Shows the window modally (application-modal unless it asked to be window-modal), centred over the window it belongs
// to (WindowPlacement) with Tab walking it in reading order (ReadingOrder), and runs until this session ends; answers
// the code it ended with. Closing the window ends it with the abort response; a dialog's accept() with the stop
// response and its reject() with the abort response. The window is hidden afterwards, not destroyed.
int run(QWidget& window);

void stopModal();
void abortModal();
void stopModalWithCode(int code);

// How many sessions run now.
int depth();

// The window of the innermost session; nullptr when none runs.
QWidget* innermostWindow();
// Whether the innermost session has been ended and only waits for its loop to return.
bool innermostHasEnded();

} // namespace ModalSession
