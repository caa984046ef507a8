// The main window's toolbar: its items, the Types item that follows the view mode and the user's choice to keep
// it, the context menu and the tab switch.
#include "RecordViewsFixture.h"

#include "app/MainToolbarItems.h"
#include "app/SyncButtonSpin.h"
#include "app/TSNCustomToolBar.h"
#include "app/ValidatedViewToolbarItem.h"
#include "support/WidgetNamed.h"
#include "widgets/MenuValidator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace MainToolbarItems;

class ToolbarFixture : public RecordViewsFixture {
public:
    void SetUp() override
    {
        RecordViewsFixture::SetUp();
        store().setValue(true, StartupKeys::kTypesToolBarItemPresence);
        controller->initTypesUIControl();
    }

    ValidatedViewToolbarItem& item(const QString& identifier)
    {
        return *static_cast<ValidatedViewToolbarItem*>(controller->toolbarItem(identifier));
    }
    // The identifiers of our items in the toolbar, left to right.
    QStringList itemsInToolbar() const
    {
        QStringList shown;
        for (QAction* action : widgetNamed<TSNCustomToolBar>(window, "mainToolbar")->actions()) {
            if (auto* entry = qobject_cast<ValidatedViewToolbarItem*>(action))
                shown << entry->identifier();
        }
        return shown;
    }
    QAction& contextItem(const char* name)
    {
        QAction* found = controller->toolbarContextMenu().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QVariant storedPresence() { return store().objectForKey(StartupKeys::kTypesToolBarItemPresence); }
};

const QStringList kAllItems{
    kToolbarCategories, kToolbarType, kToolbarViewsType, kToolbarOptions, kToolbarLock, kToolbarSearch};

TEST_F(ToolbarFixture, ItemsStandInDefaultOrderWrappingTheWindowsViews)
{
    EXPECT_EQ(itemsInToolbar(), kAllItems);
    const std::map<QString, QWidget*> views{
        {kToolbarCategories, widgetNamed<QWidget>(window, "mToolbarCategoriesView")},
        {kToolbarViewsType, widgetNamed<QWidget>(window, "mToolbarSelectionView")},
        {kToolbarOptions, widgetNamed<QWidget>(window, "mOptionLockView")},
        {kToolbarLock, widgetNamed<QWidget>(window, "mLockView")},
        {kToolbarSearch, widgetNamed<QWidget>(window, "mToolbarSearchView")}};
    for (const Item& entry : defaultItems()) {
        SCOPED_TRACE(entry.identifier.toStdString());
        ValidatedViewToolbarItem& shown = item(entry.identifier);
        EXPECT_EQ(shown.itemToolTip(), entry.toolTip);
        EXPECT_EQ(MenuValidator::tag(shown), entry.tag == kNoTag ? 0 : entry.tag);
        if (entry.identifier != kToolbarType) {
            EXPECT_EQ(shown.label(), entry.label);
            EXPECT_EQ(shown.view(), views.at(entry.identifier));
            EXPECT_TRUE(shown.view()->isVisibleTo(window));
        }
    }
    EXPECT_TRUE(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->isVisibleTo(window));
    EXPECT_TRUE(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->isVisibleTo(window));
    // The sync button turns with the spin.
    EXPECT_EQ(controller->syncButtonSpin().button(), widgetNamed<QToolButton>(window, "_syncButton"));
}

struct ModeCase {
    const char* name;
    int tag;
    bool typesShown;
};

class TypesItemPerMode : public ToolbarFixture, public ::testing::WithParamInterface<ModeCase> { };

TEST_P(TypesItemPerMode, ShowsItsViewAndLabelOnlyInTheListView)
{
    const ModeCase& testCase = GetParam();
    widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"))->setEnabled(false);
    controller->changeView(testCase.tag == MainWindow::kListView ? MainWindow::kTreeView : MainWindow::kListView);
    controller->changeView(testCase.tag);
    ValidatedViewToolbarItem& types = item(kToolbarType);
    EXPECT_EQ(types.view() == widgetNamed<QWidget>(window, "mToolbarTypesView"), testCase.typesShown);
    EXPECT_EQ(types.view() == widgetNamed<QWidget>(window, "mToolbarTypesViewDummy"), !testCase.typesShown);
    EXPECT_EQ(widgetNamed<QWidget>(window, "mToolbarTypesView")->isVisibleTo(window), testCase.typesShown);
    EXPECT_EQ(types.label(), testCase.typesShown ? QStringLiteral("Types") : QString());
    EXPECT_EQ(types.itemToolTip(), testCase.typesShown ? QStringLiteral("Types") : QString());
    if (testCase.typesShown) {
        EXPECT_TRUE(widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"))->isEnabled());
    }
    // Every item stays usable, the search field above all.
    for (const QString& identifier : kAllItems)
        EXPECT_TRUE(item(identifier).isEnabled()) << identifier.toStdString();
    EXPECT_TRUE(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Toolbar, TypesItemPerMode,
    ::testing::Values(ModeCase{"ColumnView", 0, false}, ModeCase{"ListView", 1, true}, ModeCase{"TreeView", 2, false}),
    [](const ::testing::TestParamInfo<ModeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ToolbarFixture, WithoutAStoredPresenceTheTypesItemKeepsItsView)
{
    store().removeObjectForKey(StartupKeys::kTypesToolBarItemPresence);
    controller->changeView(MainWindow::kTreeView);
    EXPECT_EQ(item(kToolbarType).view(), widgetNamed<QWidget>(window, "mToolbarTypesView"));
}

TEST_F(ToolbarFixture, TheContextMenuRemovesAndAddsTheTypesItem)
{
    QAction& types = contextItem("typesItemToggle");
    types.setChecked(false);
    types.trigger(); // checks it: nothing to add
    EXPECT_EQ(itemsInToolbar(), kAllItems);
    types.setChecked(true);
    types.trigger();
    QStringList withoutTypes = kAllItems;
    withoutTypes.removeOne(kToolbarType);
    EXPECT_EQ(itemsInToolbar(), withoutTypes);
    EXPECT_EQ(storedPresence(), QVariant(false));
    types.trigger();
    EXPECT_EQ(itemsInToolbar(), kAllItems);
    EXPECT_EQ(storedPresence(), QVariant(true));
}

TEST_F(ToolbarFixture, TheTypesItemPutBackFollowsTheViewShown)
{
    controller->changeView(MainWindow::kListView);
    controller->setTypesToolbarItemPresent(false);
    controller->changeView(MainWindow::kColumnView);
    controller->setTypesToolbarItemPresent(true);
    EXPECT_EQ(item(kToolbarType).view(), widgetNamed<QWidget>(window, "mToolbarTypesViewDummy"));
    controller->changeView(MainWindow::kListView);
    EXPECT_EQ(item(kToolbarType).view(), widgetNamed<QWidget>(window, "mToolbarTypesView"));
}

TEST_F(ToolbarFixture, ARestartAfterRemovalStartsWithoutTheTypesItem)
{
    controller->setTypesToolbarItemPresent(false);
    controller = &makeShownController();
    window = controller->mainWindow();
    EXPECT_FALSE(itemsInToolbar().contains(kToolbarType));
    EXPECT_FALSE(controller->isToolbarItemInToolbar(kToolbarType));
    // Putting it back stores the choice for the next start.
    controller->setTypesToolbarItemPresent(true);
    EXPECT_EQ(itemsInToolbar(), kAllItems);
    EXPECT_EQ(storedPresence(), QVariant(true));
}

struct DisplayModeChoice {
    const char* name;
    const char* item;
    int mode;
    bool labels;
};

class ContextDisplayModes : public ToolbarFixture, public ::testing::WithParamInterface<DisplayModeChoice> { };

TEST_P(ContextDisplayModes, ChoosingAModeStoresItAndShowsOrHidesTheLabels)
{
    const DisplayModeChoice& testCase = GetParam();
    contextItem(testCase.item).trigger();
    EXPECT_EQ(widgetNamed<TSNCustomToolBar>(window, "mainToolbar")->displayMode(), testCase.mode);
    EXPECT_EQ(store().objectForKey(TSNCustomToolBar::kToolbarDisplayModeKey).toInt(), testCase.mode);
    for (const QString& identifier : kAllItems)
        EXPECT_EQ(item(identifier).isLabelShown(), testCase.labels) << identifier.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Toolbar, ContextDisplayModes,
    ::testing::Values(DisplayModeChoice{"IconAndText", "displayMode1", 1, true},
        DisplayModeChoice{"IconOnly", "displayMode2", 2, false}),
    [](const ::testing::TestParamInfo<DisplayModeChoice>& testCase) { return std::string(testCase.param.name); });

TEST_F(ToolbarFixture, SelectTabViewSwitchesThePageAndValidates)
{
    const qsizetype validations = countOfStep(QStringLiteral("validateUIControls"));
    controller->selectTabView(MainWindow::kTreeView);
    EXPECT_EQ(window->currentPageIdentifier(), QStringLiteral("TreeView"));
    EXPECT_GT(countOfStep(QStringLiteral("validateUIControls")), validations);
    EXPECT_EQ(item(kToolbarType).itemToolTip(), QStringLiteral("Types"));
}

TEST_F(ToolbarFixture, ThePreferencesButtonOpensTheSettingsScreen)
{
    widgetNamed<QToolButton>(window, "mToolbarOptionButton")->click();
    EXPECT_EQ(controller->selectedRow(), 4);
    EXPECT_EQ(widgetNamed<QStackedWidget>(window, "_contentBox")->currentWidget(),
        controller->screenFactory().screen(ScreenFactory::Screen::Settings));
}

} // namespace
