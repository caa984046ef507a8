#pragma once

// Work over many records shared out among a few threads: reading a large database and building many record
// dictionaries at once. Each share stands alone, so the threads need no lock; the calling thread takes the first
// share and waits for the others.

#include <cstddef>
#include <functional>

namespace SharedOutWork {

// How many threads (the calling one included) `count` items are worth: one below a few thousand, else up to the
// processors available, at most eight.
std::size_t workersFor(std::size_t count);

// Calls work(worker, begin, end) for `workers` consecutive shares of [0, count); worker 0 is the calling thread. A
// share for which no thread can be had runs on the calling thread.
void run(std::size_t count, std::size_t workers,
    const std::function<void(std::size_t worker, std::size_t begin, std::size_t end)>& work);

} // namespace SharedOutWork
