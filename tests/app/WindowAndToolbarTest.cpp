#include "RecordViewsFixture.h"

#include "app/TKToolBarCustomView.h"
#include "app/TSNCustomToolBar.h"
#include "support/WidgetNamed.h"
#include "widgets/TKTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <ostream>

namespace {

// --- Ctrl+F ---

// The shown main window, active, with another field of it being edited.
class SearchKeyFixture : public RecordViewsFixture {
public:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("bank"));
        other = new QLineEdit(widgetNamed<QWidget>(window, "mDetailsViewContainer"));
        widgetNamed<QWidget>(window, "mDetailsViewContainer")->layout()->addWidget(other);
        other->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        other->setFocus();
        QTest::keyClicks(other, QStringLiteral("note"));
        ASSERT_TRUE(other->hasFocus());
    }

    QLineEdit* other = nullptr;
};

TEST_F(SearchKeyFixture, CtrlFFocusesTheSearchFieldWithItsTextSelected)
{
    const qsizetype before = countOfStep(QStringLiteral("focusSearchField"));
    QTest::keyClick(other, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->hasFocus());
    EXPECT_EQ(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->selectedText(), QStringLiteral("bank"));
    EXPECT_EQ(countOfStep(QStringLiteral("focusSearchField")), before + 1);
    // No menu of recent searches pops up.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(other->text(), QStringLiteral("note"));
    EXPECT_EQ(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->text(), QStringLiteral("bank"));
}

TEST_F(SearchKeyFixture, CtrlFFromTheRecordListToo)
{
    widgetNamed<QListView>(window, "mColumnViewDescriptionTable")->setFocus();
    QTest::keyClick(widgetNamed<QListView>(window, "mColumnViewDescriptionTable"), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->hasFocus());
}

struct OtherKeyCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    const char* typed; // what the edited field shows afterwards; none: what the field makes of it is its own
};

// Named, so that GoogleTest does not print the case's bytes (its padding is never written).
void PrintTo(const OtherKeyCase& key, std::ostream* out)
{
    *out << key.name;
}

class KeysNotTaken : public SearchKeyFixture, public ::testing::WithParamInterface<OtherKeyCase> { };

TEST_P(KeysNotTaken, LeaveTheFocusWhereItIs)
{
    const OtherKeyCase& testCase = GetParam();
    const qsizetype before = countOfStep(QStringLiteral("focusSearchField"));
    QTest::keyClick(other, Qt::Key_F, testCase.modifiers);
    EXPECT_TRUE(other->hasFocus());
    if (testCase.typed != nullptr) {
        EXPECT_EQ(other->text(), QString::fromUtf8(testCase.typed));
    }
    EXPECT_EQ(countOfStep(QStringLiteral("focusSearchField")), before);
}

INSTANTIATE_TEST_SUITE_P(TKWindow, KeysNotTaken,
    ::testing::Values(OtherKeyCase{"CtrlShiftF", Qt::ControlModifier | Qt::ShiftModifier, "note"},
        OtherKeyCase{"CtrlAltF", Qt::ControlModifier | Qt::AltModifier, nullptr},
        OtherKeyCase{"PlainF", Qt::NoModifier, "notef"}, OtherKeyCase{"ShiftF", Qt::ShiftModifier, nullptr}),
    [](const ::testing::TestParamInfo<OtherKeyCase>& testCase) { return std::string(testCase.param.name); });

// --- The list view's table ---

TEST_F(RecordViewsFixture, ListViewTableFollowsTheSortDescriptors)
{
    TKTableView& table = *widgetNamed<TKTableView>(window, "mListViewTypesTable");
    EXPECT_EQ(table.sortDescriptors(), controller->recordBrowser().listSortDescriptors());
    ASSERT_FALSE(table.sortDescriptors().isEmpty());
    EXPECT_EQ(table.identifierOfColumn(table.searchColumn()), table.sortDescriptors().first().key);
    // A click on another column's header makes it the searched one.
    table.horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
    EXPECT_EQ(table.sortDescriptors().first().key, QStringLiteral("2"));
    EXPECT_EQ(table.searchColumn(), 2);
}

// --- Toolbar display modes ---

struct DisplayModeCase {
    const char* name;
    int mode;
    bool taken;
    Qt::ToolButtonStyle style; // the toolbar's style afterwards
};

class DisplayModes : public RecordViewsFixture, public ::testing::WithParamInterface<DisplayModeCase> { };

