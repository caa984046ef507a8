// What the main window's controls say and offer, as a person reads them: the mask button names the state a press
// switches to, and the record commands under the list are offered only for a chosen record.
#include "RecordViewsFixture.h"

#include "app/CloudInstallation.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardViewController.h"
#include "lock/TSNGeneralSettingsViewController.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "support/WidgetNamed.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

class WindowLookTest : public RecordViewsFixture { };

// Every way the masking changes leaves the button naming what its next press does.
class MaskButtonTitleTest;

struct MaskEntryCase {
    const char* name;
    std::function<void(MaskButtonTitleTest&)> change;
    bool masked;
};

class MaskButtonTitleTest : public WindowLookTest, public ::testing::WithParamInterface<MaskEntryCase> {
public:
    void pressMaskButton() { widgetNamed<QToolButton>(window, "mUnmaskButton")->click(); }
    void chooseMaskMenuItem() { widgetNamed<QAction>(window, "maskMenuItemTagged401")->trigger(); }
    void startWithStoredMask(bool masked)
    {
        store().setValue(masked, StartupKeys::kMaskUnmask);
        controller->initSubviews();
    }
};

TEST_P(MaskButtonTitleTest, NamesTheStateItSwitchesTo)
{
    GetParam().change(*this);
    QToolButton& button = *widgetNamed<QToolButton>(window, "mUnmaskButton");
    EXPECT_EQ(button.isChecked(), GetParam().masked);
    const QString next = GetParam().masked ? QStringLiteral("Unmask") : QStringLiteral("Mask");
    EXPECT_EQ(button.text(), next);
    EXPECT_EQ(button.toolTip(), next);
    EXPECT_EQ(widgetNamed<QAction>(window, "maskMenuItemTagged401")->text(), next);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, MaskButtonTitleTest,
    ::testing::Values(
        MaskEntryCase{"StartUnmasked", [](MaskButtonTitleTest& fixture) { fixture.startWithStoredMask(false); }, false},
        MaskEntryCase{"StartMasked", [](MaskButtonTitleTest& fixture) { fixture.startWithStoredMask(true); }, true},
        MaskEntryCase{"ButtonPressedOnce",
            [](MaskButtonTitleTest& fixture) {
                fixture.startWithStoredMask(false);
                fixture.pressMaskButton();
            },
            true},
        MaskEntryCase{"ButtonPressedTwice",
            [](MaskButtonTitleTest& fixture) {
                fixture.startWithStoredMask(false);
                fixture.pressMaskButton();
                fixture.pressMaskButton();
            },
            false},
        MaskEntryCase{"MenuItemChosen",
            [](MaskButtonTitleTest& fixture) {
                fixture.startWithStoredMask(false);
                fixture.chooseMaskMenuItem();
            },
            true},
        MaskEntryCase{"MenuItemChosenWhileMasked",
            [](MaskButtonTitleTest& fixture) {
                fixture.startWithStoredMask(true);
                fixture.chooseMaskMenuItem();
            },
            false}),
    [](const ::testing::TestParamInfo<MaskEntryCase>& testCase) { return std::string(testCase.param.name); });

