// Save, Cancel and the favourite star of the record details view, over the real controller and database: what is
// refused, what reaches the controller, what the view keeps, and how a store the database refuses is told.
#include "ControllerFixture.h"

#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "editors/DetailsTextField.h"
#include "editors/TSNAttachmentsCellView.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "platform/SystemDefaults.h"
#include "portable/DatabaseFile.h"
#include "support/FakeFileChooser.h"
#include "support/WidgetNamed.h"
#include "widgets/MenuValidator.h"
#include "widgets/STToast.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <optional>

namespace {

const QString kEmptyRecordMessage = QStringLiteral("You cannot create an empty record.");
const QString kSaved = QStringLiteral("Record Saved!");
const QStringList kVolatileKeys{kRecordPalmUID, kItemIsSyncedWithCloud, kRecordUniqueID, kItemReserveFlagFirst,
    kItemReserveFlagSecond, kItemReserveFlagThird};

// The controller with each dictionary the view hands it written down before it goes on.
class HandOverController : public RecordingController {
public:
    using RecordingController::RecordingController;

    FacadeResult addRecordForm(const QVariantMap& record) override
    {
        roads << QStringLiteral("add");
        handed << record;
        return TKController::addRecordForm(record);
    }
    FacadeResult saveRecordDictionary(QVariantMap record, std::uint32_t index, bool reload, bool sync) override
    {
        roads << QStringLiteral("save");
        handed << record;
        return TKController::saveRecordDictionary(record, index, reload, sync);
    }
    FacadeResult saveFavoriteRecordDictionary(QVariantMap record, std::uint32_t index, bool reload) override
    {
        roads << QStringLiteral("favourite");
        handed << record;
        return TKController::saveFavoriteRecordDictionary(record, index, reload);
    }

    QStringList roads;
    QList<QVariantMap> handed;
};

// Ctrl+N as a person presses it (shortcuts reach only the active window); the new record takes the focus once the
// clock and the event loop turn.
void startNewRecordWithControlN(TKController& controller, FakeClockScheduler& clock)
{
    controller.mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.mainWindow()));
    QTest::keyClick(controller.mainWindow(), Qt::Key_N, Qt::ControlModifier);
    clock.advance(1);
    QApplication::processEvents();
    ASSERT_TRUE(controller.recordDetailsView()->isAdding());
}

class RecordSaveFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        // A toast an earlier test asked for takes its text on the main thread's next turn: that turn comes first.
        QApplication::processEvents();
        if (QLabel* text = STToast::sharedObject().textField())
            text->clear();
        controller = &makeShownController<HandOverController>();
        view = controller->recordDetailsView();
        ASSERT_NE(view, nullptr);
        view->setWallClock(
            [this] { return QDateTime::fromMSecsSinceEpoch(std::llround(nowSeconds * 1000.0), Qt::UTC); });
        attachmentFile = homePath("scan.txt");
        QFile file(attachmentFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("scanned page");
    }

    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        STToast::sharedObject().dismiss();
        ControllerFixture::TearDown();
    }

    QVariantMap recordAt(std::uint32_t item)
    {
        QVariantMap record;
        EXPECT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
        return record;
    }

    // Shows the record as the list hands it in.
    std::uint32_t show(const QString& title)
    {
        const std::uint32_t item = itemIndexOf(title);
        view->setRecordDictionary(recordAt(item), item);
        return item;
    }

    // The shown record with Fields 1 to 9 emptied, then the values given.
    void setFields(const QVariantMap& values)
    {
        QVariantMap record = view->recordDictionary();
        for (int i = 0; i < kFieldCount - 1; ++i)
            record.insert(fieldKey(i), QString());
        record.insert(values);
        view->setRecordDictionaryProperty(record);
    }

    // A file chosen in the attachment row: pending until Save.
    void attachFile()
    {
        view->attachmentCellViewDidModifyAttachmentWith(nullptr,
            QVariantMap{{kAttachmentName, QStringLiteral("scan.txt")}, {kAttachmentPath, attachmentFile},
                {kAttachmentSize, QStringLiteral("1 KB")}});
    }

    static void failSaves()
    {
        DBFileSetFaultHookForTesting(
            [](DBFileStep step, const std::string&) { return step == DBFileStep::Write ? EIO : 0; });
    }

    static QString toast()
    {
        QApplication::processEvents(); // the toast takes its text on the main thread's next turn
        const QLabel* text = STToast::sharedObject().textField();
        return text != nullptr ? text->text() : QString();
    }

    bool saveRecordItemOffered()
    {
        QAction* item = controller->mainWindow()->menuItemWithTag(MenuItemTags::kSaveRecordMenuItemTag);
        return item != nullptr && !MenuValidator::isActionRemoved(*item);
    }

    HandOverController* controller = nullptr;
    TSNRecordDetailsViewController* view = nullptr;
    double nowSeconds = 1714557600.0;
    QString attachmentFile;
};

