#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs a sync server's session on a thread of its own while the main thread serves the controller, then lets the
// reports handed to the main thread and the panel's session end.
inline void runOnSessionThread(std::function<void()> session)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(session)));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    EXPECT_TRUE(thread->wait(5'000)) << "the session did not end";
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
