// What the application does with each report of the cloud client, by sync method, kind of request and code. The
// reports are posted from a request thread and handled on the main thread, as in the application; cloud_tests also
// runs under ThreadSanitizer, which checks that hand-over.
#include "RequestManagerFixture.h"

#include "cloud/CloudStatusSteps.h"
#include "model/SettingsKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using CloudStatusSteps::Action;
using CloudStatusSteps::Step;

// A step as the tables below write it: its short name, with its argument where it has one.
std::string statusStepText(const Action& action)
{
    switch (action.step) {
    case Step::UserAuthenticated:
        return "auth" + std::to_string(action.argument);
    case Step::AskForCloudPassword:
        return "ask";
    case Step::ChangePassword:
        return "change" + std::to_string(action.argument);
    case Step::SaveAppDetail:
        return "appDetail";
    case Step::ReloadTables:
        return "tables";
    case Step::SaveDatabase:
        return "save";
    case Step::RefreshAfterDownload:
        return "downloadRefresh";
    case Step::RefreshAfterIconUpload:
        return "iconRefresh";
    case Step::InterfaceUpdate:
        return "ui";
    case Step::CloudSettingsLayout:
        return "layout" + std::to_string(action.argument);
    case Step::HideSyncButton:
        return "hide" + std::to_string(action.argument);
    case Step::AccountMenuItems:
        return "menu";
    case Step::SyncComplete:
        return "done";
    }
    return "?";
}

std::string statusStepsText(const std::vector<Action>& steps)
{
    std::string text;
    for (const Action& action : steps)
        text += (text.empty() ? "" : " ") + statusStepText(action);
    return text;
}

constexpr int kStatusAnyCode = -1;
enum class StatusUpgrade { Any, No, Yes };

// The steps before the account menu items and the final idle check. A report no row names does nothing for a
// cloud user or an unchosen method, and only the interface update for sync methods 2 and 3.
struct StatusRow {
    int method;
    int type;
    int code;
    StatusUpgrade upgrade;
    const char* steps;
};

