// Starting a new record, duplicating the selected one, the row of a record and the index conversions of the
// record lists.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordDetailsPane.h"
#include "facade/StoredItemKeys.h"
#include "model/LocalizedNames.h"
#include "platform/AlertPresenter.h"
#include "platform/SystemDefaults.h"
#include "support/WidgetNamed.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

struct NewRecordPane : RecordDetailsPane {
    // What editModes records for the shown record opened for editing (rather than a row focused).
    static constexpr int kOpenedForEditing = -1;
    std::optional<QVariantMap> started;
    QList<int> editModes;
    void setRecordDictionary(const QVariantMap&, std::int64_t) override { }
    void setRecordDictionary(const QVariantMap&) override { }
    void reloadDetailsTable() override { }
    void showNewRecordModeFrom(const QVariantMap& record) override { started = record; }
    void setEditModeForDetailCell(int mode) override { editModes.append(mode); }
    void editShownRecord() override { editModes.append(kOpenedForEditing); }
};

class RecordAddingFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeShownController();
        controller->setRecordDetailsPane(&pane);
    }

    QVariantMap recordAt(std::uint32_t item)
    {
        QVariantMap record;
        EXPECT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
        return record;
    }

    NewRecordPane pane;
    RecordingController* controller = nullptr;
};

// --- New Record ---

struct NewRecordCase {
    const char* name;
    std::optional<QString> storedCategory; // none: never stored
    std::optional<QString> storedType;
    QString category; // UID the record starts in
    QString categoryName;
    QString type;
    QString typeName;
};

class NewRecordTest : public RecordAddingFixture, public ::testing::WithParamInterface<NewRecordCase> { };

TEST_P(NewRecordTest, StartsInTheLastUsedCategoryAndTypeElseUnfiledAndWebLogins)
{
    const NewRecordCase& row = GetParam();
    (void)SystemDefaults::setValue(
        TKController::kRecentCreatedRecordCategory, row.storedCategory ? QVariant(*row.storedCategory) : QVariant());
    (void)SystemDefaults::setValue(
        TKController::kRecentCreatedRecordType, row.storedType ? QVariant(*row.storedType) : QVariant());

    const qsizetype saveItemUpdates = countOfStep(QStringLiteral("updateSaveRecordItem"));
    controller->addNewRecord();

    ASSERT_TRUE(pane.started);
    EXPECT_EQ(pane.started->value(kRecordCategoryUID).toString(), row.category);
    EXPECT_EQ(pane.started->value(kRecordCategory).toString(), row.categoryName);
    EXPECT_EQ(pane.started->value(kRecordTypeUID).toString(), row.type);
    EXPECT_EQ(pane.started->value(kRecordType).toString(), row.typeName);
    // A UID that names nothing any more is replaced by the one the record started with, so the next starts there.
    if (row.storedCategory && !row.storedCategory->isEmpty()) {
        EXPECT_EQ(SystemDefaults::stringForKey(TKController::kRecentCreatedRecordCategory), row.category);
    }
    if (row.storedType && !row.storedType->isEmpty()) {
        EXPECT_EQ(SystemDefaults::stringForKey(TKController::kRecentCreatedRecordType), row.type);
    }
    EXPECT_EQ(countOfStep(QStringLiteral("updateSaveRecordItem")), saveItemUpdates + 1);
}

const QString kGoneUID = QStringLiteral("00000000000000F7");

