// What the main window's controls say and offer, as a person reads them: the mask button names the state a press
// switches to, and the record commands under the list are offered only for a chosen record.
#include "RecordViewsFixture.h"

#include "app/StartupPreferenceKeys.h"
#include "lock/TSNGeneralSettingsViewController.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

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
    void pressMaskButton() { window->mUnmaskButton->click(); }
    void chooseMaskMenuItem() { window->maskMenuItemTagged401->trigger(); }
    void startWithStoredMask(bool masked)
    {
        store().setValue(masked, StartupKeys::kMaskUnmask);
        controller->initSubviews();
    }
};

TEST_P(MaskButtonTitleTest, NamesTheStateItSwitchesTo)
{
    GetParam().change(*this);
    QToolButton& button = *window->mUnmaskButton;
    EXPECT_EQ(button.isChecked(), GetParam().masked);
    const QString next = GetParam().masked ? QStringLiteral("Unmask") : QStringLiteral("Mask");
    EXPECT_EQ(button.text(), next);
    EXPECT_EQ(button.toolTip(), next);
    EXPECT_EQ(window->maskMenuItemTagged401->text(), next);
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
    QListView& list = *window->mColumnViewDescriptionTable;
    list.selectionModel()->clearSelection();
    controller->validateUIControls();
    EXPECT_FALSE(window->mEditButton->isEnabled());
    EXPECT_FALSE(window->mDeleteButton->isEnabled());

    list.setCurrentIndex(list.model()->index(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(window->mEditButton->isEnabled());
    EXPECT_TRUE(window->mDeleteButton->isEnabled());

    // The search hides every record: nothing is left to edit or delete.
    window->searchField()->setText(QStringLiteral("no record holds this"));
    controller->recordBrowser().performSearch();
    QApplication::processEvents();
    ASSERT_EQ(list.model()->rowCount(), 0);
    EXPECT_FALSE(window->mEditButton->isEnabled());
    EXPECT_FALSE(window->mDeleteButton->isEnabled());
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
    QSplitter& split = *window->recordsSplitView;
    showList();
    QApplication::processEvents();
    ASSERT_EQ(split.sizes().size(), 2);
    EXPECT_GT(split.sizes()[0], split.sizes()[1]);
    EXPECT_EQ(split.sizes()[1], 470);

    window->resize(1800, 1000);
    QApplication::processEvents();
    EXPECT_EQ(split.sizes()[1], 470) << "a wider window widens the list, not the details";

    window->mViewsSelectionControl->button(MainWindow::kColumnView)->click();
    QApplication::processEvents();
    EXPECT_LE(window->mTabView->width(), 450);

    showList();
    controller->toggleInfoView(false);
    QApplication::processEvents();
    EXPECT_GT(window->mTabView->width(), 1400);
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
    ASSERT_EQ(shown.mainWindow()->mColumnViewDescriptionTable->model()->rowCount(), 0);
    EXPECT_FALSE(shown.mainWindow()->mEditButton->isEnabled());
    EXPECT_FALSE(shown.mainWindow()->mDeleteButton->isEnabled());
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
    QComboBox& popup = GetParam().columnsPopup ? *window->toolbarTypesPopup() : *window->typesPopup();
    const int webLogins = popup.findText(QStringLiteral("Web Logins"), Qt::MatchStartsWith);
    ASSERT_GE(webLogins, 0);
    popup.setCurrentIndex(webLogins);
    Q_EMIT popup.activated(webLogins);
    QApplication::processEvents();

    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &type), FacadeResult::Success);
    const QAbstractItemModel& model = *window->mListViewTypesTable->model();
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