TEST_P(DisplayModes, StoredAndAppliedOrRefused)
{
    const DisplayModeCase& testCase = GetParam();
    TSNCustomToolBar& toolbar = *widgetNamed<TSNCustomToolBar>(window, "mainToolbar");
    ASSERT_TRUE(toolbar.setDisplayMode(TSNCustomToolBar::kDisplayModeIconAndLabel));
    EXPECT_EQ(toolbar.setDisplayMode(testCase.mode), testCase.taken);
    EXPECT_EQ(toolbar.toolButtonStyle(), testCase.style);
    EXPECT_EQ(store().objectForKey(TSNCustomToolBar::kToolbarDisplayModeKey).toInt(),
        testCase.taken ? testCase.mode : TSNCustomToolBar::kDisplayModeIconAndLabel);
    EXPECT_EQ(toolbar.displayMode(), testCase.taken ? testCase.mode : TSNCustomToolBar::kDisplayModeIconAndLabel);
}

INSTANTIATE_TEST_SUITE_P(TSNCustomToolBar, DisplayModes,
    ::testing::Values(DisplayModeCase{"Default", 0, true, Qt::ToolButtonFollowStyle},
        DisplayModeCase{"IconAndLabel", 1, true, Qt::ToolButtonTextUnderIcon},
        DisplayModeCase{"IconOnly", 2, true, Qt::ToolButtonIconOnly},
        DisplayModeCase{"LabelOnlyRefused", 3, false, Qt::ToolButtonTextUnderIcon},
        DisplayModeCase{"UnknownRefused", 7, false, Qt::ToolButtonTextUnderIcon},
        DisplayModeCase{"NegativeRefused", -1, false, Qt::ToolButtonTextUnderIcon}),
    [](const ::testing::TestParamInfo<DisplayModeCase>& testCase) { return std::string(testCase.param.name); });

class StartFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
    }
};

TEST_F(StartFixture, StoredDisplayModeIsAppliedAtStart)
{
    setStored(TSNCustomToolBar::kToolbarDisplayModeKey, 2);
    MainWindow& window = *makeShownController().mainWindow();
    EXPECT_EQ(widgetNamed<TSNCustomToolBar>(&window, "mainToolbar")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(widgetNamed<TSNCustomToolBar>(&window, "mainToolbar")->displayMode(), 2);
}

TEST_F(StartFixture, StoredLabelOnlyModeIsNotApplied)
{
    setStored(TSNCustomToolBar::kToolbarDisplayModeKey, 3);
    MainWindow& window = *makeShownController().mainWindow();
    EXPECT_EQ(widgetNamed<TSNCustomToolBar>(&window, "mainToolbar")->toolButtonStyle(), Qt::ToolButtonFollowStyle);
    EXPECT_EQ(store().objectForKey(TSNCustomToolBar::kToolbarDisplayModeKey).toInt(), 3);
}

// --- The toolbar's drag area ---

TEST_F(RecordViewsFixture, PressInTheToolbarsDragAreaMovesTheWindow)
{
    std::vector<QWindow*> moved;
    TKToolBarCustomView::setWindowMoverForTesting([&moved](QWindow& handle) {
        moved.push_back(&handle);
        return true;
    });
    TKToolBarCustomView& area = *widgetNamed<TKToolBarCustomView>(window, "toolbarDragView");
    ASSERT_TRUE(area.isVisible());
    EXPECT_TRUE(area.mouseDownCanMoveWindow());
    QTest::mousePress(&area, Qt::RightButton, {}, area.rect().center());
    EXPECT_TRUE(moved.empty());
    QTest::mousePress(&area, Qt::LeftButton, {}, area.rect().center());
    TKToolBarCustomView::setWindowMoverForTesting({});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front(), window->windowHandle());
}

TEST(TKToolBarCustomView, DrawsNothing)
{
    QWidget ground;
    ground.resize(120, 40);
    QPalette palette = ground.palette();
    palette.setColor(QPalette::Window, QColor(200, 30, 30));
    ground.setPalette(palette);
    ground.setAutoFillBackground(true);
    auto* area = new TKToolBarCustomView(&ground);
    area->setGeometry(10, 5, 100, 30);
    const QImage picture = ground.grab().toImage();
    EXPECT_EQ(picture.pixelColor(60, 20), QColor(200, 30, 30));
}

} // namespace
