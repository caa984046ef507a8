// The selection queries of the three record views: single selection, the selected record and its type, the
// records an export takes, and the list view's order.
#include "RecordViewsFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "facade/StoredItemKeys.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

using SelectionFixture = RecordViewsFixture;

struct SelectionCase {
    const char* name;
    std::function<void(SelectionFixture&)> arrange;
    bool single;
    QString record; // empty: none
    QStringList selectedExport;
};

class SelectionQueryTest : public SelectionFixture, public ::testing::WithParamInterface<SelectionCase> { };

struct Arrange {
    static void columnByDateRowTwo(SelectionFixture& f)
    {
        SelectionFixture& t = f;
        // Newest first: Travel cover, Home insurance, Car insurance, ... (title order would put Home insurance at
        // row 2).
        const QStringList titles{
            "Bank portal", "Mail account", "Office wiki", "Car insurance", "Home insurance", "Travel cover"};
        for (int i = 0; i < titles.size(); ++i)
            t.setField(titles.at(i), 9, QStringLiteral("2020-01-0%1 10:00:00 +0000").arg(i + 1));
        t.controller->recordBrowser().setRecordSortType(4);
        t.controller->reloadRecordTable();
        t.select(*widgetNamed<QListView>(t.window, "mColumnViewDescriptionTable"),
            {t.controller->recordListModel()->index(2)});
    }
    static void columnNoRow(SelectionFixture&) { }
    static void listTwoRows(SelectionFixture& f)
    {
        SelectionFixture& t = f;
        t.showList();
        QAbstractItemModel& model = *widgetNamed<TKTableView>(t.window, "mListViewTypesTable")->model();
        t.select(*widgetNamed<TKTableView>(t.window, "mListViewTypesTable"), {model.index(2, 0), model.index(0, 0)});
    }
    static void listRowPastTheList(SelectionFixture& f)
    {
        SelectionFixture& t = f;
        t.showList();
        t.select(*widgetNamed<TKTableView>(t.window, "mListViewTypesTable"),
            {widgetNamed<TKTableView>(t.window, "mListViewTypesTable")->model()->index(5, 0)});
        // The search narrows the list to three records; the table has not been reloaded yet (the search's own
        // refresh has not run).
        const QSignalBlocker quiet(widgetNamed<QLineEdit>(t.window, QStringLiteral("mSearchField")));
        widgetNamed<QLineEdit>(t.window, QStringLiteral("mSearchField"))->setText(QStringLiteral("insurance"));
    }
    static void treeHeading(SelectionFixture& f)
    {
        SelectionFixture& t = f;
        t.showTree();
        t.select(*widgetNamed<QTreeView>(t.window, "mTreeViewOutlineView"), {t.tree.index(0, 0)});
    }
    static void treeRecordRow(SelectionFixture& f)
    {
        SelectionFixture& t = f;
        t.showTree();
        t.select(*widgetNamed<QTreeView>(t.window, "mTreeViewOutlineView"), {t.tree.index(1, 0, t.tree.index(0, 0))});
    }
};

TEST_P(SelectionQueryTest, AnswersForTheViewShown)
{
    GetParam().arrange(*this);
    EXPECT_EQ(controller->recordBrowser().isItemNotSelected(), GetParam().single);
    std::int64_t item = -2;
    const std::optional<QVariantMap> record = controller->recordBrowser().itemPropertiesForTableViewSelectedRow(&item);
    std::int64_t typeItem = -2;
    const QString type = controller->recordBrowser().typeUIDForTableViewSelectedRow(&typeItem);
    if (GetParam().record.isEmpty()) {
        EXPECT_FALSE(record);
        EXPECT_EQ(item, -1);
    } else {
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value(fieldKey(0)).toString(), GetParam().record);
        EXPECT_EQ(item, itemIndexOf(GetParam().record));
        EXPECT_EQ(typeItem, item);
        EXPECT_EQ(type, record->value(kRecordTypeUID).toString());
    }
    EXPECT_EQ(titlesOf(controller->recordBrowser().indexSetForExporting(false)), GetParam().selectedExport);
}

