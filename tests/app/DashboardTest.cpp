// The dashboard against the stand-in service: its layout by synchronisation method, the figures it asks for and
// shows, the backups' summary, and what it says offline.
#include "StandInServiceFixture.h"

#include "app/PasswordHealth.h"
#include "app/ScreenFactory.h"
#include "app/TSNDashboardBackupView.h"
#include "app/TSNDashboardFeedbackView.h"
#include "app/TSNDashboardViewController.h"
#include "model/SettingsKeys.h"
#include "widgets/DashboardDrawing.h"
#include "widgets/TSNDashboardGraphView.h"
#include "widgets/TSNTextField.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kDashboardAccount = QStringLiteral("dan@example.com");
const QString kDashboardPassword = QStringLiteral("Cloud pass 2");

class DashboardAccount final : public CloudLocalUsers {
public:
    QString defaultUser() override { return kDashboardAccount; }
    void changeDefaultUser(const QString&) override { }
};

class DashboardTest : public StandInServiceFixture {
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        useFixtureData();
        startService(kDashboardAccount, {kDashboardPassword, 1, 1, {}});
        m_previousUsers = CloudLocalUsers::install(&m_account);
        accounts->answerAlso({"dashboardRecords.php", "backupList.php"});
        for (int i = 1; i <= 3; ++i)
            accounts->addBackup(kDashboardAccount, QStringLiteral("F%1").arg(i), false, 5,
                QStringLiteral("2021-0%1-05 8:3:9").arg(i), QStringLiteral("[]"));
    }
    void TearDown() override
    {
        dashboard.reset();
        CloudLocalUsers::install(m_previousUsers);
        StandInServiceFixture::TearDown();
    }

    // The dashboard as on its first visit on 15 March 2021, for a user of the method; its requests answered.
    TSNDashboardViewController& shownDashboard(int method)
    {
        dashboard = std::make_unique<TSNDashboardViewController>(
            TSNDashboardViewController::Hooks{.showScreenForType = [this](int row) { shownRows.append(row); },
                .userCloudSyncStatus = [method] { return method; },
                .now = [] { return QDateTime(QDate(2021, 3, 15), QTime(10, 0)); },
                .feedback = {.facade = [this]() -> TessarinDataBaseWrapper& { return facade(); },
                    .now = [] { return QDateTime(QDate(2021, 3, 15), QTime(10, 0)); },
                    .showList =
                        [this](const TKIndexSet& items, int kind) {
                            listed.append({kind, items.count()});
                        }}});
        dashboard->resize(1000, 760);
        dashboard->show();
        dashboard->awakeFromNib();
        EXPECT_TRUE(dashboard->waitForRequests());
        return *dashboard;
    }

    // A plain field of the last request to the script.
    QString sentField(const QString& script, const char* field) const
    {
        for (qsizetype i = server->log().size(); i-- > 0;) {
            const StandInHttpsServer::Request request = server->log().at(i);
            if (request.script() == script)
                return QString::fromUtf8(QByteArray::fromBase64(
                    request.json.toMap().value(QString::fromLatin1(field)).toString().toLatin1()));
        }
        return {};
    }

    std::unique_ptr<TSNDashboardViewController> dashboard;
    QList<int> shownRows;
    QList<QPair<int, qsizetype>> listed;

private:
    DashboardAccount m_account;
    CloudLocalUsers* m_previousUsers = nullptr;
};

struct LayoutCase {
    const char* name;
    int method;
    bool cloud; // graph, tiles and backups shown, the backup list asked for
};