INSTANTIATE_TEST_SUITE_P(Preferences, NewRecordTest,
    ::testing::Values(NewRecordCase{"NoneStored", std::nullopt, std::nullopt, kUnfiledUIDText,
                          LocalizedNames::unfiled(), GuiFixture::kWebLoginsUID, QStringLiteral("Web Logins")},
        NewRecordCase{"EmptyStored", QString(), QString(), kUnfiledUIDText, LocalizedNames::unfiled(),
            GuiFixture::kWebLoginsUID, QStringLiteral("Web Logins")},
        NewRecordCase{"BothKnown", GuiFixture::kBusinessUID, GuiFixture::kInsuranceUID, GuiFixture::kBusinessUID,
            QStringLiteral("Business"), GuiFixture::kInsuranceUID, QStringLiteral("Insurance")},
        NewRecordCase{"CategoryDeleted", kGoneUID, GuiFixture::kWebLoginsUID, kUnfiledUIDText,
            LocalizedNames::unfiled(), GuiFixture::kWebLoginsUID, QStringLiteral("Web Logins")},
        NewRecordCase{"TypeDeleted", GuiFixture::kPersonalUID, kGoneUID, GuiFixture::kPersonalUID,
            QStringLiteral("Personal"), GuiFixture::kWebLoginsUID, QStringLiteral("Web Logins")}),
    [](const ::testing::TestParamInfo<NewRecordCase>& testCase) { return std::string(testCase.param.name); });

// --- Duplicate ---

// A new record is edited in the records view, whichever screen of the left pane was shown.
struct ShownScreenCase {
    const char* name;
    std::function<void(TKController&)> show;
    int row;
};

class NewRecordFromAScreenTest : public RecordAddingFixture, public ::testing::WithParamInterface<ShownScreenCase> { };

TEST_P(NewRecordFromAScreenTest, ReturnsToTheRecordsViewFirst)
{
    GetParam().show(*controller);
    controller->leftPaneRow = GetParam().row;
    QStackedWidget& box = *widgetNamed<QStackedWidget>(controller->mainWindow(), "_contentBox");
    ASSERT_NE(box.currentWidget(), widgetNamed<QWidget>(controller->mainWindow(), "recordsView"));
    controller->addNewRecord();
    EXPECT_EQ(box.currentWidget(), widgetNamed<QWidget>(controller->mainWindow(), "recordsView"));
    EXPECT_TRUE(pane.started.has_value());
}

INSTANTIATE_TEST_SUITE_P(Screens, NewRecordFromAScreenTest,
    ::testing::Values(ShownScreenCase{"Settings", [](TKController& c) { c.displayOptionsPanel(); }, 4},
        ShownScreenCase{"Categories", [](TKController& c) { c.displayEditCategoryPanel(); }, 5},
        ShownScreenCase{"Types", [](TKController& c) { c.displayEditTypesPanel(); }, 6}),
    [](const ::testing::TestParamInfo<ShownScreenCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordAddingFixture, DuplicatingBankGivesBankCopySelectedAndNotInEditMode)
{
    const std::uint32_t bank = itemIndexOf(QStringLiteral("Bank portal"));
    QVariantMap renamed = recordAt(bank);
    renamed.insert(fieldKey(0), QStringLiteral("Bank"));
    ASSERT_EQ(facade().replaceItem(renamed, bank, false), FacadeResult::Success);
    controller->reloadRecordTable();
    QListView& list = *widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable");
    const int bankRow = int(controller->recordBrowser().itemsForDiscriptionTable(true)->indeces().indexOf(bank));
    list.selectionModel()->setCurrentIndex(
        controller->recordListModel()->index(bankRow), QItemSelectionModel::ClearAndSelect);
    const int before = int(facade().mItems().size());

    controller->duplicateRecord();

    ASSERT_EQ(facade().mItems().size(), before + 1);
    const std::uint32_t copy = itemIndexOf(QStringLiteral("Bank Copy"));
    const QVariantMap stored = recordAt(copy);
    EXPECT_EQ(stored.value(kRecordTypeUID), renamed.value(kRecordTypeUID));
    EXPECT_NE(stored.value(kRecordUniqueID), renamed.value(kRecordUniqueID));
    EXPECT_EQ(facade().latestRecordUniqueID(), stored.value(kRecordUniqueID));
    const QModelIndexList selected = list.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data(RecordListModel::ItemIndexRole).toLongLong(), qlonglong(copy));
    EXPECT_EQ(pane.editModes, QList<int>{0});
    QStringList duplicated;
    for (const QVariant& entry : eventLog->logArrary()) {
        if (entry.toMap().value(QStringLiteral("Event")) == QStringLiteral("Duplicate Record"))
            duplicated << entry.toMap().value(QStringLiteral("Description")).toString();
    }
    EXPECT_EQ(duplicated, QStringList{"Bank Copy"});
}

