// The filter pop-ups of the record list (their entries, counts and choices, kept over a restart) and the sort
// popover.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/FilterBar.h"
#include "app/RecordBrowser/ListViewColumns.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "facade/StoredItemKeys.h"
#include "model/LocalizedNames.h"
#include "model/TKIndexSet.h"
#include "support/WidgetNamed.h"
#include "widgets/Bundle.h"
#include "widgets/Popover.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kBusiness = QStringLiteral("Business");
const QString kPersonal = QStringLiteral("Personal");

// The six fixture records with a main window set up as after an unlocked start, both pop-ups filled.
class RecordFiltersFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        openController();
    }

    void openController()
    {
        controller = &makeShownController();
        window = controller->mainWindow();
    }

    // Ends the controller and the facade and starts both again on the same HOME, the saved filters applied.
    RecordingController& restartWithSavedFilters()
    {
        endController();
        data->restart();
        RecordingController& again = makeController();
        again.awakeFromNib();
        again.setMShouldCreateDatabase(true);
        again.applySavedFilters();
        return again;
    }

    static QStringList titles(const QComboBox& popup)
    {
        QStringList result;
        for (int i = 0; i < popup.count(); ++i)
            result << popup.itemText(i);
        return result;
    }

    // Picks the item whose title starts with the text, as a person does.
    static void choose(QComboBox& popup, const QString& prefix)
    {
        const QStringList all = titles(popup);
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i).startsWith(prefix + QStringLiteral(" ("))) {
                popup.setCurrentIndex(i);
                Q_EMIT popup.activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no item " << prefix.toStdString() << " in " << all.join(QLatin1Char('|')).toStdString();
    }

    QStringList titlesShown()
    {
        controller->reloadRecordTable();
        QStringList shown;
        RecordListModel& model = *controller->recordListModel();
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.index(row).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString();
        shown.sort();
        return shown;
    }

    RecordingController* controller = nullptr;
    MainWindow* window = nullptr;
};

// --- Entries and counts ---

TEST_F(RecordFiltersFixture, EntriesCountTheRecordsOfTheOtherFilterAndTheSearch)
{
    EXPECT_EQ(titles(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))),
        (QStringList{"All Categories (6)", "Business (3)", "Personal (3)", "Local Only (1)", "Favorites (1)"}));
    EXPECT_EQ(titles(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))),
        (QStringList{"All Types (6)", "Insurance (3)", "Web Logins (3)"}));

    // A type chosen: categories without a record of it drop out; Local Only counts the list now shown.
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton")), QStringLiteral("Insurance"));
    EXPECT_EQ(titles(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))),
        (QStringList{"All Categories (3)", "Business (1)", "Personal (2)", "Local Only (0)", "Favorites (0)"}));
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton")), QStringLiteral("Web Logins"));
    EXPECT_EQ(titles(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))),
        (QStringList{"All Categories (3)", "Business (2)", "Personal (1)", "Local Only (1)", "Favorites (1)"}));
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), kPersonal);
    controller->reloadCategories();
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->itemText(3),
        QStringLiteral("Local Only (0)"))
        << "the local-only record is a Business one";

    // The search text: nothing matching in Business, so it is missing; the last two stay at 0.
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), QStringLiteral("All Categories"));
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton")), QStringLiteral("All Types"));
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("insurance"));
    controller->reloadCategories();
    controller->recordBrowser().reloadTypes();
    EXPECT_EQ(titles(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))),
        (QStringList{"All Categories (2)", "Personal (2)", "Local Only (0)", "Favorites (0)"}));
    EXPECT_EQ(titles(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))),
        (QStringList{"All Types (2)", "Insurance (2)"}));
}

TEST_F(RecordFiltersFixture, WithFavoritesOnTypeCountsIgnoreTheCategory)
{
    // Personal holds no favourite; the one favourite (a Business web login) still counts.
    controller->recordBrowser().setFilteredCategoryID(GuiFixture::kPersonalUID);
    controller->recordBrowser().setShowOnlyFavoriteRecords(true);
    controller->recordBrowser().loadTypes();
    EXPECT_EQ(titles(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))),
        (QStringList{"All Types (1)", "Web Logins (1)"}));
}