// Edit and Delete under the column view act on the chosen record: with none chosen, or none to choose, they are off.
TEST_F(WindowLookTest, EditAndDeleteAreOfferedOnlyForAChosenRecord)
{
    QListView& list = *widgetNamed<QListView>(window, "mColumnViewDescriptionTable");
    list.selectionModel()->clearSelection();
    controller->validateUIControls();
    EXPECT_FALSE(widgetNamed<QPushButton>(window, "mEditButton")->isEnabled());
    EXPECT_FALSE(widgetNamed<QPushButton>(window, "mDeleteButton")->isEnabled());

    list.setCurrentIndex(list.model()->index(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(widgetNamed<QPushButton>(window, "mEditButton")->isEnabled());
    EXPECT_TRUE(widgetNamed<QPushButton>(window, "mDeleteButton")->isEnabled());

    // The search hides every record: nothing is left to edit or delete.
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("no record holds this"));
    controller->recordBrowser().performSearch();
    QApplication::processEvents();
    ASSERT_EQ(list.model()->rowCount(), 0);
    EXPECT_FALSE(widgetNamed<QPushButton>(window, "mEditButton")->isEnabled());
    EXPECT_FALSE(widgetNamed<QPushButton>(window, "mDeleteButton")->isEnabled());
}

// No screen the left pane shows makes the window larger than the person made it.
struct ScreenCase {
    const char* name;
    std::function<void(TKController&)> show;
};

class ScreenSizeTest : public WindowLookTest, public ::testing::WithParamInterface<ScreenCase> { };

TEST_P(ScreenSizeTest, KeepsTheWindowsSize)
{
    const QSize size(1000, 640);
    window->resize(size);
    QApplication::processEvents();
    GetParam().show(*controller);
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    EXPECT_EQ(window->size(), size);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizeTest,
    ::testing::Values(ScreenCase{"GeneralSettings", [](TKController& shown) { shown.showSettingsViewController(); }},
        ScreenCase{"SyncSettings",
            [](TKController& shown) {
                shown.showSettingsViewController();
                shown.selectSyncSettings();
            }},
        ScreenCase{"AccountSettings",
            [](TKController& shown) {
                shown.showSettingsViewController();
                shown.screenFactory().selectSettingsAtIndex(2);
            }},
        ScreenCase{"Types", [](TKController& shown) { shown.showTypesViewController(); }},
        ScreenCase{"Categories", [](TKController& shown) { shown.showCategoriesViewController(); }},
        ScreenCase{"Dashboard", [](TKController& shown) { shown.showDashboardViewController(); }},
        ScreenCase{"Backups", [](TKController& shown) { shown.showBackupViewController(); }},
        ScreenCase{"Records", [](TKController& shown) { shown.showRecordsView(); }}),
    [](const ::testing::TestParamInfo<ScreenCase>& testCase) { return std::string(testCase.param.name); });

// The cloud and sync screens of a user of each method, in the window at the size it opens at and at a large one:
// the window keeps its size, every text is whole (on one line within its label, or wrapped within its height, and
// inside the screen's width), no text scrolls sideways, and no title is said twice.
struct CloudScreenCase {
    const char* name;
    int method;
    std::function<QWidget*(TKController&, MainWindow&)> show;
};

class CloudScreenLookTest : public WindowLookTest, public ::testing::WithParamInterface<CloudScreenCase> {
public:
    static void expectWholeTexts(QWidget& screen)
    {
        std::map<QString, int> shown;
        for (QLabel* label : screen.findChildren<QLabel*>()) {
            const QString text = label->text();
            // Links are rich text: their letters are not the text's.
            if (!label->isVisible() || text.isEmpty() || text.contains(QLatin1Char('<')))
                continue;
            SCOPED_TRACE(text.toStdString());
            const QRect inside = label->contentsRect();
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(text), inside.width());
                EXPECT_LE(label->fontMetrics().height(), inside.height());
            }
            const QWidget* viewport = nullptr;
            for (const QWidget* up = label->parentWidget(); up && up != &screen; up = up->parentWidget())
                if (auto* area = qobject_cast<const QScrollArea*>(up)) {
                    viewport = area->viewport();
                    break;
                }
            const QWidget& edge = viewport ? *viewport : screen;
            EXPECT_LE(label->mapTo(&edge, QPoint(label->width(), 0)).x(), edge.width());
            // Counts, values, dates and dashes may repeat; a title never.
            if (text.contains(QRegularExpression(QStringLiteral("\\p{L}")))
                && !text.contains(QRegularExpression(QStringLiteral("\\d"))))
                ++shown[text];
        }
        for (const auto& [text, times] : shown)
            EXPECT_EQ(times, 1) << text.toStdString();
        for (const QScrollArea* area : screen.findChildren<QScrollArea*>())
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << area->objectName().toStdString();
    }
};

