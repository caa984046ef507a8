// The details pane never shows a record the list does not: over every road that changes the list, the record shown
// is one of the list's, with its row selected, or the pane is empty.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "editors/DetailsTextField.h"
#include "editors/TSNAttachmentsCellView.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "model/SettingsKeys.h"
#include "platform/AlertPresenter.h"
#include "support/FakeFileChooser.h"
#include "support/WidgetNamed.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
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
    void typeSearch(const QString& text)
    {
        QTest::keyClicks(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField")), text);
    }
    void chooseCategory(const QString& prefix)
    {
        choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), prefix);
    }
    void chooseType(const QString& prefix)
    {
        choose(*widgetNamed<QComboBox>(window, QStringLiteral("_typesPopupButton")), prefix);
    }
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

// A record under edit stays in the pane when the list stops showing it; whatever takes the record's place from the
// pane then (Save, the star, make local, the attachment row) acts on that very record, found by its id wherever it
// lies by then: after a search or a category, and after records before it went locally or in a cloud download.
class HiddenUnderEdit;

struct HiddenEditCase {
    const char* name;
    std::function<void(HiddenUnderEdit&)> hide;
    std::function<void(HiddenUnderEdit&)> store;
    bool favourite; // what the stored record's star shows afterwards
    bool editStaysOpen;
    // The record carries a stored attachment from the start.
    bool withAttachment = false;
    // The questions the store asks, joined by "|".
    const char* asks = "";
    // What else the stored record holds afterwards.
    std::function<void(HiddenUnderEdit&, const QVariantMap& stored)> check = {};
};

