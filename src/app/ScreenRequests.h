#pragma once

#include <QString>

class QThreadPool;

// What a cloud screen says when it cannot reach the service: its offline text, or, when no service is configured,
// that.
QString cloudUnavailableText(const QString& offlineText);

// Tests of the cloud screens: waits until the screen's workers are done and what they handed to the main thread has
// run (a finished request may start another); false when the limit passed first. Main thread.
bool waitForScreenRequests(QThreadPool& requests, int limitMs);