TEST_P(CloudScreenLookTest, KeepsTheWindowAndShowsEveryTextWholeAndOnce)
{
    const CloudScreenCase& c = GetParam();
    chooseSyncMethod(c.method);
    installCloud(*controller);
    for (const QSize& size : {QSize(1000, 640), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QApplication::processEvents();
        QWidget* screen = c.show(*controller, *window);
        ASSERT_NE(screen, nullptr);
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        EXPECT_EQ(window->size(), size);
        ASSERT_TRUE(screen->isVisible());
        expectWholeTexts(*screen);
    }
}

// Figures of an account a year in use, or none; a backup list of five with a master, or an empty one.
QWidget* cloudLookDashboard(TKController& shown, MainWindow& window, bool withData)
{
    shown.showDashboardViewController();
    auto* dashboard = window.findChild<TSNDashboardViewController*>();
    if (dashboard && dashboard->waitForRequests() && withData) {
        dashboard->loadValuesForm(QVariantMap{
            {"h", QVariantMap{{"2021-01", 60}, {"2021-02", 148}}}, {"c", "12"}, {"t", "14"}, {"r", "1234"}});
        QVariantMap backups;
        for (int i = 0; i < 5; ++i)
            backups.insert(QString::number(i),
                QVariantMap{{"fid", QStringLiteral("F%1").arg(i)}, {"recs", "30"},
                    {"ts", QStringLiteral("2021-0%1-05 8:3:9").arg(i + 1)}});
        backups.insert(QStringLiteral("lockedFileId"), QStringLiteral("F2"));
        dashboard->loadBackupData(backups);
    }
    return dashboard;
}

QWidget* cloudLookBackups(TKController& shown, MainWindow& window)
{
    shown.showBackupViewController();
    auto* backups = window.findChild<TSNBackupViewController*>();
    if (backups && backups->waitForRequests()) {
        QApplication::processEvents();
        backups->loadBackupData(QVariantMap());
        // An empty list says what will be listed and how a backup is made.
        EXPECT_TRUE(backups->emptyStateLabel()->isVisible());
    }
    return backups;
}

QWidget* cloudLookSyncSettings(TKController& shown, MainWindow& window)
{
    shown.showSettingsViewController();
    // As selectSyncSettings does, without its moment's wait: the Sync row, then its pane.
    shown.screenFactory().selectSettingsAtIndex(1);
    shown.screenFactory().showSyncSettings();
    auto* pane = window.findChild<TSNSyncSettingsViewController*>();
    if (pane)
        pane->refresh();
    QApplication::processEvents();
    return pane;
}

INSTANTIATE_TEST_SUITE_P(Screens, CloudScreenLookTest,
    ::testing::Values(
        CloudScreenCase{"DashboardWithFigures", SyncMethod::kCloud,
            [](TKController& shown, MainWindow& window) { return cloudLookDashboard(shown, window, true); }},
        CloudScreenCase{"DashboardBeforeFigures", SyncMethod::kCloud,
            [](TKController& shown, MainWindow& window) { return cloudLookDashboard(shown, window, false); }},
        CloudScreenCase{"DashboardWithoutCloud", SyncMethod::kNone,
            [](TKController& shown, MainWindow& window) { return cloudLookDashboard(shown, window, false); }},
        CloudScreenCase{"BackupsEmpty", SyncMethod::kCloud, cloudLookBackups},
        CloudScreenCase{"SyncSettingsCloud", SyncMethod::kCloud, cloudLookSyncSettings},
        CloudScreenCase{"SyncSettingsWifi", SyncMethod::kWiFiOnly, cloudLookSyncSettings},
        CloudScreenCase{"SyncSettingsNone", SyncMethod::kNone, cloudLookSyncSettings}),
    [](const ::testing::TestParamInfo<CloudScreenCase>& testCase) { return std::string(testCase.param.name); });

// The dashboard's boxes keep as much room from the window's right edge as from the left pane, at the size the window
// opens at and at a large one.
class DashboardMarginTest : public CloudScreenLookTest { };

TEST_P(DashboardMarginTest, TheBoxesStandAsFarFromTheRightEdgeAsFromTheLeftPane)
{
    chooseSyncMethod(GetParam().method);
    installCloud(*controller);
    const QWidget& leftPane = *widgetNamed<QWidget>(window, QStringLiteral("leftPaneViewController"));
    const int handle = widgetNamed<QSplitter>(window, QStringLiteral("_splitView"))->handleWidth();
    for (const QSize& size : {QSize(1000, 640), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QApplication::processEvents();
        QWidget* screen = GetParam().show(*controller, *window);
        ASSERT_NE(screen, nullptr);
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        int left = window->width();
        int right = 0;
        for (const char* box : {"graphHolderBox", "midView", "feedbackHolderView", "backupHolderView"}) {
            const QWidget* shown = widgetNamed<QWidget>(screen, QString::fromLatin1(box));
            if (!shown->isVisible())
                continue;
            const QRect inWindow(shown->mapTo(window, QPoint(0, 0)), shown->size());
            left = std::min(left, inWindow.left());
            right = std::max(right, inWindow.right());
        }
        ASSERT_LT(left, right);
        const int fromLeftPane = left - (leftPane.mapTo(window, QPoint(0, 0)).x() + leftPane.width());
        const int fromRightEdge = window->width() - 1 - right;
        EXPECT_GE(fromRightEdge, 12);
        EXPECT_NEAR(fromRightEdge, fromLeftPane, handle) << fromLeftPane << " from the left pane";
    }
}

INSTANTIATE_TEST_SUITE_P(Dashboards, DashboardMarginTest,
    ::testing::Values(
        CloudScreenCase{"WithFigures", SyncMethod::kCloud,
            [](TKController& shown, MainWindow& window) { return cloudLookDashboard(shown, window, true); }},
        CloudScreenCase{"WithoutCloud", SyncMethod::kNone,
            [](TKController& shown, MainWindow& window) { return cloudLookDashboard(shown, window, false); }}),
    [](const ::testing::TestParamInfo<CloudScreenCase>& testCase) { return std::string(testCase.param.name); });

// The general settings put their second column under the first where the two do not fit side by side.
TEST_F(WindowLookTest, GeneralSettingsTakeOneColumnWhenNarrow)
{
    for (const auto& [size, oneColumn] : {std::pair{QSize(1000, 640), true}, std::pair{QSize(1600, 1000), false}}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        controller->showSettingsViewController();
        QApplication::processEvents();
        auto* general = window->findChild<TSNGeneralSettingsViewController*>();
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(general->showsOneColumn(), oneColumn);
        EXPECT_EQ(window->size(), size);
    }
}

// The list view's columns use a wide window; the column view keeps its narrow records pane beside the details.
TEST_F(WindowLookTest, TheListViewTakesAWideWindowsRoom)
{
    window->resize(1600, 1000);
    QApplication::processEvents();
    QSplitter& split = *widgetNamed<QSplitter>(window, "_recordsSplitView");
    showList();
    QApplication::processEvents();
    ASSERT_EQ(split.sizes().size(), 2);
    EXPECT_GT(split.sizes()[0], split.sizes()[1]);
    EXPECT_EQ(split.sizes()[1], 470);

    window->resize(1800, 1000);
    QApplication::processEvents();
    EXPECT_EQ(split.sizes()[1], 470) << "a wider window widens the list, not the details";

    widgetNamed<QButtonGroup>(window, "mViewsSelectionControl")->button(MainWindow::kColumnView)->click();
    QApplication::processEvents();
    EXPECT_LE(widgetNamed<QStackedWidget>(window, "mTabView")->width(), 450);

    showList();
    controller->toggleInfoView(false);
    QApplication::processEvents();
    EXPECT_GT(widgetNamed<QStackedWidget>(window, "mTabView")->width(), 1400);
    controller->toggleInfoView(true);
    QApplication::processEvents();
    EXPECT_GT(split.sizes()[0], split.sizes()[1]);
}

class WindowLookEmptyTest : public ControllerFixture { };

TEST_F(WindowLookEmptyTest, AnEmptyDatabaseOffersNoEditOrDelete)
{
    // A first start: the list is empty from the beginning.
    useInstalledData();
    RecordingController& shown = makeShownController();
    QApplication::processEvents();
    ASSERT_EQ(widgetNamed<QListView>(shown.mainWindow(), "mColumnViewDescriptionTable")->model()->rowCount(), 0);
    EXPECT_FALSE(widgetNamed<QPushButton>(shown.mainWindow(), "mEditButton")->isEnabled());
    EXPECT_FALSE(widgetNamed<QPushButton>(shown.mainWindow(), "mDeleteButton")->isEnabled());
}

// The list's field columns are headed by the labels of the type whose records it shows, whichever pop-up chose it.
struct ListHeadingCase {
    const char* name;
    bool columnsPopup; // the toolbar's pop-up that chooses the columns' type, else the record filter's
};

class ListHeadingTest : public WindowLookTest, public ::testing::WithParamInterface<ListHeadingCase> { };

TEST_P(ListHeadingTest, FieldColumnsShowTheChosenTypesLabels)
{
    controller->initTypesUIControl();
    showList();
    QComboBox& popup = GetParam().columnsPopup ? *widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"))
                                               : *widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"));
    const int webLogins = popup.findText(QStringLiteral("Web Logins"), Qt::MatchStartsWith);
    ASSERT_GE(webLogins, 0);
    popup.setCurrentIndex(webLogins);
    Q_EMIT popup.activated(webLogins);
    QApplication::processEvents();

    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &type), FacadeResult::Success);
    const QAbstractItemModel& model = *widgetNamed<TKTableView>(window, "mListViewTypesTable")->model();
    for (int field = 1; field <= 3; ++field) {
        SCOPED_TRACE(field);
        const QString label = type.value(fieldKey(field)).toMap().value(kFieldName).toString();
        ASSERT_FALSE(label.isEmpty());
        // Column 3 holds "Field 1".
        EXPECT_EQ(model.headerData(3 + field, Qt::Horizontal).toString(), label);
    }
    // The record filter lets only that type's records through.
    if (!GetParam().columnsPopup) {
        ASSERT_GT(model.rowCount(), 0);
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.index(row, 1).data().toString(), QStringLiteral("Web Logins")) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(PopUps, ListHeadingTest,
    ::testing::Values(ListHeadingCase{"ColumnsPopUp", true}, ListHeadingCase{"RecordFilter", false}),
    [](const ::testing::TestParamInfo<ListHeadingCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