// clang-format off
const std::vector<StatusRow> kStatusRows{
    // A cloud user.
    {1, 1, 1, StatusUpgrade::Any, "auth1 ui"},
    {1, 1, 10, StatusUpgrade::Any, "auth1 ui"},
    {1, 1, 2, StatusUpgrade::Any, "auth0 ask ui"},
    {1, 1, 7, StatusUpgrade::Any, "ui"},
    {1, 1, kStatusAnyCode, StatusUpgrade::Any, "auth0 ui"},
    {1, 2, 1, StatusUpgrade::Any, "auth1 ui"},
    {1, 2, 10, StatusUpgrade::Any, "auth1 ui"},
    {1, 2, kStatusAnyCode, StatusUpgrade::Any, "auth0 ui"},
    {1, 3, kStatusAnyCode, StatusUpgrade::Any, "ui downloadRefresh"},
    // A password change's answer is handed on as it came (0 failure, 1 success).
    {1, 7, 0, StatusUpgrade::Any, "change0"},
    {1, 7, 1, StatusUpgrade::Any, "change1"},
    {1, 7, 2, StatusUpgrade::Any, "change2"},
    {1, 7, 7, StatusUpgrade::Any, "change7"},
    {1, 7, 10, StatusUpgrade::Any, "change10"},
    {1, 8, kStatusAnyCode, StatusUpgrade::Any, "ask"},
    {1, 9, 7, StatusUpgrade::Any, "change0"},
    {1, 9, 1, StatusUpgrade::No, "auth1 change1"},
    {1, 9, 1, StatusUpgrade::Yes, "auth1 change1 appDetail"},
    {1, 9, 10, StatusUpgrade::No, "auth1 change1"},
    {1, 9, 10, StatusUpgrade::Yes, "auth1 change1 appDetail"},
    {1, 9, kStatusAnyCode, StatusUpgrade::No, "auth0 change0"},
    {1, 9, kStatusAnyCode, StatusUpgrade::Yes, "auth0 change0 appDetail"},
    {1, 10, kStatusAnyCode, StatusUpgrade::Any, "tables"},
    {1, 11, kStatusAnyCode, StatusUpgrade::Any, "save"},
    // Wi-Fi or no synchronisation: the same sign-in steps, and always the interface update.
    {2, 1, 1, StatusUpgrade::Any, "auth1 ui"},
    {2, 1, 10, StatusUpgrade::Any, "auth1 ui"},
    {2, 1, 2, StatusUpgrade::Any, "auth0 ask ui"},
    {2, 1, 7, StatusUpgrade::Any, "ui"},
    {2, 1, kStatusAnyCode, StatusUpgrade::Any, "auth0 ui"},
    {2, 2, 1, StatusUpgrade::Any, "auth1 ui"},
    {2, 2, 10, StatusUpgrade::Any, "auth1 ui"},
    {2, 2, kStatusAnyCode, StatusUpgrade::Any, "auth0 ui"},
    {2, 7, 0, StatusUpgrade::Any, "change0 ui"},
    {2, 7, 1, StatusUpgrade::Any, "change1 ui"},
    {2, 7, 2, StatusUpgrade::Any, "change2 ui"},
    {2, 7, 7, StatusUpgrade::Any, "change7 ui"},
    {2, 7, 10, StatusUpgrade::Any, "change10 ui"},
    {2, 8, kStatusAnyCode, StatusUpgrade::Any, "ask ui"},
    {2, 9, 7, StatusUpgrade::Any, "change0 ui"},
    {2, 9, 1, StatusUpgrade::Yes, "auth1 change1 appDetail ui"},
    {2, 9, 10, StatusUpgrade::Yes, "auth1 change1 appDetail ui"},
    {2, 9, 1, StatusUpgrade::No, "auth1 change1 ui"},
    {2, 9, 10, StatusUpgrade::No, "auth1 change1 ui"},
    {2, 9, kStatusAnyCode, StatusUpgrade::Yes, "auth0 change0 appDetail ui"},
    {2, 9, kStatusAnyCode, StatusUpgrade::No, "auth0 change0 ui"},
    {2, 11, kStatusAnyCode, StatusUpgrade::Any, "save iconRefresh ui"},
    {3, 1, 2, StatusUpgrade::Any, "auth0 ask ui"},
    {3, 1, 7, StatusUpgrade::Any, "ui"},
    {3, 1, 10, StatusUpgrade::Any, "auth1 ui"},
    {3, 2, 1, StatusUpgrade::Any, "auth1 ui"},
    {3, 7, 0, StatusUpgrade::Any, "change0 ui"},
    {3, 8, kStatusAnyCode, StatusUpgrade::Any, "ask ui"},
    {3, 9, 10, StatusUpgrade::Yes, "auth1 change1 appDetail ui"},
    {3, 10, kStatusAnyCode, StatusUpgrade::Any, "ui"},
    {3, 11, kStatusAnyCode, StatusUpgrade::Any, "save iconRefresh ui"},
    // No method chosen: only a password window waiting for its answer gets it.
    {0, 7, 0, StatusUpgrade::Any, "change0"},
    {0, 7, 1, StatusUpgrade::Any, "change1"},
    {0, 7, 2, StatusUpgrade::Any, "change2"},
    {0, 7, 7, StatusUpgrade::Any, "change7"},
    {0, 7, 10, StatusUpgrade::Any, "change10"},
    {0, 9, 1, StatusUpgrade::Any, "change1"},
    {0, 9, 10, StatusUpgrade::Any, "change1"},
    {0, 9, kStatusAnyCode, StatusUpgrade::Any, "change0"},
};
// clang-format on

const std::vector<int> kStatusMethods{1, 2, 3, 0};
const std::vector<int> kStatusTypes{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14};
const std::vector<int> kStatusCodes{0, 1, 2, 7, 10};

bool statusRowMatches(const StatusRow& row, int method, int type, int code, bool upgrade)
{
    return row.method == method && row.type == type && (row.code == kStatusAnyCode || row.code == code)
        && (row.upgrade == StatusUpgrade::Any || (row.upgrade == StatusUpgrade::Yes) == upgrade);
}

std::string expectedStatusSteps(int method, int type, int code, bool upgrade)
{
    // Rows for methods 2 and 3 only differ where they name it: the two share their table.
    for (const int table : {method, method == 3 ? 2 : method}) {
        const auto row = std::find_if(kStatusRows.cbegin(), kStatusRows.cend(),
            [&](const StatusRow& each) { return statusRowMatches(each, table, type, code, upgrade); });
        if (row != kStatusRows.cend())
            return row->steps;
    }
    return method == 2 || method == 3 ? "ui" : "";
}

// One report as the main thread received it.
struct ReceivedStatus {
    int code = 0;
    int type = 0;
};