class DashboardLayoutTest : public DashboardTest, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(DashboardLayoutTest, OnlyCloudUsersSeeTheGraphTilesAndBackupsAndThePasswordHealthMovesUpWithoutThem)
{
    const LayoutCase& c = GetParam();
    TSNDashboardViewController& shown = shownDashboard(c.method);
    EXPECT_EQ(shown.graphHolderBox()->isVisible(), c.cloud);
    EXPECT_EQ(shown.midView()->isVisible(), c.cloud);
    EXPECT_EQ(shown.backupHolderView()->isVisible(), c.cloud);
    EXPECT_TRUE(shown.feedbackHolderView()->isVisible());
    const QRect health = shown.feedbackHolderView()->geometry();
    if (c.cloud) {
        // Directly below the tiles.
        EXPECT_EQ(health.top(), shown.midView()->geometry().bottom() + 1);
    } else {
        EXPECT_EQ(health.top(), shown.content()->layout()->contentsMargins().top());
    }
    EXPECT_EQ(health.height(), 226);
    // No panel states claims that nothing computed: the health panel and the backups are all there is.
    EXPECT_EQ(shown.findChild<QWidget*>(QStringLiteral("shieldHolderView")), nullptr);
    for (const QLabel* label : shown.findChildren<QLabel*>()) {
        for (const char* claim : {"Records enciphered", "Passwords in clear", "Secrets in logs"})
            EXPECT_FALSE(label->text().contains(QLatin1String(claim))) << label->objectName().toStdString();
    }
    // At this width the three health captions and their values are whole: on one line or wrapped within their
    // height, never cut at their block's edge.
    const QList<QLabel*> captions =
        shown.feedbackHolderView()->findChildren<QLabel*>(QRegularExpression(QStringLiteral("LabelField$")));
    EXPECT_EQ(captions.size(), 3);
    for (const QLabel* caption : captions)
        EXPECT_TRUE(caption->wordWrap() && caption->heightForWidth(caption->width()) <= caption->height())
            << caption->objectName().toStdString();
    for (const QLabel* value :
        shown.feedbackHolderView()->findChildren<QLabel*>(QRegularExpression(QStringLiteral("ValueField$"))))
        EXPECT_TRUE(value->wordWrap() && value->heightForWidth(value->width()) <= value->height())
            << value->objectName().toStdString();

    // A cloud user's figures are asked for, for this month and twelve months before; without the cloud nothing is
    // asked of the service.
    if (c.cloud) {
        EXPECT_EQ(sentField(QStringLiteral("dashboardRecords.php"), "dateFrom"), QStringLiteral("2021-03"));
        EXPECT_EQ(sentField(QStringLiteral("dashboardRecords.php"), "dateTo"), QStringLiteral("2020-03"));
    } else {
        EXPECT_EQ(scripts().count(QStringLiteral("dashboardRecords.php")), 0);
    }
    EXPECT_EQ(scripts().count(QStringLiteral("backupList.php")), c.cloud ? 1 : 0);
    EXPECT_EQ(shown.backupContainerView()->backupLabelField()->text(),
        c.cloud ? QStringLiteral("Last 3 Backups") : QStringLiteral("No backups yet"));
}

