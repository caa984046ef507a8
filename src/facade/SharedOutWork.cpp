#include "facade/SharedOutWork.h"

#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace SharedOutWork {

namespace {

// Below this many items a thread costs more than it saves.
constexpr std::size_t kItemsForThreads = 2000;
constexpr std::size_t kMaxWorkers = 8;

} // namespace

std::size_t workersFor(std::size_t count)
{
    if (count < kItemsForThreads)
        return 1;
    return std::clamp<std::size_t>(std::size_t(std::max(QThread::idealThreadCount(), 1)), 1, kMaxWorkers);
}

void run(std::size_t count, std::size_t workers,
    const std::function<void(std::size_t worker, std::size_t begin, std::size_t end)>& work)
{
    workers = std::max<std::size_t>(workers, 1);
    const std::size_t share = (count + workers - 1) / workers;
    std::vector<std::thread> threads;
    std::size_t worker = 1;
    for (std::size_t begin = share; begin < count; begin += share, ++worker) {
        const std::size_t end = std::min(begin + share, count);
        try {
            threads.emplace_back(work, worker, begin, end);
        } catch (const std::system_error&) {
            work(worker, begin, end);
        }
    }
    work(0, 0, std::min(share, count));
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace SharedOutWork