TEST_F(RecordFiltersFixture, TypeItemsCarryIconsOfTwentyFour)
{
    QComboBox& popup = *widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"));
    ASSERT_EQ(popup.count(), 3);
    EXPECT_EQ(popup.iconSize(), QSize(24, 24));
    for (int i = 0; i < popup.count(); ++i)
        EXPECT_FALSE(popup.itemIcon(i).isNull()) << "item " << i;
    EXPECT_FALSE(Bundle::imageNamed(QStringLiteral("24_folder")).isNull());
}

TEST_F(RecordFiltersFixture, EntriesAreKeptUntilRebuiltAndFacadeCategoriesAreNotChanged)
{
    const QVariantList first = controller->recordBrowser().getFilteredCategores(false);
    controller->recordBrowser().setFilteredTypeID(GuiFixture::kInsuranceUID);
    EXPECT_EQ(controller->recordBrowser().getFilteredCategores(false), first);
    EXPECT_NE(controller->recordBrowser().getFilteredCategores(true), first);
    for (const QVariant& category : facade().categories())
        EXPECT_FALSE(category.toMap().contains(QStringLiteral("ItemCount")));
    const QVariantMap all = first.first().toMap();
    EXPECT_FALSE(all.contains(kItemUID));
    EXPECT_EQ(first.at(first.size() - 2).toMap().value(kItemUID), TKController::kLocalOnlyUID);
    EXPECT_EQ(first.last().toMap().value(kItemUID), QStringLiteral("favourite"));
}

// The toolbar's type pop-up and the older category pop-up count in one pass what a query for each entry would find:
// the category's records of any type, the type's records in the filtered category, under the search text and the
// local-only rule.
struct LegacyPopupState {
    const char* name;
    const char* search;
    QString categoryUID;
    bool localOnly;
};

class LegacyPopupCountTest : public RecordFiltersFixture, public ::testing::WithParamInterface<LegacyPopupState> { };

TEST_P(LegacyPopupCountTest, EachEntryCountsWhatAQueryForItFinds)
{
    const QString search = QString::fromLatin1(GetParam().search);
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(search);
    controller->recordBrowser().setFilteredCategoryID(GetParam().categoryUID);
    facade().setIsLocalOnlySelected(GetParam().localOnly);
    controller->initCategoryUIControl();
    controller->initTypesUIControl();

    // Each entry's title against the count of a query for the entry's UID.
    const auto expectCounts = [this](FilterBar::Popup popup, const QVariantList& entries,
                                  const std::function<int(const QString& uid)>& queryCount) {
        const FilterBar& bar = *controller->recordBrowser().filterBar();
        ASSERT_EQ(bar.popupEntryCount(popup), entries.size() + 2);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QVariantMap entry = entries.at(i).toMap();
            EXPECT_EQ(bar.popupEntryText(popup, int(i) + 1),
                ListViewColumns::countedTitle(
                    entry.value(kItemName).toString(), queryCount(entry.value(kItemUID).toString())));
        }
    };
    expectCounts(FilterBar::Popup::Categories, facade().categories(), [&](const QString& uid) {
        TKIndexSet found;
        (void)facade().itemsOfCategory(uid, QString(), search, &found);
        return found.count();
    });
    expectCounts(FilterBar::Popup::ToolbarTypes, facade().types(), [&](const QString& uid) {
        TKIndexSet found;
        (void)facade().itemsOfCategory(GetParam().categoryUID, uid, search, &found);
        return found.count();
    });
}

INSTANTIATE_TEST_SUITE_P(States, LegacyPopupCountTest,
    ::testing::Values(LegacyPopupState{"everything", "", QString(), false},
        LegacyPopupState{"searched", "insurance", QString(), false},
        LegacyPopupState{"inACategory", "", GuiFixture::kBusinessUID, false},
        LegacyPopupState{"localOnlySearchedInACategory", "o", GuiFixture::kBusinessUID, true}),
    [](const ::testing::TestParamInfo<LegacyPopupState>& testCase) { return std::string(testCase.param.name); });

// --- Choices ---

struct CategoryChoice {
    const char* name;
    const char* entry;
    QString categoryUID;
    bool localOnly;
    bool favourites;
    QStringList shown;
};

