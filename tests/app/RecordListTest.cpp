// The main window's record list and its set-up: the legacy pop-ups, the list view's sort descriptors and widths,
// the query, the rows, selecting a record, selection mode, dashboard lists, the mask switch and the refresh.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/ListViewColumns.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "facade/ShellHooks.h"
#include "facade/StoredItemKeys.h"
#include "support/WidgetNamed.h"
#include "widgets/TSNUtility.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Records what the main window asks of the record details pane.
struct RecordingDetailsPane : RecordDetailsPane {
    struct Shown {
        QVariantMap record;
        std::int64_t index;
    };
    QList<Shown> shown;
    int tableReloads = 0;
    void setRecordDictionary(const QVariantMap& record, std::int64_t recordIndex) override
    {
        shown.append({record, recordIndex});
    }
    void setRecordDictionary(const QVariantMap& record) override { shown.append({record, shown.value(0).index}); }
    void reloadDetailsTable() override { ++tableReloads; }
};

QStringList keysOf(const QList<SortDescriptor>& descriptors)
{
    QStringList keys;
    for (const SortDescriptor& descriptor : descriptors)
        keys << descriptor.key;
    return keys;
}

QStringList identifiers(int from, int to)
{
    QStringList result;
    for (int i = from; i <= to; ++i)
        result << QString::number(i);
    return result;
}

// The six fixture records with a controller whose main window is set up, as after an unlocked start.
class RecordListFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        RecordingController& made = makeAwakeController();
        made.setRecordDetailsPane(&pane);
        controller = &made;
        window = made.mainWindow();
        made.initTableColumnSorting();
        made.initSubviews();
        // The legacy pop-ups as the start fills them, after the view switch's refresh.
        made.initCategoryUIControl();
        made.initTypesUIControl();
        window->resize(1000, 640);
        window->show();
        made.reloadRecordTable();
    }

    // "Field 1" of every row, reloading the list first.
    QStringList titlesShown()
    {
        controller->reloadRecordTable();
        QStringList titles;
        RecordListModel& model = *controller->recordListModel();
        for (int row = 0; row < model.rowCount(); ++row)
            titles << model.index(row).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString();
        return titles;
    }

    QStringList popupTitles(const QComboBox& popup)
    {
        QStringList titles;
        for (int i = 0; i < popup.count(); ++i)
            titles << popup.itemText(i);
        return titles;
    }

    void clickRow(int row, QPoint offset = {})
    {
        QListView& list = *widgetNamed<QListView>(window, "mColumnViewDescriptionTable");
        const QRect rect = list.visualRect(controller->recordListModel()->index(row));
        const QPoint at = offset.isNull() ? rect.center() : rect.topLeft() + offset;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    }

    RecordingDetailsPane pane;
    RecordingController* controller = nullptr;
    MainWindow* window = nullptr;
};

const QStringList kTitleOrder{QStringLiteral("Bank portal"), QStringLiteral("Car insurance"),
    QStringLiteral("Home insurance"), QStringLiteral("Mail account"), QStringLiteral("Office wiki"),
    QStringLiteral("Travel cover")};

// --- Legacy pop-ups ---

TEST_F(RecordListFixture, LegacyPopUpsCountTheRecordsTheirFiltersAndTheSearchLeave)
{
    QStringList categories = popupTitles(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")));
    EXPECT_EQ(categories.first(), QStringLiteral("All Categories (6)"));
    EXPECT_TRUE(categories.contains(QStringLiteral("Business (3)")));
    EXPECT_TRUE(categories.contains(QStringLiteral("Personal (3)")));
    EXPECT_EQ(categories.last(), QStringLiteral("Edit Categories"));
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->itemData(0).toInt(), -1);

    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("insurance"));
    controller->initCategoryUIControl();
    categories = popupTitles(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")));
    EXPECT_EQ(categories.first(), QStringLiteral("All Categories (2)"));
    EXPECT_TRUE(categories.contains(QStringLiteral("Personal (2)")));
    EXPECT_TRUE(categories.contains(QStringLiteral("Business")));

    // Type counts follow the category filter; category counts ignore the type filter.
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->clear();
    controller->recordBrowser().setFilteredCategoryID(GuiFixture::kBusinessUID);
    controller->recordBrowser().setFilteredTypeID(GuiFixture::kInsuranceUID);
    controller->initTypesUIControl();
    controller->initCategoryUIControl();
    const QStringList types = popupTitles(*widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup")));
    EXPECT_EQ(types.first(), QStringLiteral("All Types"));
    EXPECT_TRUE(types.contains(QStringLiteral("Web Logins (2)")));
    EXPECT_TRUE(types.contains(QStringLiteral("Insurance (1)")));
    EXPECT_EQ(types.last(), QStringLiteral("Edit Types"));
    EXPECT_TRUE(popupTitles(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")))
                    .contains(QStringLiteral("Business (3)")));

    // Nothing counted: the first item carries no count.
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("no record holds this"));
    controller->initCategoryUIControl();
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->itemText(0),
        QStringLiteral("All Categories"));
}

