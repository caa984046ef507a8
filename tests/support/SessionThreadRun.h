#pragma once

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Runs a sync session on a thread of its own while the main thread's event loop serves what the session hands to
// it; fails the test when the session does not end.
inline void runSessionThreadToItsEnd(std::function<void()> session, const std::string& what = "the session")
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(session)));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    EXPECT_TRUE(thread->wait(5'000)) << what << " did not end";
}