// --- Validation: only an empty record is refused ---

struct SaveValidationCase {
    const char* name;
    const char* title;
    const char* otherKey; // "" for none
    bool attachment; // a file chosen in the attachment row before Save
    bool saveStores;
    bool starStores; // the star comes before the file is chosen
};

class RecordValidationTest : public RecordSaveFixture, public ::testing::WithParamInterface<SaveValidationCase> { };

TEST_P(RecordValidationTest, SaveAndTheStarRefuseOnlyAnEmptyRecord)
{
    const SaveValidationCase& testCase = GetParam();
    QVariantMap values{{fieldKey(0), QString::fromUtf8(testCase.title)}};
    if (*testCase.otherKey != '\0')
        values.insert(QString::fromUtf8(testCase.otherKey), QStringLiteral("x"));
    const std::uint32_t item = show(QStringLiteral("Car insurance"));

    setFields(values);
    view->setRecordAsFavorite();
    view->saveFavoriteChanges();
    EXPECT_EQ(controller->roads.contains(QStringLiteral("favourite")), testCase.starStores);
    EXPECT_EQ(view->favoriteRecord(), testCase.starStores);
    EXPECT_EQ(recordAt(item).value(kRecordFavourite).toInt(), testCase.starStores ? 1 : 0);
    EXPECT_EQ(messages().contains(kEmptyRecordMessage), !testCase.starStores);
    EXPECT_EQ(toast(), testCase.starStores ? kSaved : QString());

    controller->roads.clear();
    const qsizetype alertsBefore = alerts.alerts().size();
    if (QLabel* text = STToast::sharedObject().textField())
        text->clear();
    view->setIsEditing(true);
    if (testCase.attachment)
        attachFile();
    else
        view->categoryChanged(); // a change of its own keeps the edit pending
    view->save();
    if (testCase.saveStores) {
        EXPECT_EQ(controller->roads, QStringList{QStringLiteral("save")});
        const QVariantMap stored = recordAt(item);
        EXPECT_EQ(stored.value(fieldKey(0)).toString(), QString::fromUtf8(testCase.title));
        if (*testCase.otherKey != '\0') {
            EXPECT_EQ(stored.value(QString::fromUtf8(testCase.otherKey)), QStringLiteral("x"));
        }
        EXPECT_EQ(stored.value(kKeyAttachment).toMap().value(kAttachmentName).toString(),
            testCase.attachment ? QStringLiteral("scan.txt") : QString());
        EXPECT_EQ(toast(), kSaved);
        EXPECT_EQ(alerts.alerts().size(), alertsBefore);
        EXPECT_FALSE(view->canSaveDocument());
        EXPECT_FALSE(view->isEditing());
        EXPECT_FALSE(view->attachmentDictionary());
    } else {
        EXPECT_TRUE(controller->roads.isEmpty());
        ASSERT_EQ(messages().mid(alertsBefore), QStringList{kEmptyRecordMessage});
        EXPECT_EQ(alerts.alerts().last().title, QStringLiteral("Tessarin Dadi"));
        EXPECT_EQ(toast(), QString());
        // Everything stays for the person to complete the record or cancel.
        EXPECT_TRUE(view->canSaveDocument());
        EXPECT_TRUE(view->recordUnsaved());
        EXPECT_TRUE(view->isEditing());
        EXPECT_EQ(view->attachmentDictionary().has_value(), testCase.attachment);
        EXPECT_TRUE(saveRecordItemOffered());
    }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordValidationTest,
    ::testing::Values(SaveValidationCase{"Nothing", "", "", false, false, false},
        SaveValidationCase{"TitleOnly", "T", "", false, true, true},
        SaveValidationCase{"AttachmentOnly", "", "", true, true, false},
        SaveValidationCase{"TitleAndAttachment", "T", "", true, true, true},
        SaveValidationCase{"FieldOnly", "", "Field 3", false, true, true},
        SaveValidationCase{"TitleLastFieldAndAttachment", "T", "Field 9", true, true, true}),
    [](const ::testing::TestParamInfo<SaveValidationCase>& testCase) { return std::string(testCase.param.name); });

