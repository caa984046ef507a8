// A keystroke in the search field: how many times it walks the records (one pass for the list, one for the pop-ups'
// counts, whatever the number of categories and types), and that it writes no preference: the typed text is stored
// at the save points.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "facade/StoredItemKeys.h"
#include "model/SettingsKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "support/WidgetNamed.h"
#include <algorithm>
#include <functional>

namespace {

const QString kKeystrokePassword = QStringLiteral("Correct-Horse-7");

class SearchKeystrokeFixture : public ControllerFixture {
protected:
    RecordingController& showWindow(int extraCategoriesAndTypes = 0)
    {
        useFixtureData(kKeystrokePassword);
        for (int i = 0; i < extraCategoriesAndTypes; ++i) {
            QString uid;
            EXPECT_EQ(facade().addCategory(QStringLiteral("Extra category %1").arg(i), &uid), FacadeResult::Success);
            EXPECT_EQ(facade().addType(QVariantMap{{kItemName, QStringLiteral("Extra type %1").arg(i)}}, &uid),
                FacadeResult::Success);
        }
        return makeShownController();
    }

    // The passes over the records one key typed into the search field makes.
    std::uint64_t passesOfKeystroke(RecordingController& controller, Qt::Key key)
    {
        QLineEdit& field = *widgetNamed<QLineEdit>(controller.mainWindow(), QStringLiteral("mSearchField"));
        const std::uint64_t before = facade().recordListPasses();
        QTest::keyClick(&field, key);
        return facade().recordListPasses() - before;
    }