class CloudStatusStepsTest : public RequestManagerFixture {
protected:
    // Posts every (code, type) from a request thread of its own; the main thread's observer keeps them in order.
    std::vector<ReceivedStatus> postFromWorker(const std::vector<ReceivedStatus>& reports)
    {
        std::vector<ReceivedStatus> received;
        QObject mainThreadContext;
        NotificationCenter::defaultCenter().observe(
            TSNRequestManager::kCloudSyncStatusChanges, &mainThreadContext, [&received](const QVariant& info) {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                const QVariantMap map = info.toMap();
                received.push_back({map.value(TSNRequestManager::kIsSuccessfully).toInt(),
                    map.value(TSNRequestManager::kOperationType).toInt()});
            });
        // A std::thread and a future, whose hand-over ThreadSanitizer sees (it cannot see into Qt's event queue):
        // the reports are read on this thread only after the worker said it posted them all.
        TSNRequestManager* poster = manager.get();
        std::promise<void> posted;
        std::future<void> allPosted = posted.get_future();
        std::thread worker([poster, reports, &posted] {
            for (const ReceivedStatus& report : reports)
                poster->postStatus(report.code, CloudOperation(report.type));
            posted.set_value();
        });
        // The worker never waits for the main thread: it ends while this thread handles nothing.
        const bool postedInTime = allPosted.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        worker.join();
        EXPECT_TRUE(postedInTime);
        EXPECT_TRUE(received.empty()) << "handled on the posting thread";
        QElapsedTimer limit;
        limit.start();
        while (received.size() < reports.size() && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return received;
    }
};

TEST_F(CloudStatusStepsTest, everyReportFromARequestThreadGetsItsStepsAndEndsWithTheMenuAndTheIdleCheck)
{
    std::vector<ReceivedStatus> reports;
    for (const int type : kStatusTypes) {
        for (const int code : kStatusCodes)
            reports.push_back({code, type});
    }
    const std::vector<ReceivedStatus> received = postFromWorker(reports);
    ASSERT_EQ(received.size(), reports.size());
    for (std::size_t i = 0; i < received.size(); ++i) {
        const ReceivedStatus& report = received[i];
        ASSERT_EQ(report.type, reports[i].type);
        ASSERT_EQ(report.code, reports[i].code);
        for (const int method : kStatusMethods) {
            for (const bool upgrade : {false, true}) {
                std::string expected = expectedStatusSteps(method, report.type, report.code, upgrade);
                expected += expected.empty() ? "menu done" : " menu done";
                EXPECT_EQ(
                    statusStepsText(CloudStatusSteps::forReport(method, report.type, report.code, upgrade)), expected)
                    << "method " << method << ", type " << report.type << ", code " << report.code
                    << (upgrade ? ", upgrade needed" : "");
            }
        }
    }
}

TEST(CloudStatusStepsInterfaceTest, theInterfaceUpdateGoesByMethodTypeAndCode)
{
    struct Row {
        int method;
        int type;
        int code;
        const char* steps;
    };
    // clang-format off
    const std::vector<Row> rows{
        {1, 1, 1, "layout1 hide0"}, {1, 2, 1, "layout1 hide0"}, {1, 3, 1, "layout1 hide0"},
        {1, 1, 10, "layout0 hide0"}, {1, 3, 10, "layout0 hide0"},
        {1, 1, 2, "layout0"}, {1, 2, 7, "layout0"}, {1, 3, 0, "layout0"},
        {1, 7, 1, ""}, {1, 9, 1, ""}, {1, 11, 1, ""}, {1, 14, 0, ""},
        {2, 1, 1, "layout0 hide1"}, {2, 11, 1, "layout0 hide1"}, {3, 3, 1, "layout0 hide1"}, {3, 13, 0, "layout0 hide1"},
        {0, 1, 1, ""}, {0, 3, 1, ""}, {4, 1, 1, ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(statusStepsText(CloudStatusSteps::interfaceUpdate(row.method, row.type, row.code)), row.steps)
            << "method " << row.method << ", type " << row.type << ", code " << row.code;
    }
}

TEST(CloudStatusStepsRefusedTest, aRefusedPasswordAsksForTheChangedOneThenTheMenuAndTheIdleCheck)
{
    EXPECT_EQ(statusStepsText(CloudStatusSteps::forRefusedPassword()), "ask menu done");
}

} // namespace