INSTANTIATE_TEST_SUITE_P(Views, SelectionQueryTest,
    ::testing::Values(SelectionCase{"ColumnSortedByDateRowTwo", Arrange::columnByDateRowTwo, true,
                          QStringLiteral("Car insurance"), {"Car insurance"}},
        SelectionCase{"ColumnNoRow", Arrange::columnNoRow, false, QString(), {}},
        SelectionCase{"ListTwoRows", Arrange::listTwoRows, false, QString(), {"Bank portal", "Home insurance"}},
        SelectionCase{"ListRowPastTheSortedList", Arrange::listRowPastTheList, true, QString(), {}},
        SelectionCase{"TreeHeading", Arrange::treeHeading, true, QString(), {}},
        SelectionCase{
            "TreeRecordRow", Arrange::treeRecordRow, true, QStringLiteral("Home insurance"), {"Home insurance"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SelectionFixture, ListViewExportsItsRowsInOrderAndSortsByItsFirstDescriptor)
{
    showList();
    const auto shownTitles = [this] {
        QStringList titles;
        QAbstractItemModel& model = *widgetNamed<TKTableView>(window, "mListViewTypesTable")->model();
        for (int row = 0; row < model.rowCount(); ++row)
            titles << controller->recordBrowser()
                          .itemsForSelectedCategoryAndType(false, nullptr)
                          .value(row)
                          .toMap()
                          .value(fieldKey(0))
                          .toString();
        return titles;
    };
    EXPECT_EQ(titlesOf(controller->recordBrowser().indexSetForExporting(true)), shownTitles());

    const QStringList fifth{"c", "f", "a", "e", "b", "d"};
    const QStringList titles{
        "Bank portal", "Mail account", "Office wiki", "Car insurance", "Home insurance", "Travel cover"};
    for (int i = 0; i < titles.size(); ++i)
        setField(titles.at(i), 4, fifth.at(i));
    controller->setListSortDescriptors({SortDescriptor{QStringLiteral("7"), false}});
    const std::optional<TKIndexSet> sorted = controller->recordBrowser().sortedItemsForListView();
    ASSERT_TRUE(sorted);
    EXPECT_EQ(titlesOf(*sorted),
        (QStringList{"Mail account", "Car insurance", "Travel cover", "Bank portal", "Home insurance", "Office wiki"}));
    controller->changeView(MainWindow::kListView);
    EXPECT_EQ(titlesOf(controller->recordBrowser().indexSetForExporting(true)), shownTitles());

    controller->setListSortDescriptors({});
    EXPECT_FALSE(controller->recordBrowser().sortedItemsForListView());
}

TEST_F(SelectionFixture, WebLoginTestNeedsOneWebLoginRow)
{
    EXPECT_EQ(controller->recordBrowser().typeUIDForTableViewSelectedRow(nullptr), QString());
    EXPECT_FALSE(controller->recordBrowser().validateWebLogin());
    EXPECT_FALSE(controller->recordBrowser().validateEmailSingleRecord());

    showList();
    QAbstractItemModel& model = *widgetNamed<TKTableView>(window, "mListViewTypesTable")->model();
    select(*widgetNamed<TKTableView>(window, "mListViewTypesTable"), {model.index(0, 0)}); // Bank portal, a web login
    EXPECT_TRUE(controller->recordBrowser().validateWebLogin());
    EXPECT_TRUE(controller->recordBrowser().validateEmailSingleRecord());
    select(*widgetNamed<TKTableView>(window, "mListViewTypesTable"), {model.index(1, 0)}); // Car insurance
    EXPECT_FALSE(controller->recordBrowser().validateWebLogin());
    select(*widgetNamed<TKTableView>(window, "mListViewTypesTable"), {model.index(0, 0), model.index(2, 0)});
    EXPECT_FALSE(controller->recordBrowser().validateWebLogin());
    EXPECT_FALSE(controller->recordBrowser().validateEmailSingleRecord());
}

} // namespace