class CategoryChoiceTest : public RecordFiltersFixture, public ::testing::WithParamInterface<CategoryChoice> { };

TEST_P(CategoryChoiceTest, SetsTheFilterStateStoresItAndListsItsRows)
{
    // Start from the opposite state, so every flag has to be set or cleared by the choice.
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")),
        GetParam().favourites ? kBusiness : QStringLiteral("Favorites"));
    if (!GetParam().localOnly)
        facade().setIsLocalOnlySelected(true);
    controller->reloadCategories();

    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), QString::fromLatin1(GetParam().entry));
    EXPECT_EQ(controller->recordBrowser().filteredCategoryID(), GetParam().categoryUID);
    EXPECT_EQ(facade().isLocalOnlySelected(), GetParam().localOnly);
    EXPECT_EQ(controller->recordBrowser().showOnlyFavoriteRecords(), GetParam().favourites);
    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(facade().isFavoriteCategory(&code), GetParam().favourites);
    EXPECT_EQ(facade().selectedCategory(&code), GetParam().categoryUID.isEmpty() ? QString() : GetParam().categoryUID);
    EXPECT_EQ(titlesShown(), GetParam().shown);

    // The pop-up shows the choice after the next refresh too.
    controller->reloadCategories();
    EXPECT_TRUE(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))
                    ->currentText()
                    .startsWith(QString::fromLatin1(GetParam().entry)));
}

INSTANTIATE_TEST_SUITE_P(Entries, CategoryChoiceTest,
    ::testing::Values(CategoryChoice{"LocalOnly", "Local Only", QString(), true, false, {"Office wiki"}},
        CategoryChoice{"Favorites", "Favorites", QString(), false, true, {"Bank portal"}},
        CategoryChoice{"Category", "Business", GuiFixture::kBusinessUID, false, false,
            {"Bank portal", "Office wiki", "Travel cover"}},
        CategoryChoice{"AllCategories", "All Categories", QString(), false, false,
            {"Bank portal", "Car insurance", "Home insurance", "Mail account", "Office wiki", "Travel cover"}}),
    [](const ::testing::TestParamInfo<CategoryChoice>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordFiltersFixture, TypeChoiceFiltersRecountsCategoriesAndIsStored)
{
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), kBusiness);
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton")), QStringLiteral("Insurance"));
    EXPECT_EQ(controller->recordBrowser().filteredTypeID(), GuiFixture::kInsuranceUID);
    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(facade().selectedType(&code), GuiFixture::kInsuranceUID);
    EXPECT_EQ(titlesShown(), QStringList{"Travel cover"});
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->currentText(),
        QStringLiteral("Business (1)"));

    // Back to every type: the stored type is removed.
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton")), QStringLiteral("All Types"));
    EXPECT_TRUE(controller->recordBrowser().filteredTypeID().isEmpty());
    EXPECT_TRUE(facade().selectedType(&code).isEmpty());
}

// The toolbar's type pop-up (which names the list view's columns) and the header's type pop-up are two doors to one
// choice: whichever is used, the list shows that type's records, both pop-ups show it and the columns carry its
// labels; "All Types" in either brings back every record and the general labels.
struct TypePopupDoor {
    const char* name;
    const char* popup; // the pop-up's objectName
};

class TypePopupDoors : public RecordFiltersFixture, public ::testing::WithParamInterface<TypePopupDoor> {
protected:
    void SetUp() override
    {
        RecordFiltersFixture::SetUp();
        controller->initTypesUIControl(); // as the launch fills the toolbar
    }

    // Picks the entry whose title starts with the text (the toolbar's "All Types" carries no count).
    static void chooseStarting(QComboBox& popup, const QString& prefix)
    {
        for (int i = 0; i < popup.count(); ++i) {
            if (popup.itemText(i).startsWith(prefix)) {
                popup.setCurrentIndex(i);
                Q_EMIT popup.activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no item " << prefix.toStdString() << " in " << titles(popup).join('|').toStdString();
    }

    QString columnTitle(int column) const
    {
        return widgetNamed<TKTableView>(window, "mListViewTypesTable")
            ->model()
            ->headerData(column, Qt::Horizontal)
            .toString();
    }
};

TEST_P(TypePopupDoors, OneTypeFiltersTheRowsAndNamesTheColumns)
{
    QComboBox& door = *widgetNamed<QComboBox>(window, QString::fromLatin1(GetParam().popup));
    const QString insurance = facade().typeNameWithUID(GuiFixture::kInsuranceUID);
    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kInsuranceUID, &type), FacadeResult::Success);
    const QString firstLabel = type.value(fieldKey(0)).toMap().value(kFieldName).toString();
    ASSERT_FALSE(firstLabel.isEmpty());

