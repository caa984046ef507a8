// The details pane never shows a record the list does not: over every road that changes the list, the record shown
// is one of the list's, with its row selected, or the pane is empty.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "platform/AlertPresenter.h"
#include "support/WidgetNamed.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kShownTitle = QStringLiteral("Mail account"); // Web Logins, Personal; neither favourite nor local

class DetailsFollowListFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeShownController();
        window = controller->mainWindow();
    }

    QListView& list() { return *widgetNamed<QListView>(window, "mColumnViewDescriptionTable"); }

    // The row of the list that shows the record with the title; -1 when it shows none.
    int rowOf(const QString& title)
    {
        RecordListModel& model = *controller->recordListModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString() == title)
                return row;
        }
        return -1;
    }

    void selectRecord(const QString& title)
    {
        const int row = rowOf(title);
        ASSERT_GE(row, 0);
        list().selectionModel()->setCurrentIndex(
            controller->recordListModel()->index(row), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        ASSERT_EQ(shownTitle(), title);
    }

    QString shownTitle() const
    {
        const TSNRecordDetailsViewController& view = *controller->recordDetailsView();
        return view.recordIndex() < 0 ? QString() : view.recordDictionary().value(fieldKey(0)).toString();
    }

    static void choose(QComboBox& popup, const QString& prefix)
    {
        for (int i = 0; i < popup.count(); ++i) {
            if (popup.itemText(i).startsWith(prefix + QStringLiteral(" ("))) {
                popup.setCurrentIndex(i);
                Q_EMIT popup.activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << prefix.toStdString();
    }

    QVariantMap newRecord(const QString& title, const QString& categoryUID)
    {
        QVariantMap record{{kRecordTypeUID, GuiFixture::kWebLoginsUID}, {kRecordCategoryUID, categoryUID}};
        for (int i = 0; i < kFieldCount; ++i)
            record.insert(fieldKey(i), QString());
        record.insert(fieldKey(0), title);
        return record;
    }

    RecordingController* controller = nullptr;
    MainWindow* window = nullptr;
};

class DetailsFollowList;

struct ListRoad {
    const char* name;
    std::function<void(DetailsFollowList&)> take;
    const char* shownAfter; // the record the pane shows afterwards; empty: none
};

class DetailsFollowList : public DetailsFollowListFixture, public ::testing::WithParamInterface<ListRoad> {
public:
    // The roads reach the fixture's helpers through these.
    void typeSearch(const QString& text) { QTest::keyClicks(window->searchField(), text); }
    void chooseCategory(const QString& prefix) { choose(*window->categoriesPopup(), prefix); }
    void chooseType(const QString& prefix) { choose(*window->typesPopup(), prefix); }
    void add(const QString& title, const QString& categoryUID)
    {
        ASSERT_EQ(controller->addRecordForm(newRecord(title, categoryUID)), FacadeResult::Success);
    }
    void removeRecord(const QString& title)
    {
        alerts.answerNext(kAlertAlternateReturn); // "Yes"
        selectRecord(title);
        controller->deleteSelected();
    }
    void importRecords(const QString& title)
    {
        // An import stores the records, then refreshes the window.
        ASSERT_EQ(facade().addNewItem(newRecord(title, GuiFixture::kBusinessUID)), FacadeResult::Success);
        controller->updateTables();
    }
    void removeRecordBefore(const QString& title)
    {
        // Removes a record stored before the one shown, so the shown one moves to another item index.
        ASSERT_EQ(facade().removeItemAtIndex(itemIndexOf(title)), FacadeResult::Success);
        controller->updateTables();
    }
};

TEST_P(DetailsFollowList, ThePaneShowsOnlyARecordTheListShowsWithItsRowSelected)
{
    selectRecord(kShownTitle);
    GetParam().take(*this);
    QApplication::processEvents();

    const QString expected = QString::fromUtf8(GetParam().shownAfter);
    EXPECT_EQ(shownTitle(), expected);
    const QModelIndexList selected = list().selectionModel()->selectedRows();
    if (expected.isEmpty()) {
        EXPECT_TRUE(selected.isEmpty());
        return;
    }
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), rowOf(expected));
    EXPECT_EQ(controller->recordDetailsView()->recordIndex(), std::int64_t(itemIndexOf(expected)));
}

using D = DetailsFollowList;

INSTANTIATE_TEST_SUITE_P(Roads, DetailsFollowList,
    ::testing::Values(ListRoad{"SearchHidingIt", [](D& road) { road.typeSearch(QStringLiteral("insurance")); }, ""},
        ListRoad{"SearchKeepingIt", [](D& road) { road.typeSearch(QStringLiteral("mail")); }, "Mail account"},
        ListRoad{"CategoryHidingIt", [](D& road) { road.chooseCategory(QStringLiteral("Business")); }, ""},
        ListRoad{"CategoryKeepingIt", [](D& road) { road.chooseCategory(QStringLiteral("Personal")); }, "Mail account"},
        ListRoad{"TypeHidingIt", [](D& road) { road.chooseType(QStringLiteral("Insurance")); }, ""},
        ListRoad{"Favorites", [](D& road) { road.chooseCategory(QStringLiteral("Favorites")); }, ""},
        ListRoad{"LocalOnly", [](D& road) { road.chooseCategory(QStringLiteral("Local Only")); }, ""},
        ListRoad{"AddListed", [](D& road) { road.add(QStringLiteral("Aardvark login"), GuiFixture::kPersonalUID); },
            "Aardvark login"},
        ListRoad{"AddAfterASearch",
            [](D& road) {
                road.typeSearch(QStringLiteral("a"));
                road.add(QStringLiteral("Zebra account"), GuiFixture::kPersonalUID);
            },
            "Zebra account"},
        ListRoad{"DeleteIt", [](D& road) { road.removeRecord(kShownTitle); }, ""},
        ListRoad{"DeleteAnEarlierRecord", [](D& road) { road.removeRecordBefore(QStringLiteral("Bank portal")); },
            "Mail account"},
        ListRoad{"Import", [](D& road) { road.importRecords(QStringLiteral("Imported login")); }, "Mail account"}),
    [](const ::testing::TestParamInfo<ListRoad>& testCase) { return std::string(testCase.param.name); });