// A new record begun with New Record and filled in through its rows, then saved by one of the roads that save it.
enum class SaveRoad { SaveButton, ControlS, QuestionOnSwitching };

const char* saveRoadName(SaveRoad road)
{
    switch (road) {
    case SaveRoad::SaveButton:
        return "SaveButton";
    case SaveRoad::ControlS:
        return "ControlS";
    case SaveRoad::QuestionOnSwitching:
        break;
    }
    return "QuestionOnSwitching";
}

struct EmptyRecordCase {
    const char* name;
    const char* title;
    const char* otherKey; // "" for none
    bool attachment;
    bool empty;
};

class EmptyNewRecordTest : public RecordSaveFixture,
                           public ::testing::WithParamInterface<std::tuple<EmptyRecordCase, SaveRoad>> {
protected:
    static void typeInto(QWidget* row, const QString& text)
    {
        ASSERT_NE(row, nullptr);
        DetailsTextField* field = nullptr;
        if (auto* header = qobject_cast<TSNDetailsHeaderCellView*>(row))
            field = header->valueField();
        else if (auto* value = qobject_cast<TSNDetailsFieldCellView*>(row))
            field = value->valueField();
        ASSERT_NE(field, nullptr);
        field->makeFirstResponder();
        QApplication::processEvents();
        ASSERT_NE(field->editor(), nullptr);
        QTest::keyClicks(field->editor(), text);
        QApplication::processEvents();
    }

    QWidget* rowOf(const QString& key) const
    {
        for (int row = 0; row < view->rowCount(); ++row) {
            QWidget* shown = view->rowView(row);
            if (auto* field = qobject_cast<TSNDetailsFieldCellView*>(shown); field != nullptr && field->key() == key)
                return shown;
        }
        return key == fieldKey(0) ? view->rowView(0) : nullptr;
    }

    FakeFileChooser chooser;
};

TEST_P(EmptyNewRecordTest, OnlyARecordWithNothingInItIsRefused)
{
    const auto& [testCase, road] = GetParam();
    show(QStringLiteral("Car insurance"));
    const qsizetype storedBefore = facade().numberOfRecords();
    ASSERT_NO_FATAL_FAILURE(startNewRecordWithControlN(*controller, clock));

    if (*testCase.title != '\0')
        typeInto(rowOf(fieldKey(0)), QString::fromUtf8(testCase.title));
    if (*testCase.otherKey != '\0')
        typeInto(rowOf(QString::fromUtf8(testCase.otherKey)), QStringLiteral("x"));
    if (testCase.attachment) {
        chooser.answerNext({attachmentFile});
        auto* row = view->findChild<TSNAttachmentsCellView*>();
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->attachDetachButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    switch (road) {
    case SaveRoad::SaveButton:
        QTest::mouseClick(view->saveButton(), Qt::LeftButton);
        break;
    case SaveRoad::ControlS:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        break;
    case SaveRoad::QuestionOnSwitching: {
        if (view->recordUnsaved())
            alerts.answerNext(kAlertDefaultReturn); // Save
        RecordListModel& model = *controller->recordListModel();
        auto* list = widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable");
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString()
                == QStringLiteral("Bank portal"))
                list->selectionModel()->setCurrentIndex(model.index(row), QItemSelectionModel::ClearAndSelect);
        }
        break;
    }
    }
    QApplication::processEvents();

    const bool asked = road == SaveRoad::QuestionOnSwitching;
    if (testCase.empty) {
        EXPECT_EQ(facade().numberOfRecords(), storedBefore);
        // Save and Save Record refuse it and keep the new record open; switching away has nothing to ask about.
        EXPECT_EQ(messages().contains(kEmptyRecordMessage), !asked);
        EXPECT_EQ(view->isAdding(), !asked);
        return;
    }
    EXPECT_FALSE(messages().contains(kEmptyRecordMessage));
    ASSERT_EQ(facade().numberOfRecords(), storedBefore + 1);
    QVariantMap added;
    ASSERT_EQ(facade().propertiesofItem(
                  facade().seacrchIndexFroRecordWithDuid(facade().latestRecordUniqueID().toUInt()), &added),
        FacadeResult::Success);
    EXPECT_EQ(added.value(fieldKey(0)).toString(), QString::fromUtf8(testCase.title));
    if (*testCase.otherKey != '\0') {
        EXPECT_EQ(added.value(QString::fromUtf8(testCase.otherKey)).toString(), QStringLiteral("x"));
    }
    EXPECT_EQ(added.value(kKeyAttachment).toMap().value(kAttachmentName).toString(),
        testCase.attachment ? QStringLiteral("scan.txt") : QString());
    EXPECT_FALSE(view->isAdding());
}