    static void choosePopupEntry(QComboBox& popup, const QString& prefix)
    {
        for (int i = 0; i < popup.count(); ++i) {
            if (popup.itemText(i).startsWith(prefix)) {
                popup.setCurrentIndex(i);
                Q_EMIT popup.activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << prefix.toStdString();
    }
};

struct KeystrokeRow {
    const char* name;
    int extraCategoriesAndTypes;
    const char* typedBefore; // in the field before the measured key
    const char* category; // the category pop-up's entry chosen first; empty: none
    const char* type; // the type pop-up's entry chosen first; empty: none
};

class SearchKeystrokePasses : public SearchKeystrokeFixture, public ::testing::WithParamInterface<KeystrokeRow> { };

TEST_P(SearchKeystrokePasses, OneKeystrokeWalksTheRecordsOnceForTheListAndOnceForTheCounts)
{
    const KeystrokeRow& row = GetParam();
    RecordingController& controller = showWindow(row.extraCategoriesAndTypes);
    MainWindow& window = *controller.mainWindow();
    if (*row.category != '\0')
        choosePopupEntry(
            *widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup")), QString::fromUtf8(row.category));
    if (*row.type != '\0')
        choosePopupEntry(
            *widgetNamed<QComboBox>(&window, QStringLiteral("_typesPopupButton")), QString::fromUtf8(row.type));
    widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField"))->setText(QString::fromUtf8(row.typedBefore));

    EXPECT_EQ(passesOfKeystroke(controller, Qt::Key_E), 2u);
    // The list and the pop-ups show the search's result.
    const QString search = QString::fromUtf8(row.typedBefore) + QStringLiteral("e");
    EXPECT_EQ(widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField"))->text(), search);
    EXPECT_TRUE(widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"))
                    ->itemText(0)
                    .startsWith(QStringLiteral("All Categories (")));
}

// The records were sorted when the list was first shown; a keystroke picks its matches from that order.
TEST_P(SearchKeystrokePasses, OneKeystrokeSortsNothingItSortedBeforeAndListsTheMatchesInTheirOrder)
{
    const KeystrokeRow& row = GetParam();
    RecordingController& controller = showWindow(row.extraCategoriesAndTypes);
    MainWindow& window = *controller.mainWindow();
    if (*row.category != '\0')
        choosePopupEntry(
            *widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup")), QString::fromUtf8(row.category));
    if (*row.type != '\0')
        choosePopupEntry(
            *widgetNamed<QComboBox>(&window, QStringLiteral("_typesPopupButton")), QString::fromUtf8(row.type));
    widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField"))->setText(QString::fromUtf8(row.typedBefore));
    const std::uint64_t before = facade().recordSortEntriesSorted();

    QTest::keyClick(widgetNamed<QLineEdit>(&window, QStringLiteral("mSearchField")), Qt::Key_E);

    EXPECT_EQ(facade().recordSortEntriesSorted() - before, 0u);
    // The same records in the same order as a fresh sort of the matches alone.
    const std::optional<TKIndexSet> shown = controller.recordBrowser().itemsForDiscriptionTable(false);
    ASSERT_TRUE(shown.has_value());
    QStringList titles;
    for (const std::uint32_t item : shown->indeces()) {
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
        titles << record.value(fieldKey(0)).toString();
    }
    QStringList sorted = titles;
    std::sort(
        sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    EXPECT_EQ(titles, sorted);
}

INSTANTIATE_TEST_SUITE_P(Filters, SearchKeystrokePasses,
    ::testing::Values(KeystrokeRow{"FirstLetter", 0, "", "", ""}, KeystrokeRow{"LaterLetter", 0, "hom", "", ""},
        KeystrokeRow{"ManyCategoriesAndTypes", 40, "", "", ""}, KeystrokeRow{"CategoryChosen", 0, "", "Business", ""},
        KeystrokeRow{"TypeChosen", 0, "", "", "Insurance"}, KeystrokeRow{"FavoritesChosen", 0, "", "Favorites", ""},
        KeystrokeRow{"LocalOnlyChosen", 0, "", "Local Only", ""}),
    [](const ::testing::TestParamInfo<KeystrokeRow>& testCase) { return std::string(testCase.param.name); });

// A key typed after a search text narrows it: the records it did not match are not searched again, and the list is
// what a search of the whole text alone shows.
struct NarrowingRow {
    const char* name;
    const char* typedBefore;
    Qt::Key key;
};

class SearchKeystrokeNarrowing : public SearchKeystrokeFixture, public ::testing::WithParamInterface<NarrowingRow> { };

TEST_P(SearchKeystrokeNarrowing, AKeyTypedSearchesOnlyWhatTheTextBeforeItMatched)
{
    RecordingController& controller = showWindow();
    QLineEdit& field = *widgetNamed<QLineEdit>(controller.mainWindow(), QStringLiteral("mSearchField"));
    field.setText(QString::fromUtf8(GetParam().typedBefore));
    const auto listed = [&controller] {
        const std::optional<TKIndexSet> shown = controller.recordBrowser().itemsForDiscriptionTable(false);
        return shown ? std::vector<std::uint32_t>(shown->indeces().begin(), shown->indeces().end())
                     : std::vector<std::uint32_t>();
    };
    const std::uint64_t matchedBefore = listed().size();
    ASSERT_GT(matchedBefore, 0u);
    const std::uint64_t before = facade().recordsSearched();

    QTest::keyClick(&field, GetParam().key);
    EXPECT_EQ(facade().recordsSearched() - before, matchedBefore);
    const auto narrowed = listed();
    const QString text = field.text();
    // The same text searched afresh, after one it does not narrow.
    field.setText(QStringLiteral("\u00e6\u00f8\u00e5"));
    field.setText(text);
    EXPECT_EQ(narrowed, listed());
}

INSTANTIATE_TEST_SUITE_P(Texts, SearchKeystrokeNarrowing,
    ::testing::Values(NarrowingRow{"FirstLetter", "", Qt::Key_E}, NarrowingRow{"LaterLetter", "ho", Qt::Key_M},
        NarrowingRow{"SecondWord", "ho ", Qt::Key_E}),
    [](const ::testing::TestParamInfo<NarrowingRow>& testCase) { return std::string(testCase.param.name); });

// Where the typed search text is stored: at the save points, never at a keystroke.
struct SavePointRow {
    const char* name;
    std::function<void(RecordingController&)> reach;
};

class SearchTextSavePoints : public SearchKeystrokeFixture, public ::testing::WithParamInterface<SavePointRow> { };

TEST_P(SearchTextSavePoints, TheTypedTextIsStoredAtTheSavePointAndNotBefore)
{
    RecordingController& controller = showWindow();
    setStored(SettingsKeys::kClearFiltersOnExit, QVariant(0));
    FacadeResult code = FacadeResult::Success;
    ASSERT_EQ(facade().setSelectedSearchText(QStringLiteral("old")), FacadeResult::Success);
    QTest::keyClicks(
        widgetNamed<QLineEdit>(controller.mainWindow(), QStringLiteral("mSearchField")), QStringLiteral("bank"));
    EXPECT_EQ(facade().selectedSearchText(&code), QStringLiteral("old"));

    GetParam().reach(controller);
    EXPECT_EQ(facade().selectedSearchText(&code), QStringLiteral("bank"));
}

INSTANTIATE_TEST_SUITE_P(Points, SearchTextSavePoints,
    ::testing::Values(SavePointRow{"Quit", [](RecordingController& c) { c.applicationShouldTerminate(); }},
        SavePointRow{"Lock", [](RecordingController& c) { c.lockFlow().displayLockPanel(); }}),
    [](const ::testing::TestParamInfo<SavePointRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(SearchKeystrokeFixture, AnUntouchedFieldStoresNothingAtASavePoint)
{
    RecordingController& controller = showWindow();
    setStored(SettingsKeys::kClearFiltersOnExit, QVariant(0));
    ASSERT_EQ(facade().setSelectedSearchText(QStringLiteral("kept")), FacadeResult::Success);
    controller.applicationShouldTerminate();
    FacadeResult code = FacadeResult::Success;
    EXPECT_EQ(facade().selectedSearchText(&code), QStringLiteral("kept"));
}

} // namespace