// A record under edit stays in the pane when the list stops showing it; what ends the edit then stores the typing
// over that very record, wherever it lies by then.
class HiddenUnderEdit;

struct HiddenEditCase {
    const char* name;
    std::function<void(HiddenUnderEdit&)> hide;
    std::function<void(TSNRecordDetailsViewController&)> store;
    bool favourite; // what the stored record's star shows afterwards
    bool editStaysOpen;
};

void PrintTo(const HiddenEditCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class HiddenUnderEdit : public DetailsFollowListFixture, public ::testing::WithParamInterface<HiddenEditCase> {
public:
    void typeSearch(const QString& text) { QTest::keyClicks(window->searchField(), text); }
    void chooseCategory(const QString& prefix) { choose(*window->categoriesPopup(), prefix); }
    void removeStored(const QString& title)
    {
        ASSERT_EQ(facade().removeItemAtIndex(itemIndexOf(title)), FacadeResult::Success);
        controller->updateTables();
    }

    // Edit pressed, then the text typed at the end of the title once the view has put the focus there.
    void editTitle(const QString& typed)
    {
        widgetNamed<QPushButton>(window, "mEditButton")->click();
        const TSNRecordDetailsViewController& view = *controller->recordDetailsView();
        QElapsedTimer limit;
        limit.start();
        while (
            !(view.rowView(0) && view.rowView(0)->isAncestorOf(QApplication::focusWidget())) && limit.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(view.rowView(0) && view.rowView(0)->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_End);
        QTest::keyClicks(focus, typed);
        QApplication::processEvents();
        ASSERT_TRUE(view.canSaveDocument());
    }
};

TEST_P(HiddenUnderEdit, EndingTheEditStoresTheTypingOverTheRecord)
{
    const QString typedTitle = kShownTitle + QStringLiteral(" 2");
    selectRecord(kShownTitle);
    editTitle(QStringLiteral(" 2"));
    GetParam().hide(*this);
    QApplication::processEvents();
    ASSERT_EQ(rowOf(kShownTitle), -1) << "the list still shows the record";
    const QStringList before = storedTitles();
    const qsizetype alertsBefore = alerts.alerts().size();

    GetParam().store(*controller->recordDetailsView());
    QApplication::processEvents();

    EXPECT_EQ(messages().mid(alertsBefore).join(u'|').toStdString(), "");
    // Saved, the pane follows the list again and shows nothing; the star leaves the edit open, as it does anywhere.
    EXPECT_EQ(controller->recordDetailsView()->canSaveDocument(), GetParam().editStaysOpen);
    EXPECT_EQ(shownTitle(), GetParam().editStaysOpen ? typedTitle : QString());
    QStringList expected = before;
    ASSERT_TRUE(expected.removeOne(kShownTitle));
    expected << typedTitle;
    expected.sort();
    EXPECT_EQ(storedTitles(), expected);
    QVariantMap stored;
    ASSERT_EQ(facade().propertiesofItem(itemIndexOf(typedTitle), &stored), FacadeResult::Success);
    EXPECT_EQ(stored.value(fieldKey(1)).toString(), QStringLiteral("anna@example.org"));
    EXPECT_EQ(stored.value(kRecordFavourite).toInt() == 1, GetParam().favourite);
}

using H = HiddenUnderEdit;

void pressSave(TSNRecordDetailsViewController& view)
{
    view.saveButton()->click();
}

void pressStar(TSNRecordDetailsViewController& view)
{
    qobject_cast<TSNDetailsHeaderCellView*>(view.rowView(0))->favoriteButton()->click();
}

INSTANTIATE_TEST_SUITE_P(Hidings, HiddenUnderEdit,
    ::testing::Values(HiddenEditCase{"SearchThenSave", [](H& edit) { edit.typeSearch(QStringLiteral("insurance")); },
                          pressSave, false, false},
        HiddenEditCase{
            "SearchThenStar", [](H& edit) { edit.typeSearch(QStringLiteral("insurance")); }, pressStar, true, true},
        HiddenEditCase{"CategoryThenSave", [](H& edit) { edit.chooseCategory(QStringLiteral("Business")); }, pressSave,
            false, false},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThenSave",
            [](H& edit) {
                edit.typeSearch(QStringLiteral("insurance"));
                edit.removeStored(QStringLiteral("Bank portal"));
            },
            pressSave, false, false}),
    [](const ::testing::TestParamInfo<HiddenEditCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
