// The screens of the left pane's rows: which screen a row shows for each sync method, connection and answer, the
// screens made once and refreshed after, the stand-in pages of screens not installed, the settings screen's font
// panel and sync pane, and the sync button's spin.
#include "LeftPaneFixture.h"

#include "app/MainWindow.h"
#include "app/ScreenFactory.h"
#include "app/SyncButtonSpin.h"
#include "app/TSNLeftPaneViewController.h"
#include "lock/SettingsScreenHooks.h"
#include "lock/TSNGeneralSettingsViewController.h"
#include "lock/TSNSettingsViewController.h"
#include "support/WidgetNamed.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace {

using Screen = ScreenFactory::Screen;

// What the installed stand-ins of the five screens were asked.
struct ScreenLog {
    std::map<Screen, int> made;
    std::map<Screen, int> refreshed;
    int fontPanelHidden = 0;
    QList<int> settingsRowsSelected;
    int syncPaneShown = 0;
};

class ScreensFixture : public LeftPaneFixture {
public:
    void SetUp() override
    {
        LeftPaneFixture::SetUp();
        clock.advance(1000); // the records row is selected
    }

    void installScreens()
    {
        for (const Screen screen :
            {Screen::Dashboard, Screen::Backups, Screen::Settings, Screen::Categories, Screen::Types}) {
            ScreenFactory::Callbacks callbacks;
            callbacks.refresh = [this, screen](QWidget&) { ++log.refreshed[screen]; };
            if (screen == Screen::Settings) {
                callbacks.hideFontPanel = [this](QWidget&) { ++log.fontPanelHidden; };
                callbacks.selectSettingsAtIndex = [this](QWidget&, int row) { log.settingsRowsSelected << row; };
                callbacks.showSyncSettings = [this](QWidget&) { ++log.syncPaneShown; };
            }
            controller->screenFactory().install(
                screen,
                [this, screen] {
                    ++log.made[screen];
                    return new QLabel(QStringLiteral("screen %1").arg(int(screen)));
                },
                callbacks);
        }
    }

    // The screen the content box shows: nullopt for the records view.
    std::optional<Screen> shownScreen() const
    {
        QWidget* shown = widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget();
        for (const Screen screen :
            {Screen::Dashboard, Screen::Backups, Screen::Settings, Screen::Categories, Screen::Types}) {
            if (shown != nullptr && shown == controller->screenFactory().screen(screen))
                return screen;
        }
        EXPECT_EQ(shown, widgetNamed<QWidget>(window, "recordsView"));
        return std::nullopt;
    }

    ScreenLog log;
};

// --- Rows by sync method, connection and answer ---

const QString kConnectionAlert =
    QStringLiteral("You must be connected to the Internet to view this - please check your network connection.");
const QString kDashboardAlert = QStringLiteral(
    "Tessarin Dashboard is available only for cloud sync users. Would you like to switch to cloud sync?");
const QString kBackupAlert =
    QStringLiteral("Tessarin Backup is available only for cloud sync users. Would you like to switch to cloud sync?");

struct ScreenCase {
    const char* name;
    int method;
    int previousRow;
    int row;
    std::optional<int> answer; // the alert's answer, when one is expected
    QString alert; // empty: none
    std::optional<Screen> shown; // nullopt: the records view
    int selectedAfter;
    bool syncPane = false;
    // Before the row is clicked (after the previous row): the connection, backups opened once before.
    std::function<void(ScreensFixture&)> arrange = [](ScreensFixture&) {};
};

class ScreenForRowTest : public ScreensFixture, public ::testing::WithParamInterface<ScreenCase> { };

