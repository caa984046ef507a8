#include "CloudFixture.h"

#include "cloud/CloudJson.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class CloudConcurrencyTest : public CloudFixture { };

// Synchronous requests from eight threads, queued operations (one of whose done selectors itself sends a synchronous
// request from the queue's worker) and a synchronous request from the GUI thread, all at once: every one is answered,
// within a bound, and nothing waits for anything that waits for it.
TEST_F(CloudConcurrencyTest, EightThreadsTheQueueAndTheGuiThreadAllGetTheirAnswers)
{
    constexpr int kThreads = 8;
    constexpr int kRequestsPerThread = 4;
    constexpr int kQueued = 12;
    settings.queuedTimeoutMs = settings.synchronousPostTimeoutMs = settings.synchronousGetTimeoutMs = 10000;
    applySettings();
    server->setReply({200, R"({"auth":1})"});
    QElapsedTimer waited;
    waited.start();

    queue = std::make_unique<CloudOperationQueue>();
    std::atomic<int> queuedDone{0};
    std::atomic<int> nestedAnswered{0};
    for (int i = 0; i < kQueued; ++i) {
        auto op = operation(QStringLiteral("saveSyncDiff.php?n=%1").arg(i));
        op->setDoneSelector([&queuedDone, &nestedAnswered, i, this](TSNServerCommunicator&) {
            if (i == 0) {
                auto nested = operation(QStringLiteral("login.php?nested=1"));
                if (nested->sendSynchronousRequest())
                    ++nestedAnswered;
            }
            ++queuedDone;
        });
        queue->addOperation(op);
    }

    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&answered, t, this] {
            for (int i = 0; i < kRequestsPerThread; ++i) {
                auto op = operation(QStringLiteral("checkUser.php?t=%1&i=%2").arg(t).arg(i),
                    i % 2 == 0 ? TSNServerCommunicator::kRequestPost : TSNServerCommunicator::kRequestGet);
                op->setAttributes({{QStringLiteral("thread"), t}});
                if (op->sendSynchronousRequest() && CloudJson::authCode(op->result()) == 1)
                    ++answered;
            }
        });
    }
    auto onGui = operation(QStringLiteral("login.php?gui=1"));
    EXPECT_TRUE(onGui->sendSynchronousRequest().has_value());

    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished(20000));
    EXPECT_EQ(answered.load(), kThreads * kRequestsPerThread);
    EXPECT_EQ(queuedDone.load(), kQueued);
    EXPECT_EQ(nestedAnswered.load(), 1);
    EXPECT_EQ(server->requests(), kThreads * kRequestsPerThread + kQueued + 2);
    EXPECT_LT(waited.elapsed(), 30000);
}

} // namespace