INSTANTIATE_TEST_SUITE_P(Methods, DashboardLayoutTest,
    ::testing::Values(LayoutCase{"Cloud", 1, true}, LayoutCase{"NotChosen", 0, true}, LayoutCase{"Wifi", 2, false},
        LayoutCase{"None", 3, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DashboardTest, TheFiguresFillTheGraphAndTilesAndAFailedAnswerChangesNothing)
{
    server->setScript(QStringLiteral("dashboardRecords.php"),
        {200, R"({"intStatus":1,"h":{"2021-01":"60","2021-02":301},"c":"4","t":"7","r":"1234"})"});
    TSNDashboardViewController& shown = shownDashboard(1);
    ASSERT_TRUE(shown.graphView()->graphData());
    EXPECT_EQ(shown.graphView()->yUnit(), 100);
    EXPECT_EQ(shown.midCategoriesCountField()->text(), QStringLiteral("4"));
    EXPECT_EQ(shown.midTypesCountField()->text(), QStringLiteral("7"));
    EXPECT_EQ(shown.midRecordsCountField()->text(), QStringLiteral("1234"));
    EXPECT_EQ(shown.midCategoriesLabelField()->text(), QStringLiteral("Categories"));
    EXPECT_EQ(shown.midTypesLabelField()->text(), QStringLiteral("Types"));
    EXPECT_EQ(shown.midRecordsLabelField()->text(), QStringLiteral("Records"));

    // Refused: as it was.
    server->setScript(QStringLiteral("dashboardRecords.php"), {200, R"({"intStatus":0,"c":"9"})"});
    shown.downloadValues();
    ASSERT_TRUE(shown.waitForRequests());
    EXPECT_EQ(shown.midCategoriesCountField()->text(), QStringLiteral("4"));

    // Without "h" the graph has no data: only its grid is drawn.
    server->setScript(QStringLiteral("dashboardRecords.php"), {200, R"({"intStatus":1,"c":"5","t":"7","r":"1"})"});
    shown.downloadValues();
    ASSERT_TRUE(shown.waitForRequests());
    EXPECT_FALSE(shown.graphView()->graphData());
    EXPECT_EQ(shown.midCategoriesCountField()->text(), QStringLiteral("5"));
    // One of a kind is named in the singular.
    EXPECT_EQ(shown.midRecordsCountField()->text(), QStringLiteral("1"));
    EXPECT_EQ(shown.midRecordsLabelField()->text(), QStringLiteral("Record"));
    EXPECT_EQ(shown.midCategoriesLabelField()->text(), QStringLiteral("Categories"));
}

// At the sizes the window opens at and a large one, the time axis ends at this month and the value axis is scaled
// to a handful of records, its six rows labelled 1 to 6.
TEST_F(DashboardTest, TheGraphsTimeAxisEndsThisMonthAndItsValueAxisFitsAFewRecords)
{
    server->setScript(QStringLiteral("dashboardRecords.php"),
        {200, R"({"intStatus":1,"h":{"2020-11":"1","2021-01":"2","2021-03":6},"c":"2","t":"9","r":"6"})"});
    TSNDashboardViewController& shown = shownDashboard(1);
    for (const int width : {1000, 1600}) {
        shown.resize(width, 760);
        QCoreApplication::processEvents();
        const TSNDashboardGraphView& graph = *shown.graphView();
        ASSERT_FALSE(shown.grab().isNull());
        EXPECT_EQ(graph.yUnit(), 1) << width;
        EXPECT_EQ(graph.yMarkers().mid(0, 6), QStringList({"1", "2", "3", "4", "5", "6"})) << width;
        const DashboardDrawing::GraphGrid grid =
            DashboardDrawing::graphGrid(QSizeF(graph.size()), int(graph.xMarkers().size()));
        ASSERT_EQ(grid.rows, 6) << width;
        const int hidden = DashboardDrawing::graphHiddenLeadingMonths(grid.columns, graph.xMarkers().size());
        // Every column is a month's, the last one this month's, and no month lies after it.
        EXPECT_EQ(grid.columns + hidden, graph.xMarkers().size()) << width;
        EXPECT_EQ(graph.xMarkerIDs().back(), QStringLiteral("2021-03")) << width;
        EXPECT_DOUBLE_EQ(grid.columnLines.back().x1(), grid.plot.right()) << width;
        // The last month's label is whole.
        EXPECT_LE(grid.monthLabelRects.back().right(), graph.width()) << width;
        // The largest month reaches the top row; each point stands under its own month's label.
        const QList<QPointF> points =
            DashboardDrawing::graphPoints(QSizeF(graph.size()), graph.xMarkerIDs(), *graph.graphData(), graph.yUnit());
        ASSERT_FALSE(points.isEmpty());
        EXPECT_DOUBLE_EQ(points.back().y(), grid.rowLines.at(5).y1()) << width;
        EXPECT_DOUBLE_EQ(points.back().x(), grid.monthLabelRects.back().center().x()) << width;
    }
    // At 1600 the window is wide enough for all twelve months, spread over the width.
    const DashboardDrawing::GraphGrid wide = DashboardDrawing::graphGrid(QSizeF(shown.graphView()->size()), 12);
    EXPECT_EQ(wide.columns, 12);
    EXPECT_GT(wide.columnWidth, DashboardDrawing::kGraphColumnWidth);
}

TEST_F(DashboardTest, OfflineEachVisitSaysSoOnceAndAsksNothing)
{
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    TSNDashboardViewController& shown = shownDashboard(1);
    EXPECT_EQ(messages(), QStringList{TSNDashboardViewController::kOffline});
    // The password health needs no network.
    const PasswordHealth::Sets sets = PasswordHealth::compute(facade(), QDateTime(QDate(2021, 3, 15), QTime(10, 0)));
    ASSERT_FALSE(sets.noRecords);
    EXPECT_EQ(shown.feedbackContainerView()->block(PasswordHealth::kWeak).value->text(),
        QStringLiteral("%1 out of %2 web logins").arg(sets.weak.count()).arg(sets.webLogins));
    EXPECT_EQ(alerts.alerts().constFirst().title, QStringLiteral("Tessarin"));
    shown.downloadValues();
    ASSERT_TRUE(shown.waitForRequests());
    EXPECT_EQ(messages().size(), 2);
    EXPECT_TRUE(scripts().isEmpty());

    settings.baseAddress.clear();
    CloudSettings::setForTesting(settings);
    shown.downloadValues();
    EXPECT_EQ(messages().last(), TSNRequestManager::kNotConfiguredMessage);
}

TEST_F(DashboardTest, TheBackupPanelsViewButtonOpensTheBackupsScreen)
{
    TSNDashboardViewController& shown = shownDashboard(1);
    QTest::mouseClick(shown.backupContainerView()->viewButton(), Qt::LeftButton);
    EXPECT_EQ(shownRows, QList<int>{2});
}

TEST_F(DashboardTest, EachKindIsThePanelsSetRecomputedAndOtherKindsAreNone)
{
    TSNDashboardViewController& shown = shownDashboard(3);
    const QDateTime now(QDate(2021, 3, 15), QTime(10, 0));
    const PasswordHealth::Sets sets = PasswordHealth::compute(facade(), now);
    EXPECT_EQ(shown.computeFeedBackData(PasswordHealth::kRepeated), sets.repeated);
    EXPECT_EQ(shown.computeFeedBackData(PasswordHealth::kWeak), sets.weak);
    EXPECT_EQ(shown.computeFeedBackData(PasswordHealth::kOld), sets.old);
    EXPECT_EQ(shown.computeFeedBackData(3), std::nullopt);

    // A record deleted: the next question sees the database as it is now, and the panel shows it.
    ASSERT_EQ(facade().removeItemAtIndex(0, false), FacadeResult::Success);
    const PasswordHealth::Sets after = PasswordHealth::compute(facade(), now);
    EXPECT_EQ(shown.computeFeedBackData(PasswordHealth::kWeak), after.weak);
    EXPECT_EQ(shown.feedbackContainerView()->block(PasswordHealth::kWeak).value->text(),
        QStringLiteral("%1 out of %2 web logins").arg(after.weak.count()).arg(after.webLogins));
}

// The controller's question after a deletion from a tile's list goes to the dashboard it installed.
TEST_F(DashboardTest, TheControllersDashboardListAfterADeletionIsTheInstalledDashboardsOwn)
{
    chooseSyncMethod(SyncMethod::kCloud);
    RecordingController& controller = makeShownController();
    installCloud(controller);
    reachability.change(ReachabilityMonitor::Status::NotReachable);
    controller.showScreenForType(1);
    auto* shown =
        qobject_cast<TSNDashboardViewController*>(controller.screenFactory().screen(ScreenFactory::Screen::Dashboard));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(messages(), QStringList{TSNDashboardViewController::kOffline});
    ASSERT_EQ(facade().removeItemAtIndex(0, false), FacadeResult::Success);
    for (const int kind : {PasswordHealth::kRepeated, PasswordHealth::kWeak, PasswordHealth::kOld}) {
        const std::optional<TKIndexSet> set = controller.computeFeedBackData(kind);
        ASSERT_TRUE(set);
        EXPECT_EQ(*set, *shown->feedbackContainerView()->computeFeedBackData(kind));
        EXPECT_EQ(*set, *PasswordHealth::compute(facade(), controller.currentDateTime()).ofKind(kind));
    }
    EXPECT_EQ(controller.computeFeedBackData(3), std::nullopt);
}

} // namespace