TEST_P(ScreenForRowTest, ShowsTheScreenAndSelectsTheRowItShows)
{
    const ScreenCase& c = GetParam();
    installScreens();
    chooseSyncMethod(c.method);
    clickRow(c.previousRow);
    c.arrange(*this);
    const qsizetype alertsBefore = alerts.alerts().size();
    if (c.answer)
        alerts.answerNext(*c.answer);

    clickRow(c.row);

    const QList<FakeAlertPresenter::Alert> shownAlerts = alerts.alerts().mid(alertsBefore);
    if (c.alert.isEmpty()) {
        EXPECT_TRUE(shownAlerts.isEmpty());
    } else {
        ASSERT_EQ(shownAlerts.size(), 1);
        EXPECT_EQ(shownAlerts.first().message, c.alert);
        EXPECT_EQ(shownAlerts.first().title, QStringLiteral("Tessarin Dadi"));
    }
    EXPECT_EQ(shownScreen(), c.shown);
    EXPECT_EQ(pane->selectedRow(), c.selectedAfter);
    EXPECT_EQ(controller->selectedRow(), c.selectedAfter);
    if (c.syncPane) {
        EXPECT_EQ(log.settingsRowsSelected, QList<int>{1});
        EXPECT_EQ(log.syncPaneShown, 0) << "the pane follows 0.1 s later";
        clock.advance(100);
        EXPECT_EQ(log.syncPaneShown, 1);
    } else {
        clock.advance(100);
        EXPECT_EQ(log.syncPaneShown, 0);
    }
}

void goOffline(ScreensFixture& f)
{
    f.goOffline();
}

void openBackupsThenGoOffline(ScreensFixture& f)
{
    f.clickRow(2);
    f.clickRow(0);
    goOffline(f);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenForRowTest,
    ::testing::Values(ScreenCase{"records", 1, 4, 0, {}, {}, std::nullopt, 0},
        ScreenCase{"dashboard_cloud", 1, 0, 1, {}, {}, Screen::Dashboard, 1},
        ScreenCase{"dashboard_not_chosen", 0, 0, 1, {}, {}, Screen::Dashboard, 1},
        ScreenCase{"dashboard_wifi_no", 2, 0, 1, 0, kDashboardAlert, Screen::Dashboard, 1},
        ScreenCase{"dashboard_none_yes", 3, 0, 1, 1, kDashboardAlert, Screen::Settings, 4, true},
        ScreenCase{"backups_cloud", 1, 0, 2, {}, {}, Screen::Backups, 2},
        ScreenCase{
            "backups_offline_never_opened", 1, 5, 2, {}, kConnectionAlert, Screen::Categories, 5, false, goOffline},
        ScreenCase{
            "backups_offline_opened_before", 1, 5, 2, {}, {}, Screen::Backups, 2, false, openBackupsThenGoOffline},
        ScreenCase{"backups_none_no", 3, 6, 2, 0, kBackupAlert, Screen::Types, 6},
        ScreenCase{"backups_wifi_yes", 2, 6, 2, 1, kBackupAlert, Screen::Settings, 4, true},
        ScreenCase{"settings", 1, 0, 4, {}, {}, Screen::Settings, 4},
        ScreenCase{"categories", 1, 0, 5, {}, {}, Screen::Categories, 5},
        ScreenCase{"types", 1, 0, 6, {}, {}, Screen::Types, 6},
        // Without a master password the lock asks for one first; the pane stays on the screen it showed.
        ScreenCase{"lock", 1, 4, 8, {}, QStringLiteral("You need to set password first."), Screen::Settings, 4}),
    [](const ::testing::TestParamInfo<ScreenCase>& testCase) { return std::string(testCase.param.name); });

// --- Made once, refreshed after; the font panel ---

TEST_F(ScreensFixture, SecondVisitRefreshesTheScreenInsteadOfMakingIt)
{
    installScreens();
    chooseSyncMethod(SyncMethod::kCloud);
    for (const int row : {4, 0, 4, 5, 4, 5}) {
        clickRow(row);
        ASSERT_EQ(pane->selectedRow(), row);
    }
    EXPECT_EQ(log.made[Screen::Settings], 1);
    EXPECT_EQ(log.refreshed[Screen::Settings], 2);
    EXPECT_EQ(log.made[Screen::Categories], 1);
    EXPECT_EQ(log.refreshed[Screen::Categories], 1);
}

