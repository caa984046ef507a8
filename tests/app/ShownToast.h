#pragma once

#include "widgets/STToast.h"

#include <QApplication>
#include <QLabel>
#include <QString>

// The shared toast as the application's tests read it. It takes its text on the main thread's next turn, so a toast
// an earlier test asked for is let in before the text is cleared, and the turn is given before it is read.
namespace showntoast {

inline void clear()
{
    QApplication::processEvents();
    if (QLabel* text = STToast::sharedObject().textField())
        text->clear();
}

inline QString text()
{
    QApplication::processEvents();
    const QLabel* label = STToast::sharedObject().textField();
    return label != nullptr ? label->text() : QString();
}

inline void dismiss()
{
    STToast::sharedObject().dismiss();
}

} // namespace showntoast
