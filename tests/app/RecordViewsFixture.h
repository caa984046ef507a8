#pragma once

#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "facade/StoredItemKeys.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

// The six records of GuiFixture in a shown main window, and ways to select rows in its three record views.
// Public: the table's cases arrange the fixture from outside.
class RecordViewsFixture : public ControllerFixture {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeShownController();
        window = controller->mainWindow();
    }

    void setField(const QString& title, int field, const QString& value)
    {
        const std::uint32_t item = itemIndexOf(title);
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
        record.insert(fieldKey(field), value);
        ASSERT_EQ(facade().replaceItem(record, item, false), FacadeResult::Success);
    }

    QStringList titlesOf(const TKIndexSet& items)
    {
        QStringList titles;
        for (int i = 0; i < items.count(); ++i)
            titles << facade().mItems().value(int(items.indexAtIndex(i))).toMap().value(fieldKey(0)).toString();
        return titles;
    }

    static void select(QAbstractItemView& view, const QList<QModelIndex>& rows)
    {
        view.selectionModel()->clearSelection();
        for (const QModelIndex& row : rows)
            view.selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void showList()
    {
        widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kListView)->click();
    }

    // A small outline: one heading with the two insurance records of Personal under it.
    void showTree()
    {
        widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kTreeView)->click();
        auto* heading = new QStandardItem(QStringLiteral("Insurance"));
        for (const QString& title : {QStringLiteral("Car insurance"), QStringLiteral("Home insurance")}) {
            auto* row = new QStandardItem(title);
            row->setData(qlonglong(itemIndexOf(title)), RecordListModel::ItemIndexRole);
            heading->appendRow(row);
        }
        tree.appendRow(heading);
        widgetNamed<QTreeView>(window, "mTreeViewOutlineView")->setModel(&tree);
    }

    QStandardItemModel tree;
    RecordingController* controller = nullptr;
    MainWindow* window = nullptr;
};
