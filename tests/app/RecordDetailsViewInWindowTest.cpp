// The record details view in the main window: installed in the details slot, showing the record chosen in the list,
// and emptied with the list unless something is pending in it.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "support/WidgetNamed.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecordDetailsViewInWindowTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        RecordingController& made = makeAwakeController();
        controller = &made;
        window = made.mainWindow();
        made.initCategoryUIControl();
        made.initTypesUIControl();
        made.initTableColumnSorting();
        made.initSubviews();
        window->resize(1100, 700);
        window->show();
        made.reloadRecordTable();
        view = made.recordDetailsView();
    }

    void selectRow(int row)
    {
        QListView& list = *widgetNamed<QListView>(window, "mColumnViewDescriptionTable");
        list.selectionModel()->select(controller->recordListModel()->index(row), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
    }

    // Filters the list down to nothing.
    void emptyTheList()
    {
        widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("no record holds this"));
        controller->reloadRecordTable();
        QApplication::processEvents();
        ASSERT_EQ(controller->recordListModel()->rowCount(), 0);
    }

    RecordingController* controller = nullptr;
    MainWindow* window = nullptr;
    TSNRecordDetailsViewController* view = nullptr;
};

TEST_F(RecordDetailsViewInWindowTest, ChosenRecordShowsInTheDetailsSlot)
{
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(widgetNamed<QWidget>(window, "mDetailsViewContainer")->isAncestorOf(view));
    selectRow(0);
    const QVariantMap listed = controller->recordListModel()->index(0).data(RecordListModel::RecordRole).toMap();
    EXPECT_EQ(view->recordDictionary().value(fieldKey(0)), listed.value(fieldKey(0)));
    EXPECT_GT(view->rowCount(), 0);
}

TEST_F(RecordDetailsViewInWindowTest, EmptyListEmptiesTheViewButKeepsANewRecord)
{
    selectRow(0);
    emptyTheList();
    EXPECT_TRUE(view->recordDictionary().isEmpty());
    EXPECT_EQ(view->rowCount(), 0);

    view->showNewRecordModeFrom({{kRecordCategoryUID, kUnfiledUIDText}, {kRecordTypeUID, kUnfiledUIDText}});
    controller->reloadRecordTable();
    QApplication::processEvents();
    EXPECT_TRUE(view->isAdding());
    EXPECT_EQ(view->rowCount(), 11);
}

} // namespace
