// The left pane: its nine rows as the painter draws them, the rows that cannot be selected, the help row's button,
// the first selection after set-up, and the account block.
#include "LeftPaneFixture.h"

#include "app/MainWindow.h"
#include "app/TSNLeftPaneCellView.h"
#include "app/TSNLeftPaneViewController.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "support/FakeWorkspace.h"
#include "support/WidgetNamed.h"
#include "widgets/Bundle.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// --- The rows ---

struct RowCase {
    const char* name;
    int row;
    const char* title;
    const char* image;
    bool overlay;
    bool separator;
};

class LeftPaneRowTest : public ::testing::TestWithParam<RowCase> { };

TEST_P(LeftPaneRowTest, CellTakesTheRowsTitleImageAndMarksInEveryState)
{
    const RowCase& c = GetParam();
    TSNLeftPaneCellView cell;
    // The cell showed another row before: nothing of it may stay.
    cell.setRow(c.row == TSNLeftPaneCellView::kHelpRow ? 3 : 7);
    cell.setBackgroundStyle(false);
    for (const bool selected : {false, true}) {
        cell.setRow(c.row);
        cell.setBackgroundStyle(selected);
        EXPECT_EQ(cell.title(), QString::fromLatin1(c.title));
        EXPECT_EQ(cell.imageName(), QString::fromLatin1(c.image));
        EXPECT_EQ(cell.overlayButtonShown(), c.overlay);
        EXPECT_EQ(cell.separatorShown(), c.separator);
        EXPECT_EQ(cell.textColor(), QColor(Qt::black));
    }
    if (!cell.imageName().isEmpty()) {
        EXPECT_FALSE(Bundle::imageNamed(cell.imageName()).isNull()) << c.image;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LeftPaneRowTest,
    ::testing::Values(RowCase{"records", 0, "Tessarin Dadi", "tessarin-safe", false, false},
        RowCase{"dashboard", 1, "Dashboard", "dashboard", false, false},
        RowCase{"backup", 2, "Tessarin Backup", "backup", false, false}, RowCase{"separator", 3, "", "", false, true},
        RowCase{"settings", 4, "Settings", "newSettings", false, false},
        RowCase{"categories", 5, "Edit Categories", "edit-types-categories", false, false},
        RowCase{"types", 6, "Edit Types", "edit-types-categories", false, false},
        RowCase{"help", 7, "Help Center", "help", true, false}, RowCase{"lock", 8, "Lock Now", "newLock", false, false},
        RowCase{"past_the_rows", 9, "", "", false, false}),
    [](const ::testing::TestParamInfo<RowCase>& testCase) { return std::string(testCase.param.name); });

// A row as the pane's painter draws it after having drawn `before` (none: a fresh painter).
QImage drawnRow(TSNLeftPaneViewController& pane, TSNLeftPaneCellView& painter, int row, std::optional<int> before)
{
    QImage image(200, TSNLeftPaneCellView::kRowHeight, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](int r) {
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        painter.paint(&p, option, pane.tableView()->model()->index(r, 0));
    };
    if (before)
        draw(*before);
    draw(row);
    return image;
}

TEST(LeftPanePainter, RowDrawnAfterAnotherShowsOnlyItsOwnContent)
{
    TSNLeftPaneViewController pane;
    TSNLeftPaneCellView fresh;
    const QImage dashboard = drawnRow(pane, fresh, 1, std::nullopt);
    TSNLeftPaneCellView reused;
    const QImage afterCategories = drawnRow(pane, reused, 1, 5);
    EXPECT_EQ(afterCategories, dashboard);
    EXPECT_EQ(reused.title(), QStringLiteral("Dashboard"));
    TSNLeftPaneCellView other;
    EXPECT_NE(drawnRow(pane, other, 5, std::nullopt), dashboard);
}

TEST(LeftPaneTable, HasNineRowsOfHeight32AndOnlyTheSeparatorCannotBeSelected)
{
    TSNLeftPaneViewController pane;
    const QAbstractItemModel& model = *pane.tableView()->model();
    ASSERT_EQ(model.rowCount(), 9);
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(model.index(row, 0).data(Qt::SizeHintRole).toSize().height(), 32);
        EXPECT_EQ(model.flags(model.index(row, 0)).testFlag(Qt::ItemIsSelectable), row != 3) << row;
    }
    pane.selectRow(4);
    pane.selectRow(3);
    EXPECT_EQ(pane.selectedRow(), 4);
}