void PrintTo(const HiddenEditCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const QByteArray kStoredAttachment = QByteArrayLiteral("stored attachment content\n");

// What a person does to a record under edit that the list hides, and what the test reads of the pane.
class HiddenEditFixture : public DetailsFollowListFixture {
public:
    using ControllerFixture::alerts;
    using ControllerFixture::facade;
    using ControllerFixture::itemIndexOf;

    void typeSearch(const QString& text)
    {
        QTest::keyClicks(widgetNamed<QLineEdit>(window, QStringLiteral("mSearchField")), text);
    }
    void chooseCategory(const QString& prefix)
    {
        choose(*widgetNamed<QComboBox>(window, QStringLiteral("mCategoriesPopup")), prefix);
    }
    void removeStored(const QString& title)
    {
        ASSERT_EQ(facade().removeItemAtIndex(itemIndexOf(title)), FacadeResult::Success);
        controller->updateTables();
    }
    // Removed on another installation: the cloud pass takes it out of the database, then reports the download.
    void removeThere(const QString& title)
    {
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(itemIndexOf(title), &record), FacadeResult::Success);
        ASSERT_EQ(facade().removeRecordWithDictionary(record), FacadeResult::Success);
        reportDownload();
    }

    // Added on another installation and brought by a download.
    void addThere(const QString& title)
    {
        ASSERT_EQ(facade().addNewItem(newRecord(title, GuiFixture::kPersonalUID)), FacadeResult::Success);
        reportDownload();
    }

    // Downloads reach the window only for a user who synchronises with the cloud.
    void reportDownload()
    {
        chooseSyncMethod(SyncMethod::kCloud);
        reportCloudDownload();
    }

    TSNRecordDetailsViewController& view() { return *controller->recordDetailsView(); }

    TSNAttachmentsCellView& attachmentRow()
    {
        // One of the rows shown now: rows built before wait to be deleted.
        TSNAttachmentsCellView* row = nullptr;
        for (int at = 0; at < view().rowCount() && row == nullptr; ++at)
            row = qobject_cast<TSNAttachmentsCellView*>(view().rowView(at));
        EXPECT_NE(row, nullptr);
        return *row;
    }

    // A click into the user name row: the view goes to edit mode, one row per key, the attachment row among them.
    void openEditMode()
    {
        auto* field = qobject_cast<TSNDetailsFieldCellView*>(view().rowView(1));
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field->valueField(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QElapsedTimer limit;
        limit.start();
        while (view().rowCount() != int(TSNRecordDetailsViewController::sRecordKeysArray().size())
            && limit.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(view().isEditing());
    }

    // The title the pane's header shows; empty without rows.
    QString paneTitle()
    {
        auto* header = qobject_cast<TSNDetailsHeaderCellView*>(view().rowView(0));
        return header ? header->getValue() : QString();
    }

    QString fileToAttach()
    {
        const QString path = homePath(QStringLiteral("report.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("report");
        return path;
    }

    void attachStored(const QString& title)
    {
        attachStoredFile(title, QStringLiteral("stored.txt"), kStoredAttachment);
    }

    void editTitle(const QString& typed) { editShownTitle(*controller, typed); }

    FakeFileChooser chooser;
};

class HiddenUnderEdit : public HiddenEditFixture, public ::testing::WithParamInterface<HiddenEditCase> { };

TEST_P(HiddenUnderEdit, EndingTheEditStoresTheTypingOverTheRecord)
{
    const QString typedTitle = kShownTitle + QStringLiteral(" 2");
    if (GetParam().withAttachment)
        attachStored(kShownTitle);
    selectRecord(kShownTitle);
    editTitle(QStringLiteral(" 2"));
    GetParam().hide(*this);
    QApplication::processEvents();
    ASSERT_EQ(rowOf(kShownTitle), -1) << "the list still shows the record";
    const QStringList before = storedTitles();
    const qsizetype alertsBefore = alerts.alerts().size();

    GetParam().store(*this);
    QApplication::processEvents();

    EXPECT_EQ(messages().mid(alertsBefore).join(u'|').toStdString(), GetParam().asks);
    // Saved, the pane follows the list again and shows nothing; the star and make local leave the edit open, as
    // they do anywhere.
    EXPECT_EQ(view().canSaveDocument(), GetParam().editStaysOpen);
    EXPECT_EQ(paneTitle(), GetParam().editStaysOpen ? typedTitle : QString());
    QStringList expected = before;
    ASSERT_TRUE(expected.removeOne(kShownTitle));
    expected << typedTitle;
    expected.sort();
    EXPECT_EQ(storedTitles(), expected);
    QVariantMap stored;
    ASSERT_EQ(facade().propertiesofItem(itemIndexOf(typedTitle), &stored), FacadeResult::Success);
    EXPECT_EQ(stored.value(fieldKey(1)).toString(), QStringLiteral("anna@example.org"));
    EXPECT_EQ(stored.value(kRecordFavourite).toInt() == 1, GetParam().favourite);
    if (GetParam().check)
        GetParam().check(*this, stored);
}

using H = HiddenUnderEdit;

void pressSave(H& edit)
{
    edit.view().saveButton()->click();
}

void pressStar(H& edit)
{
    qobject_cast<TSNDetailsHeaderCellView*>(edit.view().rowView(0))->favoriteButton()->click();
}

// The make-local button's action (the button shows only while the user synchronises).
void pressMakeLocal(H& edit)
{
    edit.view().makeLocal();
}

void attachThenSave(H& edit)
{
    edit.openEditMode();
    edit.chooser.answerNext({edit.fileToAttach()});
    edit.attachmentRow().attachDetachButton()->click();
    pressSave(edit);
}

void deleteAttachmentThenSave(H& edit)
{
    edit.alerts.answerNext(kAlertAlternateReturn); // "Yes"
    edit.attachmentRow().attachDetachButton()->click();
    pressSave(edit);
}

// The name opens the menu of a clear copy of the record's own attachment; the edit is then saved.
void openAttachmentThenSave(H& edit)
{
    TSNAttachmentsCellView& row = edit.attachmentRow();
    row.attachmentNameButton()->click();
    QMenu* menu = row.attachmentMenu();
    ASSERT_NE(menu, nullptr) << "no menu: the stored attachment was not found";
    auto* saveAs = menu->findChild<QAction*>(QStringLiteral("saveAsItem"));
    ASSERT_NE(saveAs, nullptr);
    QFile copy(saveAs->data().toString());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().left(kStoredAttachment.size()), kStoredAttachment);
    menu->close();
    pressSave(edit);
}

void expectLocalOnly(H&, const QVariantMap& stored)
{
    EXPECT_TRUE(stored.value(kRecordIsLocalOnly).toBool());
}

void expectAttachedFile(H& edit, const QVariantMap&)
{
    EXPECT_EQ(edit.facade().attachmentName(edit.itemIndexOf(kShownTitle + QStringLiteral(" 2"))),
        QStringLiteral("report.pdf"));
}

void expectNoAttachment(H& edit, const QVariantMap& stored)
{
    EXPECT_FALSE(stored.contains(kKeyAttachment));
    EXPECT_EQ(edit.facade().attachmentName(edit.itemIndexOf(kShownTitle + QStringLiteral(" 2"))), QString());
}

void expectStoredAttachmentKept(H& edit, const QVariantMap&)
{
    EXPECT_EQ(edit.facade().attachmentName(edit.itemIndexOf(kShownTitle + QStringLiteral(" 2"))),
        QStringLiteral("stored.txt"));
}

void searchHidesIt(H& edit)
{
    edit.typeSearch(QStringLiteral("insurance"));
}

void categoryHidesIt(H& edit)
{
    edit.chooseCategory(QStringLiteral("Business"));
}

void searchThenAnEarlierRecordRemoved(H& edit)
{
    searchHidesIt(edit);
    edit.removeStored(QStringLiteral("Bank portal"));
}

void searchThenAnEarlierRecordRemovedThere(H& edit)
{
    searchHidesIt(edit);
    edit.removeThere(QStringLiteral("Bank portal"));
}

void searchThenARecordAddedThere(H& edit)
{
    searchHidesIt(edit);
    edit.addThere(QStringLiteral("Aardvark login"));
}

const char* const kDeleteQuestion = "Are you sure you want to delete attachment?";

INSTANTIATE_TEST_SUITE_P(Hidings, HiddenUnderEdit,
    ::testing::Values(HiddenEditCase{"SearchThenSave", searchHidesIt, pressSave, false, false},
        HiddenEditCase{"SearchThenStar", searchHidesIt, pressStar, true, true},
        HiddenEditCase{"CategoryThenSave", categoryHidesIt, pressSave, false, false},
        HiddenEditCase{
            "SearchThenAnEarlierRecordRemovedThenSave", searchThenAnEarlierRecordRemoved, pressSave, false, false},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThereThenSave", searchThenAnEarlierRecordRemovedThere,
            pressSave, false, false},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThereThenStar", searchThenAnEarlierRecordRemovedThere,
            pressStar, true, true},
        HiddenEditCase{"SearchThenARecordAddedThereThenSave", searchThenARecordAddedThere, pressSave, false, false},
        HiddenEditCase{"SearchThenMakeLocal", searchHidesIt, pressMakeLocal, false, true, false, "", expectLocalOnly},
        HiddenEditCase{
            "CategoryThenMakeLocal", categoryHidesIt, pressMakeLocal, false, true, false, "", expectLocalOnly},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThenMakeLocal", searchThenAnEarlierRecordRemoved,
            pressMakeLocal, false, true, false, "", expectLocalOnly},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThereThenMakeLocal", searchThenAnEarlierRecordRemovedThere,
            pressMakeLocal, false, true, false, "", expectLocalOnly},
        HiddenEditCase{"SearchThenARecordAddedThereThenMakeLocal", searchThenARecordAddedThere, pressMakeLocal, false,
            true, false, "", expectLocalOnly},
        HiddenEditCase{
            "SearchThenAttachThenSave", searchHidesIt, attachThenSave, false, false, false, "", expectAttachedFile},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThereThenAttachThenSave", searchThenAnEarlierRecordRemovedThere,
            attachThenSave, false, false, false, "", expectAttachedFile},
        HiddenEditCase{"SearchThenDeleteAttachmentThenSave", searchHidesIt, deleteAttachmentThenSave, false, false,
            true, kDeleteQuestion, expectNoAttachment},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThereThenDeleteAttachmentThenSave",
            searchThenAnEarlierRecordRemovedThere, deleteAttachmentThenSave, false, false, true, kDeleteQuestion,
            expectNoAttachment},
        HiddenEditCase{"SearchThenOpenAttachmentThenSave", searchHidesIt, openAttachmentThenSave, false, false, true,
            "", expectStoredAttachmentKept},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThenOpenAttachmentThenSave", searchThenAnEarlierRecordRemoved,
            openAttachmentThenSave, false, false, true, "", expectStoredAttachmentKept},
        HiddenEditCase{"SearchThenAnEarlierRecordRemovedThereThenOpenAttachmentThenSave",
            searchThenAnEarlierRecordRemovedThere, openAttachmentThenSave, false, false, true, "",
            expectStoredAttachmentKept}),
    [](const ::testing::TestParamInfo<HiddenEditCase>& testCase) { return std::string(testCase.param.name); });

