#include "cloud/CloudTaskThreads.h"

#include <chrono>

CloudTaskThreads::~CloudTaskThreads()
{
    (void)waitForDone(-1);
}

void CloudTaskThreads::start(std::function<void()> task)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_running;
    m_threads.emplace_back([this, run = std::move(task)]() mutable {
        run();
        run = nullptr;
        {
            const std::lock_guard<std::mutex> done(m_lock);
            --m_running;
        }
        m_idle.notify_all();
    });
}

bool CloudTaskThreads::waitForDone(int limitMs)
{
    std::vector<std::thread> finished;
    {
        std::unique_lock<std::mutex> hold(m_lock);
        const auto idle = [this] { return m_running == 0; };
        if (limitMs < 0)
            m_idle.wait(hold, idle);
        else if (!m_idle.wait_for(hold, std::chrono::milliseconds(limitMs), idle))
            return false;
        finished.swap(m_threads);
    }
    // Every one has left its task; joining orders its last steps before the caller's next.
    for (std::thread& thread : finished)
        thread.join();
    return true;
}