TEST_F(ControllerFixture, LegacyCategoryPopUpOfADatabaseWithoutCategoriesHoldsOnlyAllAndEdit)
{
    useInstalledData();
    RecordingController& made = makeController();
    made.awakeFromNib();
    ASSERT_TRUE(facade().categories().isEmpty());
    made.initCategoryUIControl();
    QStringList titles;
    for (int i = 0; i < widgetNamed<QComboBox>(made.mainWindow(), QStringLiteral("mCategoriesPopup"))->count(); ++i)
        titles << widgetNamed<QComboBox>(made.mainWindow(), QStringLiteral("mCategoriesPopup"))->itemText(i);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("All Categories"), QStringLiteral("Edit Categories")}));
}

// --- Sort descriptors and widths ---

struct SortCase {
    const char* name;
    const char* storedKey;
    QStringList expected;
};

class SortDescriptorTest : public RecordListFixture, public ::testing::WithParamInterface<SortCase> { };

TEST_P(SortDescriptorTest, StoredKeyLeadsThenEveryOtherColumn)
{
    ASSERT_EQ(facade().setSortDescriptor(SortDescriptor{QString::fromLatin1(GetParam().storedKey), false}),
        FacadeResult::Success);
    controller->initTableColumnSorting();
    EXPECT_EQ(keysOf(controller->recordBrowser().listSortDescriptors()), GetParam().expected);
    EXPECT_FALSE(controller->recordBrowser().listSortDescriptors().first().ascending);
    EXPECT_TRUE(controller->recordBrowser().listSortDescriptors().last().ascending);
}

INSTANTIATE_TEST_SUITE_P(Keys, SortDescriptorTest,
    ::testing::Values(SortCase{"Column7", "7", QStringList{"7"} + identifiers(0, 6) + identifiers(8, 14)},
        SortCase{"NoSuchColumn", "Price", QStringList{"Price"} + identifiers(0, 14)}),
    [](const ::testing::TestParamInfo<SortCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordListFixture, StoredWidthsRestoreWithSeventyForBadOrMissingOnesAndTheSaveWritesFourteen)
{
    QTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
    // Before anything is restored the icon column leaves the room to the text columns.
    EXPECT_LT(table.columnWidth(0), table.columnWidth(1));
    table.setColumnWidth(14, 33);
    ASSERT_EQ(facade().setColumnWidthDetails(QVariantList{0, -12, 120.0, 90}), FacadeResult::Success);
    controller->updateTableColumnWidth();
    EXPECT_EQ(table.columnWidth(0), 70);
    EXPECT_EQ(table.columnWidth(1), 70);
    EXPECT_EQ(table.columnWidth(2), 120);
    EXPECT_EQ(table.columnWidth(3), 90);
    for (int column = 4; column < 14; ++column)
        EXPECT_EQ(table.columnWidth(column), 70) << column;
    EXPECT_EQ(table.columnWidth(14), 33);

    table.setColumnWidth(5, 144);
    controller->setListSortDescriptors(ListViewColumns::sortDescriptors(SortDescriptor{QStringLiteral("9"), false}));
    controller->saveTableColumnWidthToPreference();
    FacadeResult code = FacadeResult::Success;
    const auto stored = facade().columnWidthDetails(&code);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 14);
    EXPECT_EQ(stored->at(5).toDouble(), 144);
    EXPECT_EQ(facade().sortDescriptor(&code), (SortDescriptor{QStringLiteral("9"), false}));
}

TEST(ListViewColumns, WithoutStoredWidthsTheWindowsStay)
{
    EXPECT_FALSE(ListViewColumns::restoredWidths(std::nullopt));
}