// "Save As" in the attachment menu proposes the attachment's own name, for the record the list shows and for the
// record under edit that it hides, whatever reloaded the list while the menu was open. The name begins with a dot,
// so the clear copy behind the menu goes by a name of its own.
class AttachmentSaveAs;

struct SaveAsCase {
    const char* name;
    // What happens between choosing the record and clicking the attachment's name.
    std::function<void(AttachmentSaveAs&)> before;
    // What happens while the menu is open.
    std::function<void(AttachmentSaveAs&)> whileMenuIsOpen = {};
};

void PrintTo(const SaveAsCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const QString kDottedName = QStringLiteral(".notes.txt");

class AttachmentSaveAs : public HiddenEditFixture, public ::testing::WithParamInterface<SaveAsCase> {
public:
    void hideBySearch()
    {
        editTitle(QStringLiteral(" 2"));
        typeSearch(QStringLiteral("insurance"));
        QApplication::processEvents();
        ASSERT_EQ(rowOf(kShownTitle), -1) << "the list still shows the record";
    }
    // The window's lists again, as any refresh of them does.
    void reloadLists() { controller->updateTables(); }
};

TEST_P(AttachmentSaveAs, ProposesTheAttachmentsOwnName)
{
    attachStoredFile(kShownTitle, kDottedName, kStoredAttachment);
    selectRecord(kShownTitle);
    GetParam().before(*this);
    QApplication::processEvents();
    TSNAttachmentsCellView& row = attachmentRow();
    row.attachmentNameButton()->click();
    const QPointer<QMenu> menu = row.attachmentMenu();
    ASSERT_NE(menu, nullptr) << "no menu: the stored attachment was not found";
    const QPointer<QAction> saveAs = menu->findChild<QAction*>(QStringLiteral("saveAsItem"));
    ASSERT_NE(saveAs, nullptr);
    ASSERT_NE(QFileInfo(saveAs->data().toString()).fileName(), kDottedName) << "the copy goes by the same name";
    if (GetParam().whileMenuIsOpen) {
        GetParam().whileMenuIsOpen(*this);
        QApplication::processEvents();
        ASSERT_NE(saveAs, nullptr) << "the menu went while it was open";
    }
    const QString chosen = homePath(QStringLiteral("saved.txt"));
    chooser.answerNextSave(chosen);
    saveAs->trigger();

    ASSERT_EQ(chooser.saveRequests.size(), 1);
    EXPECT_EQ(chooser.saveRequests.first().proposedName, kDottedName);
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().left(kStoredAttachment.size()), kStoredAttachment);
}

