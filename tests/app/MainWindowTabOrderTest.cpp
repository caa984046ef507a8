// Tab through the main window in each record view: from the search field to the left pane, the record list and the
// record's details, as the window reads, then round through the toolbar to the search field again; Shift+Tab walks
// the same ring backwards.
#include "RecordViewsFixture.h"

#include "app/MainWindow.h"
#include "app/TSNCustomToolBar.h"
#include "app/TSNLeftPaneViewController.h"
#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListView>
#include <QPoint>
#include <QRect>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

enum class TabRegion { Search, Toolbar, LeftPane, Header, RecordList, Details, Elsewhere };

const char* tabRegionName(TabRegion region)
{
    switch (region) {
    case TabRegion::Search:
        return "search";
    case TabRegion::Toolbar:
        return "toolbar";
    case TabRegion::LeftPane:
        return "left pane";
    case TabRegion::Header:
        return "header";
    case TabRegion::RecordList:
        return "record list";
    case TabRegion::Details:
        return "details";
    case TabRegion::Elsewhere:
        break;
    }
    return "elsewhere";
}

QString tabStopName(const QWidget* widget)
{
    if (widget == nullptr)
        return QStringLiteral("(none)");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    for (const QWidget* named = widget; named != nullptr; named = named->parentWidget()) {
        if (!named->objectName().isEmpty())
            return name + u'(' + named->objectName() + u')';
    }
    return name;
}

// Whether some of the widget lies inside each widget that holds it (a bar slid out under its frame's edge does not).
bool tabStopInSight(const QWidget& widget)
{
    const QWidget* window = widget.window();
    QRect seen(widget.mapTo(window, QPoint(0, 0)), widget.size());
    for (const QWidget* holder = widget.parentWidget(); holder != nullptr && holder != window;
         holder = holder->parentWidget())
        seen &= QRect(holder->mapTo(window, QPoint(0, 0)), holder->size());
    return !seen.isEmpty();
}

struct TabViewCase {
    const char* name;
    int view;
};

class MainWindowTabOrderTest : public RecordViewsFixture, public ::testing::WithParamInterface<TabViewCase> {
protected:
    TabRegion regionOf(const QWidget* widget) const
    {
        const auto within = [widget](const QWidget* area) { return area == widget || area->isAncestorOf(widget); };
        if (widget == widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField")))
            return TabRegion::Search;
        if (within(widgetNamed<TSNCustomToolBar>(window, "mainToolbar")))
            return TabRegion::Toolbar;
        if (within(widgetNamed<TSNLeftPaneViewController>(window, "leftPaneViewController")))
            return TabRegion::LeftPane;
        if (within(widgetNamed<QStackedWidget>(window, "mTabView")->currentWidget()))
            return TabRegion::RecordList;
        if (within(widgetNamed<QWidget>(window, "mDetailsViewContainer")))
            return TabRegion::Details;
        if (within(widgetNamed<QWidget>(window, "recordsView")))
            return TabRegion::Header;
        return TabRegion::Elsewhere;
    }

    // The record list of the view shown, with its first record selected, so the details show a record.
    QAbstractItemView& showViewWithARecord(int view)
    {
        widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(view)->click();
        QAbstractItemView* list = view == MainWindow::kListView
            ? static_cast<QAbstractItemView*>(widgetNamed<TKTableView>(window, "mListViewTypesTable"))
            : view == MainWindow::kTreeView
            ? static_cast<QAbstractItemView*>(widgetNamed<QTreeView>(window, "mTreeViewOutlineView"))
            : static_cast<QAbstractItemView*>(widgetNamed<QListView>(window, "mColumnViewDescriptionTable"));
        QModelIndex first = list->model()->index(0, 0);
        if (view == MainWindow::kTreeView) {
            widgetNamed<QTreeView>(window, "mTreeViewOutlineView")->expandAll();
            first = list->model()->index(0, 0, first);
        }
        EXPECT_TRUE(first.isValid());
        list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QApplication::processEvents();
        return *list;
    }

    // The widgets the key visits from the search field until the focus is back there (or stays put, or goes round
    // without it); `closed` tells whether it came back to the search field.
    QList<QWidget*> ring(Qt::Key key, bool& closed)
    {
        QList<QWidget*> visited;
        closed = false;
        widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setFocus(Qt::OtherFocusReason);
        QWidget* current = window->focusWidget();
        for (int step = 0; step < 200 && current != nullptr; ++step) {
            visited << current;
            QTest::keyClick(current, key);
            QWidget* next = window->focusWidget();
            closed = next == widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"));
            if (next == current || closed || visited.contains(next))
                break;
            current = next;
        }
        return visited;
    }

    QString describe(const QList<QWidget*>& stops) const
    {
        QStringList names;
        for (const QWidget* stop : stops)
            names << tabStopName(stop) + QStringLiteral(" [") + QString::fromLatin1(tabRegionName(regionOf(stop)))
                    + u']';
        return names.join(QStringLiteral(" -> "));
    }

    // The regions in the order the stops pass through them, each once.
    QList<TabRegion> regionsPassed(const QList<QWidget*>& stops) const
    {
        QList<TabRegion> regions;
        for (const QWidget* stop : stops) {
            const TabRegion region = regionOf(stop);
            if (regions.isEmpty() || regions.last() != region)
                regions << region;
        }
        return regions;
    }
};

TEST_P(MainWindowTabOrderTest, TabGoesFromTheSearchFieldThroughTheWindowInReadingOrder)
{
    QAbstractItemView& list = showViewWithARecord(GetParam().view);
    QApplication::setActiveWindow(window);

    ASSERT_TRUE(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->isVisible()
        && tabStopInSight(*widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))));
    bool closed = false;
    const QList<QWidget*> forward = ring(Qt::Key_Tab, closed);
    const std::string shown = describe(forward).toStdString();
    ASSERT_GT(forward.size(), 3) << shown;
    // Round the whole window and back to the search field, never through something out of sight.
    EXPECT_TRUE(closed) << shown << " then " << tabStopName(window->focusWidget()).toStdString();
    for (const QWidget* stop : forward) {
        EXPECT_TRUE(stop->isVisible() && stop->isEnabled() && tabStopInSight(*stop))
            << tabStopName(stop).toStdString() << " is out of sight in " << shown;
    }
    EXPECT_TRUE(forward.contains(&list)) << shown;

    // Each region once, in reading order; the header's controls lie between the left pane and the list.
    QList<TabRegion> regions = regionsPassed(forward);
    regions.removeAll(TabRegion::Header);
    const QList<TabRegion> expected{
        TabRegion::Search, TabRegion::LeftPane, TabRegion::RecordList, TabRegion::Details, TabRegion::Toolbar};
    EXPECT_EQ(regions, expected) << shown;

    // Shift+Tab walks the same ring the other way.
    QList<QWidget*> backward = ring(Qt::Key_Backtab, closed);
    EXPECT_TRUE(closed);
    ASSERT_FALSE(backward.isEmpty());
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(describe(backward).toStdString(), shown);
}

INSTANTIATE_TEST_SUITE_P(Views, MainWindowTabOrderTest,
    ::testing::Values(TabViewCase{"Column", MainWindow::kColumnView}, TabViewCase{"List", MainWindow::kListView},
        TabViewCase{"Tree", MainWindow::kTreeView}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