// --- The query ---

struct QueryCase {
    const char* name;
    int typePopupIndex;
    int categoryPopupIndex;
    QStringList expected;
};

class QueryTest : public RecordListFixture, public ::testing::WithParamInterface<QueryCase> { };

TEST_P(QueryTest, PopUpsChooseTheFilters)
{
    controller->recordBrowser().setFilteredCategoryID(GuiFixture::kBusinessUID);
    controller->recordBrowser().setFilteredTypeID(GuiFixture::kInsuranceUID);
    widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))->addItem(QStringLiteral("Insurance"));
    widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))->setCurrentIndex(GetParam().typePopupIndex);
    widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->setCurrentIndex(GetParam().categoryPopupIndex);
    EXPECT_EQ(titlesShown(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, QueryTest,
    ::testing::Values(QueryCase{"AllTypesFirstCategoryItem", 0, 0, kTitleOrder},
        QueryCase{"AllTypesWithACategory", 0, 1,
            {QStringLiteral("Bank portal"), QStringLiteral("Office wiki"), QStringLiteral("Travel cover")}},
        QueryCase{"TypeAndCategory", 1, 1, {QStringLiteral("Travel cover")}}),
    [](const ::testing::TestParamInfo<QueryCase>& testCase) { return std::string(testCase.param.name); });

TEST(ListViewColumns, SortTypesMapToFacadeColumns)
{
    const std::pair<int, int> map[] = {{0, 3}, {1, 2}, {2, 1}, {4, 12}, {5, 15}, {6, 16}, {9, 3}};
    for (const auto& [sortType, column] : map)
        EXPECT_EQ(ListViewColumns::facadeSortColumn(sortType), column) << sortType;
}

TEST_F(RecordListFixture, SortTypesOrderTheRowsShown)
{
    EXPECT_EQ(titlesShown(), kTitleOrder);

    // Date modified ("Field 10"), ascending: the newest change first.
    for (const QString& title : kTitleOrder) {
        const std::uint32_t item = itemIndexOf(title);
        QVariantMap changed;
        ASSERT_EQ(facade().propertiesofItem(item, &changed), FacadeResult::Success);
        const bool newest = title == QStringLiteral("Car insurance");
        changed.insert(fieldKey(9),
            newest ? QStringLiteral("2026-05-01 10:00:00 +0000")
                   : QStringLiteral("2020-01-0%1 10:00:00 +0000").arg(item + 1));
        ASSERT_EQ(facade().replaceItem(changed, item, false), FacadeResult::Success);
    }
    controller->recordBrowser().setRecordSortType(4);
    EXPECT_EQ(titlesShown().first(), QStringLiteral("Car insurance"));

    // Most viewed first; with only favourites shown, only favourites.
    const std::uint32_t travel = itemIndexOf(QStringLiteral("Travel cover"));
    facade().addMostViewedRecord(std::int32_t(travel), true);
    facade().addMostViewedRecord(std::int32_t(travel), true);
    controller->recordBrowser().setRecordSortType(ListViewColumns::kSortMostViewed);
    const QStringList mostViewed = titlesShown();
    EXPECT_EQ(mostViewed.size(), 6);
    EXPECT_EQ(mostViewed.first(), QStringLiteral("Travel cover"));
    controller->recordBrowser().setShowOnlyFavoriteRecords(true);
    EXPECT_EQ(titlesShown(), QStringList{QStringLiteral("Bank portal")});
}

TEST_F(RecordListFixture, NoRowsWhileLockedOrBeforeStartUpAllowsThemAndNoneBeyondTheList)
{
    EXPECT_EQ(controller->recordBrowser().numberOfRowsInTableView(), 6);
    controller->setShouldLockInfoDisplay(true);
    EXPECT_EQ(controller->recordBrowser().numberOfRowsInTableView(), 0);
    controller->setShouldLockInfoDisplay(false);
    controller->setMShouldCreateDatabase(false);
    EXPECT_EQ(controller->recordBrowser().numberOfRowsInTableView(), 0);
    controller->setMShouldCreateDatabase(true);
    EXPECT_EQ(controller->recordBrowser().numberOfRowsInTableView(), 6);
    EXPECT_FALSE(controller->recordBrowser().itemIndexForRow(6));
    EXPECT_TRUE(controller->recordBrowser().recordForRow(6).isEmpty());
    EXPECT_TRUE(controller->recordBrowser().recordForRow(-1).isEmpty());
}

// --- Selecting a record ---

TEST_F(RecordListFixture, SelectingARowTwiceRecordsTwoViewsAndChangesNothingElse)
{
    FacadeResult code = FacadeResult::Success;
    const QString file = facade().databaseFilePathForUser(facade().getDefaultUser(), &code);
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytesBefore = before.readAll();
    before.close();
    const std::uint32_t bank = itemIndexOf(QStringLiteral("Bank portal"));
    const int countBefore = facade().getViewCountofRecord(bank);
    // The facade's own entries ("Modify Record") reach the same log.
    EventLogHook* previous = ShellHooks::setEventLogHook(eventLog.get());
    const qsizetype eventsBefore = eventLog->logArrary().size();

    clickRow(0);
    widgetNamed<QListView>(window, "mColumnViewDescriptionTable")->clearSelection();
    clickRow(0);

    QStringList events;
    QStringList descriptions;
    const QVariantList log = eventLog->logArrary();
    for (qsizetype i = eventsBefore; i < log.size(); ++i) {
        events << log.at(i).toMap().value(TKEventLoggerWindowController::kEvent).toString();
        descriptions << log.at(i).toMap().value(TKEventLoggerWindowController::kDescription).toString();
    }
    ShellHooks::setEventLogHook(previous);
    EXPECT_EQ(events, (QStringList{QStringLiteral("View Record"), QStringLiteral("View Record")}));
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("Bank portal"), QStringLiteral("Bank portal")}));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytesBefore);
    ASSERT_FALSE(pane.shown.isEmpty());
    EXPECT_EQ(pane.shown.last().index, std::int64_t(bank));
    EXPECT_EQ(pane.shown.last().record.value(fieldKey(0)).toString(), QStringLiteral("Bank portal"));

    data->restart();
    EXPECT_EQ(facade().getViewCountofRecord(bank), countBefore + 2);
}