INSTANTIATE_TEST_SUITE_P(Records, EmptyNewRecordTest,
    ::testing::Combine(::testing::Values(EmptyRecordCase{"Nothing", "", "", false, true},
                           EmptyRecordCase{"OnlyATitle", "Gym locker", "", false, false},
                           EmptyRecordCase{"OnlyAnAttachment", "", "", true, false},
                           EmptyRecordCase{"TitleAndAttachment", "Passport scan", "", true, false},
                           EmptyRecordCase{"OnlyAField", "", "Field 3", false, false}),
        ::testing::Values(SaveRoad::SaveButton, SaveRoad::ControlS, SaveRoad::QuestionOnSwitching)),
    [](const ::testing::TestParamInfo<std::tuple<EmptyRecordCase, SaveRoad>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + saveRoadName(std::get<1>(testCase.param));
    });

// --- The time stamp ---

struct StampCase {
    const char* name;
    double now;
    std::optional<double> previous;
    double expected;
};

class RecordStampTest : public RecordSaveFixture, public ::testing::WithParamInterface<StampCase> { };

TEST_P(RecordStampTest, SavesCloseTogetherMoveTheStampAheadAndTheVolatileKeysGo)
{
    const StampCase& testCase = GetParam();
    show(QStringLiteral("Car insurance"));
    QVariantMap record = view->recordDictionary();
    record.remove(kItemTimestamp);
    if (testCase.previous)
        record.insert(kItemTimestamp, *testCase.previous);
    for (const QString& key : kVolatileKeys)
        record.insert(key, QStringLiteral("1"));
    view->setRecordDictionaryProperty(record);
    nowSeconds = testCase.now;

    view->save();
    ASSERT_EQ(controller->handed.size(), 1);
    const QVariantMap& handed = controller->handed.first();
    EXPECT_NEAR(handed.value(kItemTimestamp).toDouble(), testCase.expected, 1e-6);
    EXPECT_NEAR(view->recordDictionary().value(kItemTimestamp).toDouble(), testCase.expected, 1e-6);
    for (const QString& key : kVolatileKeys) {
        EXPECT_FALSE(handed.contains(key)) << key.toStdString();
        EXPECT_FALSE(view->recordDictionary().contains(key)) << key.toStdString();
    }

    // The star's store always takes the clock as it is.
    view->setRecordAsFavorite();
    view->saveFavoriteChanges();
    ASSERT_EQ(controller->roads.last(), QStringLiteral("favourite"));
    EXPECT_NEAR(controller->handed.last().value(kItemTimestamp).toDouble(), testCase.now, 1e-6);
    for (const QString& key : kVolatileKeys)
        EXPECT_FALSE(controller->handed.last().contains(key)) << key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Clocks, RecordStampTest,
    ::testing::Values(StampCase{"JustUnderTenSeconds", 1009.9, 1000.0, 1019.9},
        StampCase{"TenSeconds", 1010.0, 1000.0, 1010.0}, StampCase{"StampAnHourAhead", 1000.0, 4600.0, 1010.0},
        StampCase{"NoStamp", 1000.0, std::nullopt, 1000.0}),
    [](const ::testing::TestParamInfo<StampCase>& testCase) { return std::string(testCase.param.name); });

// --- New records ---

