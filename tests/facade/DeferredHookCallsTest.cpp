#include "facade/DeferredHookCalls.h"
#include "facade/CloudHooks.h"
#include "facade/ShellHooks.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace {

using DeferredHookCalls::HeldFacadeLock;
using DeferredHookCalls::runOutsideFacadeLock;

TEST(DeferredHookCallsTest, CallsWaitForTheOutermostLockAndRunInOrder)
{
    QStringList ran;
    runOutsideFacadeLock([&] { ran.append("unlocked"); });
    EXPECT_EQ(ran, QStringList{"unlocked"}) << "with no lock held a call runs at once";

    {
        const HeldFacadeLock outer;
        runOutsideFacadeLock([&] { ran.append("first"); });
        {
            const HeldFacadeLock inner;
            EXPECT_TRUE(DeferredHookCalls::facadeLockHeldByThisThread());
            runOutsideFacadeLock([&] { ran.append("second"); });
        }
        EXPECT_EQ(ran.size(), 1) << "an inner release runs nothing";
        runOutsideFacadeLock([&] { ran.append("third"); });
    }
    EXPECT_FALSE(DeferredHookCalls::facadeLockHeldByThisThread());
    EXPECT_EQ(ran, (QStringList{"unlocked", "first", "second", "third"}));
}

TEST(DeferredHookCallsTest, AFailingCallNeitherStopsTheOthersNorStaysQueued)
{
    QStringList ran;
    {
        const HeldFacadeLock held;
        runOutsideFacadeLock([&] { ran.append("before"); });
        runOutsideFacadeLock([] { throw std::runtime_error("hook failed"); });
        runOutsideFacadeLock([] { throw 42; });
        runOutsideFacadeLock([&] { ran.append("after"); });
    }
    EXPECT_EQ(ran, (QStringList{"before", "after"}));

    // The queue is empty and usable again.
    ran.clear();
    {
        const HeldFacadeLock held;
        runOutsideFacadeLock([&] { ran.append("next"); });
    }
    EXPECT_EQ(ran, QStringList{"next"});
}

TEST(DeferredHookCallsTest, ACallThatTakesTheLockAgainQueuesBehindTheRest)
{
    // As a hook does that uses the facade, which fires hooks of its own.
    QStringList ran;
    {
        const HeldFacadeLock held;
        runOutsideFacadeLock([&] {
            ran.append("outer");
            const HeldFacadeLock again;
            runOutsideFacadeLock([&] { ran.append("fired by outer"); });
        });
        runOutsideFacadeLock([&] { ran.append("queued second"); });
    }
    EXPECT_EQ(ran, (QStringList{"outer", "queued second", "fired by outer"}));
}

TEST(DeferredHookCallsTest, AForgottenFacadesCallsAreDropped)
{
    int facade = 0;
    int other = 0;
    QStringList ran;
    {
        const HeldFacadeLock held;
        runOutsideFacadeLock([&] { ran.append("facade"); }, &facade);
        runOutsideFacadeLock([&] { ran.append("other"); }, &other);
        runOutsideFacadeLock([&] { ran.append("none"); });
        DeferredHookCalls::forgetCallsFor(&facade);
    }
    EXPECT_EQ(ran, (QStringList{"other", "none"}));
}

class RecordingHooks : public CloudServiceHooks, public ControllerHook {
public:
    void uploadDataToTheCloud(TessarinDataBaseWrapper&) override { }
    void synchFavoriteRecord(const QVariantMap&) override { }
    void uploadCustomIconToTheCloudPathFromPath(const QString& folder, int iconID) override
    {
        calls.append(QStringLiteral("icon %1/%2").arg(folder).arg(iconID));
    }
    void downloadSyncData() override { }
    std::int64_t getLastSyncTime() override { return 7; }
    int visibleWindow() override { return ShellHooks::kVisibleWindowPatternPassword; }
    void setMPassword(const QString& password) override { calls.append("password " + password); }

    QStringList calls;
};

// The hooks no facade operation fires today wait all the same, with copies of their arguments; the ones that answer
// a value answer at once.
TEST(DeferredHookCallsTest, HookWrappersQueueCopiesAndAnsweringHooksAnswerAtOnce)
{
    RecordingHooks hooks;
    CloudHooks::setCloudServiceHooks(&hooks);
    ShellHooks::setControllerHook(&hooks);
    {
        const HeldFacadeLock held;
        {
            const QString folder = "/icons";
            CloudHooks::uploadCustomIconToTheCloudPathFromPath(folder, 12);
            ShellHooks::setMPassword(QString("sec") + "ret");
        }
        EXPECT_TRUE(hooks.calls.isEmpty());
        EXPECT_EQ(CloudHooks::getLastSyncTime(), 7);
        EXPECT_EQ(ShellHooks::visibleWindow(), ShellHooks::kVisibleWindowPatternPassword);
    }
    EXPECT_EQ(hooks.calls, (QStringList{"icon /icons/12", "password secret"}));

    // A hook uninstalled before the lock is released is not reached.
    {
        const HeldFacadeLock held;
        ShellHooks::setMPassword("late");
        ShellHooks::setControllerHook(nullptr);
    }
    EXPECT_EQ(hooks.calls.size(), 2);
    CloudHooks::setCloudServiceHooks(nullptr);
}

} // namespace
