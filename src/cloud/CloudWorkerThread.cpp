#include "cloud/CloudWorkerThread.h"

#include <semaphore>

CloudWorkerThread::CloudWorkerThread(const QString& name)
    : m_waker(std::make_unique<Waker>(*this))
{
    m_thread.setObjectName(name);
    m_waker->moveToThread(&m_thread);
    m_thread.start();
}

CloudWorkerThread::~CloudWorkerThread()
{
    m_thread.quit();
    m_thread.wait();
    // What the thread's tasks left is seen through the lock (the wait itself is invisible to thread checkers).
    QMutexLocker locker(&m_lock);
}

void CloudWorkerThread::post(std::function<void()> task)
{
    {
        QMutexLocker locker(&m_lock);
        m_tasks.push_back(std::move(task));
    }
    QMetaObject::invokeMethod(m_waker.get(), "runTasks", Qt::QueuedConnection);
}

void CloudWorkerThread::postAndWait(std::function<void()> task)
{
    auto done = std::make_shared<std::binary_semaphore>(0);
    post([task = std::move(task), done] {
        task();
        done->release();
    });
    done->acquire();
}

QObject* CloudWorkerThread::context() const
{
    return m_waker.get();
}

void CloudWorkerThread::runTasks()
{
    for (;;) {
        std::function<void()> task;
        {
            QMutexLocker locker(&m_lock);
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}