TEST_F(RecordAddingFixture, DuplicateWithoutASelectionAddsNothing)
{
    const qsizetype before = facade().mItems().size();
    controller->duplicateRecord();
    EXPECT_EQ(facade().mItems().size(), before);
    EXPECT_TRUE(pane.editModes.isEmpty());
}

// --- The column view's record buttons and the delete keys ---

struct RecordControlCase {
    const char* name;
    std::function<void(MainWindow&)> press;
    int addedRecords;
    QList<int> editModes;
};

class ColumnRecordControlTest : public RecordAddingFixture, public ::testing::WithParamInterface<RecordControlCase> { };

TEST_P(ColumnRecordControlTest, ActsOnTheSelectedRecord)
{
    MainWindow& window = *controller->mainWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QListView& list = *widgetNamed<QListView>(&window, "mColumnViewDescriptionTable");
    const int row = int(controller->recordBrowser().itemsForDiscriptionTable(true)->indeces().indexOf(
        itemIndexOf(QStringLiteral("Office wiki"))));
    list.setFocus();
    list.selectionModel()->setCurrentIndex(
        controller->recordListModel()->index(row), QItemSelectionModel::ClearAndSelect);
    const qsizetype before = facade().mItems().size();
    alerts.answerNext(kAlertAlternateReturn); // "Yes" to the deletion question
    GetParam().press(window);
    EXPECT_EQ(facade().mItems().size(), before + GetParam().addedRecords);
    EXPECT_EQ(pane.editModes, GetParam().editModes);
    EXPECT_EQ(alerts.alerts().size(), GetParam().addedRecords < 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, ColumnRecordControlTest,
    ::testing::Values(
        RecordControlCase{"EditButton", [](MainWindow& w) { widgetNamed<QPushButton>(&w, "mEditButton")->click(); }, 0,
            {NewRecordPane::kOpenedForEditing}},
        RecordControlCase{"DuplicateButton",
            [](MainWindow& w) { widgetNamed<QPushButton>(&w, "mColumnDuplicateButton")->click(); }, 1, {0}},
        RecordControlCase{
            "DeleteButton", [](MainWindow& w) { widgetNamed<QPushButton>(&w, "mDeleteButton")->click(); }, -1, {}},
        RecordControlCase{"DeleteKey",
            [](MainWindow& w) {
                QTest::keyClick(widgetNamed<QListView>(&w, "mColumnViewDescriptionTable"), Qt::Key_Delete);
            },
            -1, {}},
        RecordControlCase{"CtrlBackspace",
            [](MainWindow& w) {
                QTest::keyClick(
                    widgetNamed<QListView>(&w, "mColumnViewDescriptionTable"), Qt::Key_Backspace, Qt::ControlModifier);
            },
            -1, {}}),
    [](const ::testing::TestParamInfo<RecordControlCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordAddingFixture, TheDeleteKeyInTheSearchFieldEditsTheTextOnly)
{
    MainWindow& window = *controller->mainWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QListView& list = *widgetNamed<QListView>(&window, "mColumnViewDescriptionTable");
    list.selectionModel()->setCurrentIndex(
        controller->recordListModel()->index(0), QItemSelectionModel::ClearAndSelect);
    widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField"))->setFocus();
    widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField"))->setText(QStringLiteral("ab"));
    widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField"))->setCursorPosition(0);
    const qsizetype before = facade().mItems().size();
    QTest::keyClick(widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField")), Qt::Key_Delete);
    EXPECT_EQ(widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField"))->text(), QStringLiteral("b"));
    EXPECT_EQ(facade().mItems().size(), before);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

// --- Rows and index conversions ---

TEST_F(RecordAddingFixture, TheRowOfARecordIsItsPlaceInTheListAndZeroWhenNotListed)
{
    const QVariant travel = recordAt(itemIndexOf(QStringLiteral("Travel cover"))).value(kRecordUniqueID);
    const std::optional<TKIndexSet> list = controller->recordBrowser().itemsForDiscriptionTable(true);
    ASSERT_TRUE(list);
    EXPECT_EQ(
        controller->listIndexForRecord(travel), list->indeces().indexOf(itemIndexOf(QStringLiteral("Travel cover"))));
    EXPECT_GT(controller->listIndexForRecord(travel), 0);

    widgetNamed<QLineEdit>(controller->mainWindow(), QStringLiteral("mSearchField"))
        ->setText(QStringLiteral("insurance"));
    EXPECT_EQ(controller->listIndexForRecord(travel), 0);
    EXPECT_EQ(controller->listIndexForRecord(QVariant(99999u)), 0);
    EXPECT_EQ(controller->listIndexForRecord(QVariant()), 0);
}

TEST_F(RecordAddingFixture, IndexConversionsKeepOrderSkipWhatNamesNoRecordAndNeedAList)
{
    const std::uint32_t car = itemIndexOf(QStringLiteral("Car insurance"));
    const std::uint32_t bank = itemIndexOf(QStringLiteral("Bank portal"));
    const QVariantList asked{qlonglong(car), 99, QStringLiteral("x"), -1, qlonglong(bank)};

    QStringList titles;
    for (const QVariant& record : controller->recordsFromIndicies(asked))
        titles << record.toMap().value(fieldKey(0)).toString();
    EXPECT_EQ(titles, (QStringList{"Car insurance", "Bank portal"}));
    EXPECT_EQ(controller->indexSetFromIndicies(asked).indeces(), (QList<std::uint32_t>{car, bank}));

    EXPECT_TRUE(controller->recordsFromIndicies({}).isEmpty());
    EXPECT_EQ(controller->indexSetFromIndicies({}).count(), 0);

    // A search that matches nothing empties the current list; every array then gives nothing.
    widgetNamed<QLineEdit>(controller->mainWindow(), QStringLiteral("mSearchField"))
        ->setText(QStringLiteral("no record has this"));
    (void)controller->recordBrowser().itemsForDiscriptionTable(true);
    EXPECT_TRUE(controller->recordsFromIndicies(asked).isEmpty());
    EXPECT_EQ(controller->indexSetFromIndicies(asked).count(), 0);
}

TEST_F(RecordAddingFixture, OpeningALegacyPopupNotesWhereItStood)
{
    MainWindow& window = *controller->mainWindow();
    widgetNamed<QComboBox>(&window, QStringLiteral("mTypesPopup"))
        ->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    widgetNamed<QComboBox>(&window, QStringLiteral("mTypesPopup"))->setCurrentIndex(2);
    const int category = widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"))->count() - 1;
    widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"))->setCurrentIndex(category);

    center.post(QStringLiteral("NSPopUpButtonWillPopUpNotification"),
        QVariant::fromValue(static_cast<QObject*>(widgetNamed<QComboBox>(&window, QStringLiteral("mTypesPopup")))));
    EXPECT_EQ(controller->mPreviousType(), 2);
    EXPECT_EQ(controller->mPreviousCategory(), 0);
    center.post(QStringLiteral("NSPopUpButtonWillPopUpNotification"),
        QVariant::fromValue(
            static_cast<QObject*>(widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup")))));
    EXPECT_EQ(controller->mPreviousCategory(), category);
    EXPECT_EQ(widgetNamed<QComboBox>(&window, QStringLiteral("mTypesPopup"))->currentIndex(), 2);
    EXPECT_EQ(controller->selectedTypeFromPopup(), 2);
}

} // namespace