using S = AttachmentSaveAs;

INSTANTIATE_TEST_SUITE_P(Records, AttachmentSaveAs,
    ::testing::Values(SaveAsCase{"Listed", [](S&) {}},
        SaveAsCase{"ListedUnderEdit", [](S& test) { test.editTitle(QStringLiteral(" 2")); }},
        SaveAsCase{"HiddenBySearch", [](S& test) { test.hideBySearch(); }},
        SaveAsCase{"HiddenByCategory",
            [](S& test) {
                test.editTitle(QStringLiteral(" 2"));
                test.chooseCategory(QStringLiteral("Business"));
            }},
        SaveAsCase{"HiddenThenAnEarlierRecordRemovedThere",
            [](S& test) {
                test.hideBySearch();
                test.removeThere(QStringLiteral("Bank portal"));
            }},
        SaveAsCase{"HiddenThenTheListReloadedWhileTheMenuIsOpen", [](S& test) { test.hideBySearch(); },
            [](S& test) { test.reloadLists(); }},
        SaveAsCase{"HiddenThenADownloadWhileTheMenuIsOpen", [](S& test) { test.hideBySearch(); },
            [](S& test) { test.addThere(QStringLiteral("Aardvark login")); }},
        SaveAsCase{"HiddenThenAnEarlierRecordRemovedThereWhileTheMenuIsOpen", [](S& test) { test.hideBySearch(); },
            [](S& test) { test.removeThere(QStringLiteral("Bank portal")); }}),
    [](const ::testing::TestParamInfo<SaveAsCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
