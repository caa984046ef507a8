#include "app/MainWindow.h"

#include "support/WidgetNamed.h"

#include <QAbstractButton>
#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MainWindow, ShowsTheApplicationTitle)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessarin Dadi"));
    EXPECT_FALSE(window.grab().isNull());
}

// Writes down every signal by which the window says what the user pressed.
void listenToPresses(MainWindow& window, QStringList& heard)
{
    const auto note = [&heard](const QString& what) { heard.append(what); };
    using Button = MainWindow::RecordButton;
    QObject::connect(&window, &MainWindow::recordButtonClicked, &window, [note](Button button) {
        const std::pair<Button, const char*> names[] = {{Button::SelectRecords, "select records"},
            {Button::SelectAll, "select all"}, {Button::Edit, "edit"}, {Button::ColumnDuplicate, "column duplicate"},
            {Button::Delete, "delete"}, {Button::TreeDuplicate, "tree duplicate"}};
        for (const auto& [known, name] : names) {
            if (known == button)
                note(QString::fromLatin1(name));
        }
    });
    QObject::connect(&window, &MainWindow::preferencesButtonClicked, &window, [note] { note("preferences"); });
    QObject::connect(&window, &MainWindow::lockButtonClicked, &window, [note] { note("lock"); });
    QObject::connect(&window, &MainWindow::viewChosen, &window, [note](int tag) { note(QString("view %1").arg(tag)); });
    QObject::connect(&window, &MainWindow::maskButtonClicked, &window, [note] { note("mask button"); });
    QObject::connect(&window, &MainWindow::maskMenuItemChosen, &window, [note] { note("mask menu item"); });
    QObject::connect(&window, &MainWindow::maskAllMenuItemChosen, &window, [note] { note("mask all"); });
    QObject::connect(&window, &MainWindow::detailsToggleClicked, &window,
        [note](bool on) { note(on ? "details on" : "details off"); });
    QObject::connect(&window, &MainWindow::dashboardBannerCloseClicked, &window, [note] { note("banner"); });
}

// The controller hears the window's parts only through its signals: each part, found by its name, says which one
// it was, once, and nothing else speaks.
TEST(MainWindow, EachPartPressedSaysWhichOneItWas)
{
    struct Case {
        const char* part;
        bool isMenuItem;
        QString heard;
    };
    const Case cases[] = {
        {"_selectRecordsButton", false, "select records"},
        {"_selectAllButton", false, "select all"},
        {"mEditButton", false, "edit"},
        {"mColumnDuplicateButton", false, "column duplicate"},
        {"mDeleteButton", false, "delete"},
        {"mTreeDuplicateButton", false, "tree duplicate"},
        {"mToolbarOptionButton", false, "preferences"},
        {"mToolbarLockButton", false, "lock"},
        {"ListViewButton", false, QString("view %1").arg(MainWindow::kListView)},
        {"TreeViewButton", false, QString("view %1").arg(MainWindow::kTreeView)},
        {"mUnmaskButton", false, "mask button"},
        // The toggles start checked: a press asks to hide the details.
        {"mColumnToggleInfoButton", false, "details off"},
        {"mListToggleInfoButton", false, "details off"},
        {"mTreeToggleInfoButton", false, "details off"},
        {"closeDashboardButton", false, "banner"},
        {"maskMenuItemTagged401", true, "mask menu item"},
        {"_maskMenuItem", true, "mask all"},
    };
    MainWindow window;
    QStringList heard;
    listenToPresses(window, heard);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.part);
        heard.clear();
        const QString part = QString::fromLatin1(testCase.part);
        if (testCase.isMenuItem)
            widgetNamed<QAction>(&window, part)->trigger();
        else
            widgetNamed<QAbstractButton>(&window, part)->click();
        EXPECT_EQ(heard, QStringList{testCase.heard});
    }
}

// The mask button and its menu item name what the next press does; the info toggles and their menu item follow
// the details pane, which leaves the records split and comes back into it.
TEST(MainWindow, ShownStatesReachEveryPartThatShowsThem)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* button = widgetNamed<QAbstractButton>(&window, "mUnmaskButton");
    auto* maskItem = widgetNamed<QAction>(&window, "maskMenuItemTagged401");
    for (const bool on : {true, false}) {
        window.showMaskOn(on);
        const QString next = on ? "Unmask" : "Mask";
        EXPECT_EQ(window.isMaskOn(), on);
        EXPECT_EQ(button->isChecked(), on);
        EXPECT_EQ(QStringList({button->text(), button->toolTip(), maskItem->text()}), QStringList({next, next, next}));
    }
    QWidget* details = widgetNamed<QWidget>(&window, "mDetailsViewContainer");
    for (const bool show : {false, true}) {
        window.showDetailsPane(show);
        EXPECT_EQ(window.isDetailsToggleOn(), show);
        EXPECT_EQ(details->isVisibleTo(&window), show);
        for (const char* toggle : {"mColumnToggleInfoButton", "mListToggleInfoButton", "mTreeToggleInfoButton"})
            EXPECT_EQ(widgetNamed<QAbstractButton>(&window, toggle)->isChecked(), show) << toggle;
        EXPECT_EQ(widgetNamed<QAction>(&window, "showDetailsMenuItemTagged400")->text(),
            show ? "Hide Details" : "Show Details");
    }
}

} // namespace