    chooseStarting(door, insurance);
    EXPECT_EQ(titlesShown(), (QStringList{"Car insurance", "Home insurance", "Travel cover"}));
    EXPECT_EQ(controller->recordBrowser().filteredTypeID(), GuiFixture::kInsuranceUID);
    EXPECT_TRUE(
        widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))->currentText().startsWith(insurance))
        << widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))->currentText().toStdString();
    EXPECT_TRUE(widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"))->currentText().startsWith(insurance))
        << widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"))->currentText().toStdString();
    EXPECT_EQ(columnTitle(3), firstLabel);
    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(facade().selectedType(&code), GuiFixture::kInsuranceUID);

    chooseStarting(door, QStringLiteral("All Types"));
    EXPECT_EQ(titlesShown().size(), 6);
    EXPECT_TRUE(controller->recordBrowser().filteredTypeID().isEmpty());
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton"))->currentIndex(), 0);
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("mTypesPopup"))->currentIndex(), 0);
    EXPECT_EQ(columnTitle(3), LocalizedNames::fieldLabel(1));
}

INSTANTIATE_TEST_SUITE_P(Doors, TypePopupDoors,
    ::testing::Values(TypePopupDoor{"Toolbar", "mTypesPopup"}, TypePopupDoor{"Header", "_typesPopupButton"}),
    [](const ::testing::TestParamInfo<TypePopupDoor>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordFiltersFixture, ACategoryThatDropsOutStaysTheFilterWithTheFirstItemShown)
{
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), kPersonal);
    widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField"))->setText(QStringLiteral("Bank"));
    controller->reloadCategories();
    EXPECT_EQ(widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup"))->currentIndex(), 0);
    EXPECT_EQ(controller->recordBrowser().filteredCategoryID(), GuiFixture::kPersonalUID);
}

// --- Kept over a restart ---

TEST_F(RecordFiltersFixture, ANewControllerBringsBackCategoryTypeAndSort)
{
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), kPersonal);
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton")), QStringLiteral("Insurance"));
    controller->recordBrowser().sortRecords();
    widgetNamed<QButtonGroup>(window, QStringLiteral("_sortMatrix"))->button(4)->click();
    widgetNamed<QToolButton>(window, QStringLiteral("_sortOrderButton"))->click();
    ASSERT_FALSE(controller->isSortInAsscendingOrder());

    RecordingController& again = restartWithSavedFilters();
    again.recordBrowser().reloadSort();
    MainWindow& shown = *again.mainWindow();
    EXPECT_EQ(again.recordBrowser().filteredCategoryID(), GuiFixture::kPersonalUID);
    EXPECT_EQ(again.recordBrowser().filteredTypeID(), GuiFixture::kInsuranceUID);
    EXPECT_EQ(widgetNamed<QComboBox>(&shown, QStringLiteral("_typesPopupButton"))->currentText(),
        QStringLiteral("Insurance (2)"));
    EXPECT_EQ(widgetNamed<QComboBox>(&shown, QStringLiteral("mCategoriesPopup"))->currentText(),
        QStringLiteral("Personal (2)"));
    EXPECT_EQ(again.recordBrowser().recordSortType(), 4);
    EXPECT_TRUE(again.isSortInAsscendingOrder());
    EXPECT_TRUE(widgetNamed<QToolButton>(&shown, QStringLiteral("_sortOrderButton"))->isChecked());
}