struct SaveNewRecordCase {
    const char* name;
    bool star;
    qlonglong flagsBefore;
};

class NewRecordSaveTest : public RecordSaveFixture, public ::testing::WithParamInterface<SaveNewRecordCase> { };

TEST_P(NewRecordSaveTest, TakesTheStarIntoItsFlagsIsShownAndSeedsTheNextOne)
{
    const SaveNewRecordCase& testCase = GetParam();
    show(QStringLiteral("Mail account"));
    controller->addNewRecord();
    ASSERT_TRUE(view->isAdding());
    QVariantMap record = view->recordDictionary();
    record.insert(fieldKey(0), QStringLiteral("Gym locker"));
    record.insert(fieldKey(1), QStringLiteral("4412"));
    record.insert(kRecordFlags, testCase.flagsBefore);
    record.insert(kRecordCategoryUID, GuiFixture::kBusinessUID);
    record.insert(kRecordTypeUID, GuiFixture::kWebLoginsUID);
    view->setRecordDictionaryProperty(record);
    if (testCase.star) {
        view->setRecordAsFavorite();
        view->saveFavoriteChanges(); // a new record takes the mark in when it is added
        EXPECT_TRUE(controller->roads.isEmpty());
    }

    view->save();
    ASSERT_EQ(controller->roads, QStringList{QStringLiteral("add")});
    const QVariantMap& handed = controller->handed.first();
    EXPECT_EQ(handed.value(kRecordFlags).toLongLong() & 0x20, testCase.star ? 0x20 : 0);
    EXPECT_EQ(handed.value(kRecordFlags).toLongLong() & ~0x20LL, testCase.flagsBefore & ~0x20LL);
    EXPECT_EQ(handed.value(kRecordFavourite).toInt(), testCase.star ? 1 : 0);
    EXPECT_DOUBLE_EQ(handed.value(kItemTimestamp).toDouble(), nowSeconds);
    EXPECT_EQ(toast(), kSaved);

    // The new record is selected in the list and shown here.
    const std::uint32_t item = itemIndexOf(QStringLiteral("Gym locker"));
    EXPECT_FALSE(view->isAdding());
    EXPECT_FALSE(view->canSaveDocument());
    EXPECT_EQ(view->recordIndex(), std::int64_t(item));
    EXPECT_EQ(view->recordDictionary().value(fieldKey(0)), QStringLiteral("Gym locker"));
    const QListView& list = *widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable");
    EXPECT_EQ(
        list.currentIndex().data(RecordListModel::RecordRole).toMap().value(fieldKey(0)), QStringLiteral("Gym locker"));

    EXPECT_EQ(SystemDefaults::stringForKey(QStringLiteral("kRecentCreatedRecordCategory")), GuiFixture::kBusinessUID);
    EXPECT_EQ(SystemDefaults::stringForKey(QStringLiteral("kRecentCreatedRecordType")), GuiFixture::kWebLoginsUID);
    controller->addNewRecord();
    EXPECT_EQ(view->recordDictionary().value(kRecordCategoryUID), GuiFixture::kBusinessUID);
    EXPECT_EQ(view->recordDictionary().value(kRecordTypeUID), GuiFixture::kWebLoginsUID);
}

INSTANTIATE_TEST_SUITE_P(Stars, NewRecordSaveTest,
    ::testing::Values(SaveNewRecordCase{"StarOn", true, 0}, SaveNewRecordCase{"StarOffClearsAnOldMark", false, 0x30},
        SaveNewRecordCase{"StarOnKeepsOtherFlags", true, 0x10}),
    [](const ::testing::TestParamInfo<SaveNewRecordCase>& testCase) { return std::string(testCase.param.name); });

// --- Cancel ---

