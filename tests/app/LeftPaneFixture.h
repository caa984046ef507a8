#pragma once

#include "RecordViewsFixture.h"

#include "app/MainWindow.h"
#include "app/TSNLeftPaneViewController.h"
#include "support/WidgetNamed.h"

#include <QListView>
#include <QTest>

// The six records of GuiFixture in a shown main window, and clicks on the rows of its left pane. Public: the
// tables' cases arrange the fixture from outside.
class LeftPaneFixture : public RecordViewsFixture {
public:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        pane = widgetNamed<TSNLeftPaneViewController>(window, "leftPaneViewController");
    }

    void clickRow(int row)
    {
        QListView& table = *pane->tableView();
        QTest::mouseClick(
            table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(row, 0)).center());
    }

    void goOffline() { reachability.change(ReachabilityMonitor::Status::NotReachable); }

    TSNLeftPaneViewController* pane = nullptr;
};