// --- The pane in the main window ---

TEST_F(LeftPaneFixture, RecordsRowIsSelectedOneSecondAfterSetUp)
{
    EXPECT_EQ(pane->selectedRow(), -1);
    clock.advance(999);
    EXPECT_EQ(pane->selectedRow(), -1);
    clock.advance(1);
    EXPECT_EQ(pane->selectedRow(), 0);
    EXPECT_EQ(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget(),
        widgetNamed<QWidget>(window, "recordsView"));
}

// The first second's selection is the start's own choice: a row the person chose before it is kept.
TEST_F(LeftPaneFixture, ARowChosenBeforeTheFirstSecondIsKept)
{
    clock.advance(500);
    clickRow(TSNLeftPaneCellView::kSettingsRow);
    ASSERT_EQ(pane->selectedRow(), TSNLeftPaneCellView::kSettingsRow);
    clock.advance(1000);
    EXPECT_EQ(pane->selectedRow(), TSNLeftPaneCellView::kSettingsRow);
    EXPECT_NE(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget(),
        widgetNamed<QWidget>(window, "recordsView"));
}

TEST_F(LeftPaneFixture, SeparatorRowIgnoresAClick)
{
    clock.advance(1000);
    clickRow(3);
    EXPECT_EQ(pane->selectedRow(), 0);
    EXPECT_EQ(controller->selectedRow(), 0);
}

TEST_F(LeftPaneFixture, HelpRowOpensTheSupportAddressAndKeepsTheSelection)
{
    clock.advance(1000);
    FakeWorkspace workspace;
    clickRow(7);
    EXPECT_TRUE(workspace.opened.isEmpty()) << "no address is configured";
    ASSERT_TRUE(SystemDefaults::setValue(
        QLatin1String(SiteAddresses::kSupportAddressKey), QStringLiteral("https://support.example.org/help")));
    clickRow(7);
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl(QStringLiteral("https://support.example.org/help"))});
    EXPECT_EQ(pane->selectedRow(), 0);
    EXPECT_EQ(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget(),
        widgetNamed<QWidget>(window, "recordsView"));
}

// --- The account block ---

struct AccountCase {
    const char* name;
    std::optional<int> method;
    const char* shown;
};

class AccountBlockTest : public LeftPaneFixture, public ::testing::WithParamInterface<AccountCase> { };

TEST_P(AccountBlockTest, NamesTheSyncMethodAfterTheMainThreadTurns)
{
    facade().createCloudSyncUserWithEmailId(facade().getDefaultUser());
    if (GetParam().method)
        store().setSyncValue(*GetParam().method, StartupKeys::kSyncMethod);
    pane->syncTypeField()->setText(QStringLiteral("before"));
    pane->loadAccountData();
    EXPECT_EQ(pane->syncTypeField()->text(), QStringLiteral("before"));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->syncTypeField()->text(), QString::fromLatin1(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Methods, AccountBlockTest,
    ::testing::Values(AccountCase{"none", 3, "No Sync"}, AccountCase{"wifi", 2, "Wi-Fi Sync"},
        AccountCase{"cloud", 1, "Cloud Sync"}, AccountCase{"not_chosen", 0, "Cloud Sync"},
        AccountCase{"absent", std::nullopt, "Cloud Sync"}),
    [](const ::testing::TestParamInfo<AccountCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(LeftPaneFixture, AccountBlockAskedFromAWorkerChangesOnTheMainThread)
{
    chooseSyncMethod(SyncMethod::kWiFiOnly);
    pane->syncTypeField()->setText(QStringLiteral("before"));
    // The main thread waits for the worker: a request that waited for the main thread would never return.
    std::thread worker([this] { pane->loadAccountData(); });
    worker.join();
    EXPECT_EQ(pane->syncTypeField()->text(), QStringLiteral("before"));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->syncTypeField()->text(), QStringLiteral("Wi-Fi Sync"));
}

TEST_F(LeftPaneFixture, RefreshCycleRefreshesTheAccountBlock)
{
    chooseSyncMethod(SyncMethod::kNone);
    controller->updateTables();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->syncTypeField()->text(), QStringLiteral("No Sync"));
    EXPECT_EQ(pane->lastSyncField(), pane->findChild<QLabel*>(QStringLiteral("_lastSyncField")));
}

} // namespace
