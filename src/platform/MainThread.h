#pragma once

#include <functional>

// Handing work to the main thread (the thread of the application object).

// Queues the work to run on the main thread soon, also when called there; answers at once.
void onMain(std::function<void()> work);

// Runs the work on the main thread and answers once it has run: directly when called there, otherwise through the
// main thread's event loop (the caller blocks meanwhile, so the main thread must not wait for the caller). Without
// an application object it runs on the calling thread.
void onMainAndWait(const std::function<void()>& work);

bool isMainThread();