// --- Selection mode ---

TEST_F(RecordListFixture, SelectionModeTicksRowsAndSelectAllTicksEveryOne)
{
    QTest::mouseClick(widgetNamed<QPushButton>(window, "_selectRecordsButton"), Qt::LeftButton);
    ASSERT_TRUE(controller->recordBrowser().isRecordsInEditState());
    clickRow(1, QPoint(10, 20));
    EXPECT_EQ(controller->recordBrowser().tickedRecords().keys(),
        QList<std::uint32_t>{*controller->recordBrowser().itemIndexForRow(1)});
    EXPECT_EQ(widgetNamed<QPushButton>(window, "_selectAllButton")->text(), QStringLiteral("Select All"));
    EXPECT_FALSE(widgetNamed<QListView>(window, "mColumnViewDescriptionTable")->selectionModel()->hasSelection());

    QTest::mouseClick(widgetNamed<QPushButton>(window, "_selectAllButton"), Qt::LeftButton);
    EXPECT_EQ(controller->recordBrowser().tickedRecords().size(), 6);
    EXPECT_EQ(widgetNamed<QPushButton>(window, "_selectAllButton")->text(), QStringLiteral("Deselect All"));
    QTest::mouseClick(widgetNamed<QPushButton>(window, "_selectAllButton"), Qt::LeftButton);
    EXPECT_TRUE(controller->recordBrowser().tickedRecords().isEmpty());
    EXPECT_EQ(widgetNamed<QPushButton>(window, "_selectAllButton")->text(), QStringLiteral("Select All"));

    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("no record holds this"));
    controller->refreshSelectAllButton();
    EXPECT_EQ(widgetNamed<QPushButton>(window, "_selectAllButton")->text(), QStringLiteral("Deselect All"));
}

TEST_F(RecordListFixture, ActionBarSlidesUnderTheListWithOnePixelOfOverlap)
{
    const int panelHeight = widgetNamed<QWidget>(window, "_recordsListScrollView")->height();
    const int bar = MainWindow::kActionBarHeight;
    // In y-up terms the bar's y is 0 when shown and -height when not; the list's bottom is bar y + height - 1.
    const auto upY = [&](const QRect& rect) { return panelHeight - (rect.y() + rect.height()); };
    for (const bool on : {true, false}) {
        controller->setEditingRecordsList(on);
        const QRect barFrame = widgetNamed<QWidget>(window, "_recordsActionBar")->geometry();
        const QRect listFrame = widgetNamed<QListView>(window, "mColumnViewDescriptionTable")->geometry();
        EXPECT_EQ(upY(barFrame), on ? 0 : -bar);
        EXPECT_EQ(upY(listFrame), upY(barFrame) + bar - 1);
        EXPECT_EQ(listFrame.top(), 0);
    }
}

