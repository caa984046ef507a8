#pragma once

#include <QDateTime>
#include <QThread>

// Waits (at most a second) until the wall clock has entered a new whole second. For tests of code that stamps what it
// writes with the current whole second, where a change made earlier in that same second would count as newer.
inline void waitForTheNextWholeSecond()
{
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == started)
        QThread::msleep(20);
}