TEST_F(RecordSaveFixture, CancelRestoresTheValuesButKeepsTheMarksStoredAtOnce)
{
    const std::uint32_t item = show(QStringLiteral("Car insurance"));
    const QVariantMap before = view->recordDictionary();
    QVariantMap edited = before;
    edited.insert(fieldKey(1), QStringLiteral("Policy changed"));
    view->setRecordDictionaryProperty(edited);
    view->setIsEditing(true);
    attachFile();
    view->makeLocal();
    view->setRecordAsFavorite();
    view->saveFavoriteChanges();
    const QVariant flags = view->recordDictionary().value(kRecordFlags);
    ASSERT_TRUE(view->recordDictionary().value(kRecordIsLocalOnly).toBool());

    view->cancel();
    EXPECT_EQ(view->recordDictionary().value(fieldKey(1)), before.value(fieldKey(1)));
    EXPECT_EQ(view->recordDictionary().value(kRecordFlags), flags);
    EXPECT_TRUE(view->recordDictionary().value(kRecordIsLocalOnly).toBool());
    EXPECT_EQ(view->makeLocalButton()->property("imageName"), QStringLiteral("2-sync-to-cloud"));
    EXPECT_EQ(view->recordDictionary().value(kRecordFavourite).toInt(), 1);
    EXPECT_FALSE(view->attachmentDictionary());
    EXPECT_FALSE(view->canSaveDocument());
    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(view->recordUnsaved());
    EXPECT_FALSE(saveRecordItemOffered());

    // The file chosen before Cancel goes with no later save, of this record or another.
    for (const QString& title : {QStringLiteral("Car insurance"), QStringLiteral("Travel cover")}) {
        const std::uint32_t shown = title == QStringLiteral("Car insurance") ? item : show(title);
        QVariantMap again = view->recordDictionary();
        again.insert(fieldKey(2), QStringLiteral("changed later"));
        view->setRecordDictionaryProperty(again);
        view->save();
        EXPECT_FALSE(controller->handed.last().contains(kKeyAttachment)) << title.toStdString();
        EXPECT_FALSE(recordAt(shown).contains(kKeyAttachment)) << title.toStdString();
    }
}

TEST_F(RecordSaveFixture, CancelOfATypedNewRecordAsksAndReturnsToThePreviousRecord)
{
    const std::uint32_t previous = show(QStringLiteral("Mail account"));
    const int records = int(facade().mItems().size());
    controller->addNewRecord();
    ASSERT_TRUE(view->isAdding());
    QApplication::processEvents();
    auto* header = qobject_cast<TSNDetailsHeaderCellView*>(view->rowView(0));
    ASSERT_NE(header, nullptr);
    // What the title row reports when a person starts typing into it.
    view->detailsHeaderCellViewDidStartEditing(header);
    QVariantMap typed = view->recordDictionary();
    typed.insert(fieldKey(0), QStringLiteral("Draft"));
    view->setRecordDictionaryProperty(typed);
    ASSERT_TRUE(view->recordUnsaved());

    alerts.answerNext(kAlertAlternateReturn); // Discard
    view->cancel();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Would you like to save the record?")});
    EXPECT_FALSE(view->isAdding());
    EXPECT_EQ(view->recordIndex(), std::int64_t(previous));
    EXPECT_EQ(view->recordDictionary().value(fieldKey(0)), QStringLiteral("Mail account"));
    EXPECT_FALSE(view->canSaveDocument());
    EXPECT_TRUE(controller->roads.isEmpty());
    EXPECT_EQ(facade().mItems().size(), records);
}

// A new record begun with Ctrl+N and typed in (a title, Tab, a user name), then ended with Escape or Cancel: the
// question comes whether or not the database held records before, and its answer decides what is stored.
enum class NewRecordEnd { Escape, CancelButton };

struct TypedNewRecordCase {
    const char* name;
    bool emptyDatabase; // a fresh installation without sample records
    NewRecordEnd end;
    int answer; // to "Would you like to save the record?"
};

class TypedNewRecordEndTest : public ControllerFixture, public ::testing::WithParamInterface<TypedNewRecordCase> {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (GetParam().emptyDatabase)
            useInstalledData();
        else
            useFixtureData();
        controller = &makeShownController();
        view = controller->recordDetailsView();
        ASSERT_NE(view, nullptr);
    }

    RecordingController* controller = nullptr;
    TSNRecordDetailsViewController* view = nullptr;
};