TEST_F(ScreensFixture, EveryScreenChangeHidesTheFontPanelOnceTheSettingsScreenExists)
{
    installScreens();
    chooseSyncMethod(SyncMethod::kCloud);
    clickRow(5);
    EXPECT_EQ(log.fontPanelHidden, 0) << "no settings screen yet";
    clickRow(4);
    const int rows[] = {0, 1, 2, 5, 6, 4};
    for (int i = 0; i < 6; ++i) {
        clickRow(rows[i]);
        EXPECT_EQ(log.fontPanelHidden, i + 1) << rows[i];
    }
    controller->setEditingRecordsList(true);
    EXPECT_EQ(log.fontPanelHidden, 7) << "selection mode hides it too";
}

TEST_F(ScreensFixture, ScreenNotInstalledShowsAPageWithTheRowsTitleUntilInstalled)
{
    chooseSyncMethod(SyncMethod::kCloud);
    clickRow(1);
    QWidget* page = widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget();
    ASSERT_NE(page, widgetNamed<QWidget>(window, "recordsView"));
    auto* title = page->findChild<QLabel*>(QStringLiteral("standInScreenTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Dashboard"));
    clickRow(0);
    clickRow(1);
    EXPECT_EQ(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget(), page)
        << "kept, and refreshing it does nothing";
    controller->selectSyncSettings();
    clock.advance(100); // the settings requests do nothing without the screen

    installScreens();
    clickRow(0);
    clickRow(1);
    EXPECT_EQ(log.made[Screen::Dashboard], 1);
    EXPECT_EQ(shownScreen(), Screen::Dashboard);
}

// The controller installs the real settings screen; the Account pane's Change Sync comes back through the hook.
TEST_F(ScreensFixture, SettingsRowShowsTheSettingsScreenAndTheSyncHookReachesItsSyncRow)
{
    chooseSyncMethod(SyncMethod::kCloud);
    clickRow(4);
    auto* settings =
        qobject_cast<TSNSettingsViewController*>(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->contentView(), static_cast<QWidget*>(settings->generalSettings())) << "the General pane first";

    SettingsScreenHooks::selectSyncSettings();
    EXPECT_EQ(settings->settingsTableView()->currentIndex().row(), TSNSettingsViewController::kSyncRow);
    clickRow(0);
    clickRow(4);
    EXPECT_EQ(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget(), settings)
        << "made once, shown again";
}

// --- The sync button's spin ---

int runningSpins(QObject& owner)
{
    int running = 0;
    for (const QVariantAnimation* animation : owner.findChildren<QVariantAnimation*>())
        running += animation->state() == QAbstractAnimation::Running ? 1 : 0;
    return running;
}

TEST_F(ScreensFixture, SpinStartedTwiceRunsOnceAndStopsOnce)
{
    QToolButton button;
    QPixmap arrow(16, 16);
    arrow.fill(Qt::blue);
    button.setIcon(QIcon(arrow));
    controller->syncButtonSpin().setButton(&button);

    controller->animateSyncButton(false);
    EXPECT_EQ(runningSpins(*controller), 0) << "stopping with none running does nothing";
    controller->animateSyncButton(true);
    controller->animateSyncButton(true);
    EXPECT_EQ(runningSpins(*controller), 1);
    const auto* spin = controller->findChild<QVariantAnimation*>(QStringLiteral("rotationAnimation"));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->duration(), 800);
    EXPECT_EQ(spin->loopCount(), -1);
    EXPECT_EQ(spin->startValue().toReal(), 0.0);
    EXPECT_EQ(spin->endValue().toReal(), -360.0);
    // The icon turns as the animation runs (a loaded machine may take a while to tick).
    EXPECT_TRUE(QTest::qWaitFor([this] { return controller->syncButtonSpin().angle() < 0.0; }, 5000));
    EXPECT_EQ(runningSpins(*controller), 1);

    controller->animateSyncButton(false);
    EXPECT_EQ(runningSpins(*controller), 0);
    EXPECT_EQ(controller->syncButtonSpin().angle(), 0.0);
    controller->animateSyncButton(false);
    EXPECT_EQ(runningSpins(*controller), 0);
}

TEST_F(ScreensFixture, SpinAskedFromAWorkerStartsOnTheMainThread)
{
    controller->syncButtonSpin();
    std::thread worker([this] { controller->animateSyncButton(true); });
    worker.join();
    EXPECT_EQ(runningSpins(*controller), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runningSpins(*controller), 1);
    controller->animateSyncButton(false);
}

} // namespace