// --- Dashboard lists ---

TEST_F(RecordListFixture, DashboardListReplacesTheQueryUntilClosed)
{
    TKIndexSet weak;
    weak.addIndex(itemIndexOf(QStringLiteral("Mail account")));
    weak.addIndex(itemIndexOf(QStringLiteral("Travel cover")));
    controller->showDashboardItems(weak, 1);
    EXPECT_EQ(controller->recordListModel()->rowCount(), 2);
    EXPECT_FALSE(widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))->isEnabled());
    EXPECT_FALSE(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->isEnabled());
    EXPECT_TRUE(widgetNamed<QWidget>(window, "_recordsDashboardView")->isVisible());
    EXPECT_EQ(widgetNamed<QLabel>(window, "_recordsDashboardTextField")->text(), QStringLiteral("Weak Passwords"));

    QTest::mouseClick(
        static_cast<QWidget*>(widgetNamed<QAbstractButton>(window, "closeDashboardButton")), Qt::LeftButton);
    EXPECT_EQ(controller->recordListModel()->rowCount(), 6);
    EXPECT_TRUE(widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))->isEnabled());
    EXPECT_TRUE(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->isEnabled());
    EXPECT_FALSE(widgetNamed<QWidget>(window, "_recordsDashboardView")->isVisible());
}

// --- Mask ---

TEST_F(RecordListFixture, MaskTitlesFollowTheButtonAndTheSwitch)
{
    widgetNamed<QToolButton>(window, "mUnmaskButton")->click();
    EXPECT_EQ(widgetNamed<QAction>(window, "maskMenuItemTagged401")->text(), QStringLiteral("Unmask"));
    EXPECT_EQ(widgetNamed<QToolButton>(window, "mUnmaskButton")->toolTip(), QStringLiteral("Unmask"));
    EXPECT_TRUE(controller->shouldMask());
    widgetNamed<QToolButton>(window, "mUnmaskButton")->click();
    EXPECT_EQ(widgetNamed<QAction>(window, "maskMenuItemTagged401")->text(), QStringLiteral("Mask"));
    EXPECT_EQ(widgetNamed<QToolButton>(window, "mUnmaskButton")->toolTip(), QStringLiteral("Mask"));
    EXPECT_EQ(
        widgetNamed<QAction>(window, "maskMenuItemTagged401")->property("tag").toInt(), MainWindow::kMaskMenuItemTag);

    TSNUtility::setUniversallyMasked(true);
    controller->updateUniversalMask();
    EXPECT_EQ(widgetNamed<QAction>(window, "_maskMenuItem")->text(), QStringLiteral("Unmask"));
    const int reloads = pane.tableReloads;
    widgetNamed<QAction>(window, "_maskMenuItem")->trigger();
    EXPECT_EQ(widgetNamed<QAction>(window, "_maskMenuItem")->text(), QStringLiteral("Mask"));
    EXPECT_FALSE(TSNUtility::universallyMasked());
    EXPECT_EQ(pane.tableReloads, reloads + 1);
    TSNUtility::setUniversallyMasked(true);
}

// --- Refresh ---

TEST_F(RecordListFixture, AfterTheLastRecordIsDeletedTheRefreshEmptiesTheListAndTheDetails)
{
    clickRow(0);
    TKIndexSet all;
    for (std::uint32_t i = 0; i < 6; ++i)
        all.addIndex(i);
    ASSERT_EQ(facade().removeItemAtIndexes(all), FacadeResult::Success);
    pane.shown.clear();
    controller->updateTables();
    EXPECT_EQ(controller->recordListModel()->rowCount(), 0);
    ASSERT_FALSE(pane.shown.isEmpty());
    EXPECT_TRUE(pane.shown.last().record.isEmpty());
    EXPECT_EQ(pane.shown.last().index, -1);
}

} // namespace
