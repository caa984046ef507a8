#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads for the cloud client's own short tasks (the sign-in before an upload, the build of an upload), each on a
// thread of its own, and the wait for all of them. Built on the standard library's threads, so that a wait that
// returns true is seen by the thread checkers as ordering everything the tasks did before what follows it.
class CloudTaskThreads {
public:
    CloudTaskThreads() = default;
    // Waits for every task.
    ~CloudTaskThreads();
    CloudTaskThreads(const CloudTaskThreads&) = delete;
    CloudTaskThreads& operator=(const CloudTaskThreads&) = delete;

    // Runs the task on a new thread. Any thread, a task's own included.
    void start(std::function<void()> task);
    // Waits until no task runs (a negative limit: without one); false when the limit passed first. Never from a task.
    bool waitForDone(int limitMs);

private:
    std::mutex m_lock;
    std::condition_variable m_idle;
    int m_running = 0;
    std::vector<std::thread> m_threads;
};