TEST_P(TypedNewRecordEndTest, AsksAndStoresOnlyWhatTheAnswerSays)
{
    const TypedNewRecordCase& testCase = GetParam();
    if (!testCase.emptyDatabase) {
        const std::uint32_t shown = itemIndexOf(QStringLiteral("Mail account"));
        QVariantMap record;
        ASSERT_EQ(facade().propertiesofItem(shown, &record), FacadeResult::Success);
        view->setRecordDictionary(record, shown);
    }
    ASSERT_EQ(facade().numberOfRecords() == 0, testCase.emptyDatabase);
    const QStringList titlesBefore = storedTitles();
    ASSERT_NO_FATAL_FAILURE(startNewRecordWithControlN(*controller, clock));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Garden shed"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gardener"));
    QApplication::processEvents();
    ASSERT_TRUE(view->recordUnsaved());

    alerts.answerNext(testCase.answer);
    if (testCase.end == NewRecordEnd::Escape)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    QApplication::processEvents();

    EXPECT_EQ(messages(), QStringList{QStringLiteral("Would you like to save the record?")});
    EXPECT_FALSE(view->isAdding());
    EXPECT_FALSE(view->recordUnsaved());
    QStringList titles = titlesBefore;
    if (testCase.answer == kAlertDefaultReturn) {
        titles << QStringLiteral("Garden shed");
        titles.sort();
        const QVariantMap stored = facade().mItems().value(int(itemIndexOf(QStringLiteral("Garden shed")))).toMap();
        EXPECT_TRUE(stored.values().contains(QStringLiteral("gardener")));
    }
    EXPECT_EQ(storedTitles(), titles);
}

INSTANTIATE_TEST_SUITE_P(Databases, TypedNewRecordEndTest,
    ::testing::Values(TypedNewRecordCase{"EmptyEscapeDiscard", true, NewRecordEnd::Escape, kAlertAlternateReturn},
        TypedNewRecordCase{"EmptyCancelDiscard", true, NewRecordEnd::CancelButton, kAlertAlternateReturn},
        TypedNewRecordCase{"EmptyEscapeSave", true, NewRecordEnd::Escape, kAlertDefaultReturn},
        TypedNewRecordCase{"EmptyCancelSave", true, NewRecordEnd::CancelButton, kAlertDefaultReturn},
        TypedNewRecordCase{"FullEscapeDiscard", false, NewRecordEnd::Escape, kAlertAlternateReturn},
        TypedNewRecordCase{"FullCancelSave", false, NewRecordEnd::CancelButton, kAlertDefaultReturn}),
    [](const ::testing::TestParamInfo<TypedNewRecordCase>& testCase) { return std::string(testCase.param.name); });

// --- A store the database refuses ---

struct FailureCase {
    const char* name;
    bool newRecord;
};

class RecordStoreFailureTest : public RecordSaveFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    // A new record, or an edit of the one shown, titled "Boat insurance" with the policy in Field 2.
    void typeBoatInsurance(const QString& policy)
    {
        if (GetParam().newRecord) {
            controller->addNewRecord();
            ASSERT_TRUE(view->isAdding());
        } else {
            view->setIsEditing(true);
        }
        QVariantMap record = view->recordDictionary();
        record.insert(fieldKey(0), QStringLiteral("Boat insurance"));
        record.insert(fieldKey(1), policy);
        view->setRecordDictionaryProperty(record);
    }
};

TEST_P(RecordStoreFailureTest, AlertsKeepsTheEditAndASecondSaveStoresOnce)
{
    show(QStringLiteral("Car insurance"));
    typeBoatInsurance(QStringLiteral("Policy 5"));
    attachFile();
    const qsizetype records = facade().mItems().size();

    failSaves();
    view->save();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("could not be saved"))) << messages().first().toStdString();
    EXPECT_EQ(toast(), QString());
    EXPECT_TRUE(view->canSaveDocument());
    EXPECT_TRUE(view->recordUnsaved());
    EXPECT_TRUE(view->attachmentDictionary());
    EXPECT_EQ(view->isAdding(), GetParam().newRecord);
    EXPECT_EQ(view->isEditing(), !GetParam().newRecord);
    EXPECT_TRUE(saveRecordItemOffered());

    DBFileSetFaultHookForTesting({});
    controller->saveRecord(); // the menu item runs the view's Save
    EXPECT_EQ(toast(), kSaved);
    EXPECT_EQ(facade().mItems().size(), records + (GetParam().newRecord ? 1 : 0));
    const QVariantMap stored = recordAt(itemIndexOf(QStringLiteral("Boat insurance")));
    EXPECT_EQ(stored.value(fieldKey(1)), QStringLiteral("Policy 5"));
    EXPECT_EQ(stored.value(kKeyAttachment).toMap().value(kAttachmentName), QStringLiteral("scan.txt"));
    EXPECT_FALSE(view->canSaveDocument());
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordStoreFailureTest,
    ::testing::Values(FailureCase{"ShownRecord", false}, FailureCase{"NewRecord", true}),
    [](const ::testing::TestParamInfo<FailureCase>& testCase) { return std::string(testCase.param.name); });

