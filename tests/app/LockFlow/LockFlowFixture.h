#pragma once

#include "AppTestEnvironment.h"
#include "LockFlow/FakeLockFlowHost.h"

#include "app/LockFlow.h"

#include <memory>
#include <utility>

// The test environment and a LockFlow on a FakeLockFlowHost; no controller.
class LockFlowFixture : public AppTestEnvironment {
protected:
    void TearDown() override
    {
        stopAnswering();
        EXPECT_TRUE(cloudManager->waitUntilAllOperationsAreFinished(8000));
        endFlow();
        AppTestEnvironment::TearDown();
    }

    // The store and facade a first start of the application makes, after the flow of the earlier start has gone.
    void useInstalledData()
    {
        endFlow();
        AppTestEnvironment::useInstalledData();
    }

    // A new flow (of the kind the test asks for) on a new fake host; the earlier ones go.
    template <class Flow = LockFlow, class... Args> Flow& makeFlow(Args&&... args)
    {
        endFlow();
        host = std::make_unique<FakeLockFlowHost>(*debugLog, eventLog.get());
        auto made = std::make_unique<Flow>(*host, std::forward<Args>(args)...);
        Flow& result = *made;
        m_flow = std::move(made);
        host->attach(result);
        return result;
    }

    // The cloud account goes before the flow whose session it reads, and the flow before its host.
    void endFlow()
    {
        if (host)
            host->detach();
        m_flow.reset();
        host.reset();
    }

    LockFlow& flow() { return *m_flow; }

    // The host's recorded calls.
    QStringList& steps() { return host->steps; }
    qsizetype indexOfStep(const QString& step) const { return host->indexOfStep(step); }
    qsizetype countOfStep(const QString& step) const { return host->countOfStep(step); }
    // Both calls were recorded, the first one earlier.
    bool recordedInOrder(const QString& first, const QString& second) const
    {
        const qsizetype earlier = indexOfStep(first);
        return earlier >= 0 && earlier < indexOfStep(second);
    }
    int quits() const { return int(host->countOfStep(QStringLiteral("terminate"))); }

    std::unique_ptr<FakeLockFlowHost> host;

private:
    std::unique_ptr<LockFlow> m_flow;
};
