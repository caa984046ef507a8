#pragma once

#include <QMutex>
#include <QObject>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>

// A thread with an event loop that runs the tasks handed to it, one after another. A task passes through a locked
// list and the thread is only woken by a queued call that carries nothing, so every hand-over goes through the lock,
// where a thread checker sees it. `context()` lives on the thread: objects made there (network managers) take it
// as their parent.
class CloudWorkerThread {
public:
    explicit CloudWorkerThread(const QString& name);
    // Stops the thread; tasks not yet run are dropped.
    ~CloudWorkerThread();
    CloudWorkerThread(const CloudWorkerThread&) = delete;
    CloudWorkerThread& operator=(const CloudWorkerThread&) = delete;

    void post(std::function<void()> task);
    // Runs the task on the thread and waits for it; never from the thread itself.
    void postAndWait(std::function<void()> task);
    QObject* context() const;

private:
    class Waker;

    void runTasks();

    QThread m_thread;
    std::unique_ptr<Waker> m_waker; // lives on m_thread
    QMutex m_lock;
    std::deque<std::function<void()>> m_tasks;
};

// The object on the worker thread whose slot runs the tasks.
class CloudWorkerThread::Waker : public QObject {
    Q_OBJECT

public:
    explicit Waker(CloudWorkerThread& owner)
        : m_owner(owner)
    {
    }

public Q_SLOTS:
    void runTasks() { m_owner.runTasks(); }

private:
    CloudWorkerThread& m_owner;
};