// A record too long for the database is refused as such: the view says why, claims no save and keeps the edit.
TEST_P(RecordStoreFailureTest, ATooLongRecordIsRefusedWithTheReasonAndKeptForEditing)
{
    const std::uint32_t item = show(QStringLiteral("Car insurance"));
    const QVariantMap storedBefore = recordAt(item);
    typeBoatInsurance(QString(70000, QLatin1Char('p')));
    const qsizetype records = facade().mItems().size();

    view->save();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("The record is too long to be saved")))
        << messages().first().toStdString();
    EXPECT_EQ(toast(), QString());
    EXPECT_TRUE(view->canSaveDocument());
    EXPECT_TRUE(view->recordUnsaved());
    EXPECT_EQ(view->recordDictionary().value(fieldKey(1)).toString().size(), 70000);
    EXPECT_EQ(facade().mItems().size(), records);
    EXPECT_EQ(recordAt(item), storedBefore);

    QVariantMap record = view->recordDictionary();
    record.insert(fieldKey(1), QStringLiteral("Policy 5"));
    view->setRecordDictionaryProperty(record);
    view->save();
    EXPECT_EQ(toast(), kSaved);
    EXPECT_EQ(recordAt(itemIndexOf(QStringLiteral("Boat insurance"))).value(fieldKey(1)), QStringLiteral("Policy 5"));
}

// After a failed save the person cancels: the database holds the record as it was, and the next save of anything
// does not write the cancelled edit.
TEST_F(RecordSaveFixture, CancelAfterAFailedSaveLeavesTheStoredRecordAsItWas)
{
    const std::uint32_t item = show(QStringLiteral("Car insurance"));
    const QVariantMap before = recordAt(item);
    view->setIsEditing(true);
    QVariantMap edited = view->recordDictionary();
    edited.insert(fieldKey(1), QStringLiteral("Cancelled policy"));
    view->setRecordDictionaryProperty(edited);
    failSaves();
    view->save();
    ASSERT_EQ(alerts.alerts().size(), 1);
    DBFileSetFaultHookForTesting({});
    view->cancel();
    EXPECT_EQ(recordAt(item), before);

    show(QStringLiteral("Travel cover"));
    view->setIsEditing(true);
    QVariantMap other = view->recordDictionary();
    other.insert(fieldKey(2), QStringLiteral("saved later"));
    view->setRecordDictionaryProperty(other);
    view->save();
    EXPECT_EQ(toast(), kSaved);
    EXPECT_EQ(recordAt(item), before);
}

TEST_F(RecordSaveFixture, FailedImmediateStoresTakeTheirToggleBack)
{
    const std::uint32_t item = show(QStringLiteral("Car insurance"));
    const QVariantMap before = recordAt(item);
    failSaves();

    view->setRecordAsFavorite();
    view->saveFavoriteChanges();
    EXPECT_FALSE(view->favoriteRecord());
    EXPECT_EQ(view->recordDictionary().value(kRecordFavourite).toInt(), 0);

    const bool localOnly = view->recordDictionary().value(kRecordIsLocalOnly).toBool();
    const qlonglong flags = view->recordDictionary().value(kRecordFlags).toLongLong();
    view->makeLocal();
    EXPECT_EQ(view->recordDictionary().value(kRecordIsLocalOnly).toBool(), localOnly);
    EXPECT_EQ(view->recordDictionary().value(kRecordFlags).toLongLong(), flags);

    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(toast(), QString());
    // Neither mark stays in the database for a later save to write.
    DBFileSetFaultHookForTesting({});
    EXPECT_EQ(recordAt(item), before);
    show(QStringLiteral("Travel cover"));
    view->setRecordAsFavorite();
    view->saveFavoriteChanges();
    EXPECT_EQ(recordAt(item), before);
}

} // namespace