TEST_F(RecordFiltersFixture, ANewControllerBringsBackFavorites)
{
    choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), QStringLiteral("Favorites"));
    RecordingController& again = restartWithSavedFilters();
    EXPECT_TRUE(again.recordBrowser().showOnlyFavoriteRecords());
    EXPECT_TRUE(again.recordBrowser().filteredCategoryID().isEmpty());
    EXPECT_EQ(widgetNamed<QComboBox>(again.mainWindow(), QStringLiteral("mCategoriesPopup"))->currentText(),
        QStringLiteral("Favorites (1)"));
}

// --- Sort ---

TEST_F(RecordFiltersFixture, SortPopoverShowsTheStoredChoiceAndAppliesANewOne)
{
    ASSERT_EQ(facade().setSelectedSort(QStringLiteral("4")), FacadeResult::Success);
    controller->recordBrowser().sortRecords();
    EXPECT_TRUE(widgetNamed<Popover>(window, "_sortPopover")->isVisible());
    EXPECT_TRUE(widgetNamed<QToolButton>(window, QStringLiteral("_sortButton"))->isChecked());
    EXPECT_EQ(widgetNamed<QButtonGroup>(window, QStringLiteral("_sortMatrix"))->checkedId(), 4);
    EXPECT_EQ(controller->recordBrowser().recordSortType(), 4);
    const QPoint below =
        widgetNamed<QToolButton>(window, QStringLiteral("_sortButton"))
            ->mapToGlobal(QPoint(0, widgetNamed<QToolButton>(window, QStringLiteral("_sortButton"))->height()));
    // Under the button (the offscreen platform may add its window frame of a couple of pixels).
    EXPECT_NEAR(widgetNamed<Popover>(window, "_sortPopover")->geometry().top(), below.y(), 2);
    EXPECT_NEAR(widgetNamed<Popover>(window, "_sortPopover")->geometry().left(),
        widgetNamed<QToolButton>(window, QStringLiteral("_sortButton"))->mapToGlobal(QPoint(0, 0)).x(), 2);

    widgetNamed<QButtonGroup>(window, QStringLiteral("_sortMatrix"))->button(2)->click();
    EXPECT_FALSE(widgetNamed<Popover>(window, "_sortPopover")->isVisible());
    EXPECT_FALSE(widgetNamed<QToolButton>(window, QStringLiteral("_sortButton"))->isChecked());
    EXPECT_EQ(controller->recordBrowser().recordSortType(), 2);
    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(facade().selectedSort(&code), QStringLiteral("2"));

    // Closed without a choice: the button is released.
    controller->recordBrowser().sortRecords();
    widgetNamed<Popover>(window, "_sortPopover")->hide();
    EXPECT_FALSE(widgetNamed<QToolButton>(window, QStringLiteral("_sortButton"))->isChecked());
}

TEST_F(RecordFiltersFixture, ReloadSortReadsTheStoredChoiceAndTakesTitleForAnythingElse)
{
    const std::pair<const char*, int> stored[] = {{"6", 6}, {"0", 0}, {"9", 0}, {"-1", 0}, {"x", 0}};
    for (const auto& [text, sortType] : stored) {
        ASSERT_EQ(facade().setSelectedSort(QString::fromLatin1(text)), FacadeResult::Success);
        controller->recordBrowser().setRecordSortType(3);
        controller->recordBrowser().reloadSort();
        EXPECT_EQ(controller->recordBrowser().recordSortType(), sortType) << text;
    }
}

TEST_F(RecordFiltersFixture, SortOrderButtonReversesTheList)
{
    controller->recordBrowser().setRecordSortType(0);
    controller->reloadRecordTable();
    RecordListModel& model = *controller->recordListModel();
    const auto first = [&] {
        controller->reloadRecordTable();
        return model.index(0).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString();
    };
    EXPECT_EQ(first(), QStringLiteral("Bank portal"));
    widgetNamed<QToolButton>(window, QStringLiteral("_sortOrderButton"))->click();
    EXPECT_EQ(first(), QStringLiteral("Travel cover"));
}

TEST(Popover, OpensBelowForTheBottomEdgeAndAboveForTheTop)
{
    const QRect anchor(100, 50, 40, 20);
    EXPECT_EQ(Popover::placement(anchor, QSize(80, 60), Popover::kBottomEdge), QPoint(100, 70));
    EXPECT_EQ(Popover::placement(anchor, QSize(80, 60), Popover::kTopEdge), QPoint(100, -10));
}

} // namespace
