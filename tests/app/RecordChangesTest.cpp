// The record changes of the main window: the roads of the details pane, the star of a row and the action bar's
// commands on the ticked records, with what the person is told when the database does not take a change.
#include "ControllerFixture.h"
#include "LaterCommandFakes.h"

#include "app/MailExportFiles.h"
#include "app/MainWindow.h"
#include "app/OlderRecordEditor.h"
#include "app/QRFPasteboardExchange.h"
#include "app/RecordBrowser/RecordListModel.h"
#include "app/RecordChangeHooks.h"
#include "app/RecordDetailsPane.h"
#include "app/RecordFileExport.h"
#include "app/ShareRecordsPasswordWindow.h"
#include "app/ShareRecordsSheet.h"
#include "app/TSNDashboardFeedbackView.h"
#include "editors/TSNMoveRecordsWindowController.h"
#include "facade/StoredItemKeys.h"
#include "platform/Paths.h"
#include "portable/DatabaseFile.h"
#include "support/WidgetNamed.h"
#include "widgets/MenuValidator.h"
#include "widgets/Popover.h"
#include "widgets/TSNRecordListCellView.h"
#include "widgets/TSNTextField.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

struct ShownPane : RecordDetailsPane {
    QList<std::pair<QVariantMap, std::int64_t>> shown;
    void setRecordDictionary(const QVariantMap& record, std::int64_t index) override { shown.append({record, index}); }
    void setRecordDictionary(const QVariantMap& record) override { shown.append({record, -2}); }
    void reloadDetailsTable() override { }
};

// The windows of other subsystems, as tests want them.
struct FakeHooks : RecordChangeHooks {
    std::function<void(const QString&, const std::function<void(const QString&)>&)> moveWindow;
    FakeHooks() { previous = install(this); }
    ~FakeHooks() override { install(previous); }
    void runMoveRecordsWindow(const QString& list, const std::function<void(const QString&)>& chosen) override
    {
        if (moveWindow)
            moveWindow(list, chosen);
    }
    RecordChangeHooks* previous = nullptr;
};

class RecordChangesFixture : public ControllerFixture {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        controller = &makeShownController();
        controller->setRecordDetailsPane(&pane);
    }

    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        ControllerFixture::TearDown();
    }

    QVariantMap recordAt(std::uint32_t item)
    {
        QVariantMap record;
        EXPECT_EQ(facade().propertiesofItem(item, &record), FacadeResult::Success);
        return record;
    }
    QVariantMap record(const QString& title) { return recordAt(itemIndexOf(title)); }

    int rowOf(const QString& title)
    {
        const std::optional<TKIndexSet> list = controller->recordBrowser().itemsForDiscriptionTable(false);
        return list ? int(list->indeces().indexOf(itemIndexOf(title))) : -1;
    }

    // Ticks the rows of the records in selection mode, as their check boxes do.
    void tick(const QStringList& titles)
    {
        if (!controller->recordBrowser().isRecordsInEditState())
            controller->setEditingRecordsList(true);
        for (const QString& title : titles) {
            TSNRecordListCellView cell;
            cell.setRecordDictionary(record(title), rowOf(title));
            controller->recordListCellView(&cell, true);
        }
    }

    QStringList titlesShown()
    {
        QStringList titles;
        RecordListModel& model = *controller->recordListModel();
        for (int row = 0; row < model.rowCount(); ++row)
            titles << model.index(row).data(RecordListModel::RecordRole).toMap().value(fieldKey(0)).toString();
        return titles;
    }

    void failSaves()
    {
        DBFileSetFaultHookForTesting(
            [](DBFileStep step, const std::string&) { return step == DBFileStep::Write ? EIO : 0; });
    }

    void selectRow(int row)
    {
        widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable")
            ->selectionModel()
            ->setCurrentIndex(controller->recordListModel()->index(row), QItemSelectionModel::ClearAndSelect);
    }

    ShownPane pane;
    FakeHooks hooks;
    RecordingController* controller = nullptr;
};

const QString kFailureMessage = QStringLiteral("The change could not be saved to the database; please try again.");

// --- Duplicate, move ---

TEST_F(RecordChangesFixture, DuplicatingTwoTickedRecordsAddsTwoCopiesAndClearsTheTicks)
{
    tick({QStringLiteral("Car insurance"), QStringLiteral("Mail account")});
    controller->duplicateRecords();

    (void)itemIndexOf(QStringLiteral("Car insurance Copy"));
    (void)itemIndexOf(QStringLiteral("Mail account Copy"));
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size() + 2);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().title, QString());
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("Duplicated 2 records"));
    EXPECT_EQ(alerts.alerts().first().defaultButton, QStringLiteral("OK"));
    EXPECT_TRUE(controller->recordBrowser().tickedRecords().isEmpty());
    EXPECT_FALSE(controller->recordBrowser().isRecordsInEditState());
}

TEST_F(RecordChangesFixture, MovingToACategorySetsItAndStampsTheChange)
{
    tick({QStringLiteral("Car insurance"), QStringLiteral("Mail account")});
    const QVariantMap before = record(QStringLiteral("Car insurance"));
    QString offered;
    hooks.moveWindow = [&](const QString& list, const std::function<void(const QString&)>& chosen) {
        offered = list;
        chosen(GuiFixture::kBusinessUID);
    };
    controller->moveRecordsToCategory();

    EXPECT_EQ(offered, QStringLiteral("categories"));
    for (const QString& title : {QStringLiteral("Car insurance"), QStringLiteral("Mail account")}) {
        const QVariantMap moved = record(title);
        EXPECT_EQ(moved.value(kRecordCategoryUID).toString(), GuiFixture::kBusinessUID) << title.toStdString();
        EXPECT_EQ(moved.value(kRecordCategory).toString(), QStringLiteral("Business")) << title.toStdString();
    }
    const QVariantMap after = record(QStringLiteral("Car insurance"));
    EXPECT_GT(after.value(kItemTimestamp).toDouble(), before.value(kItemTimestamp).toDouble());
    EXPECT_FALSE(after.value(fieldKey(9)).toString().isEmpty());
    EXPECT_EQ(messages(), QStringList{"Moved 2 records"});
    EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_TRUE(controller->recordBrowser().tickedRecords().isEmpty());
}

TEST_F(RecordChangesFixture, MovingToATypeTakesItsIconAndItsDefinitionsOfTheLabelledFields)
{
    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &type), FacadeResult::Success);
    const QStringList ownKeys = record(QStringLiteral("Home insurance")).value(kRecordCustomFields).toMap().keys();
    ASSERT_FALSE(ownKeys.isEmpty());
    tick({QStringLiteral("Home insurance"), QStringLiteral("Car insurance")});
    hooks.moveWindow = [&](const QString& list, const std::function<void(const QString&)>& chosen) {
        EXPECT_EQ(list, QStringLiteral("types"));
        chosen(GuiFixture::kWebLoginsUID);
    };
    controller->moveRecordsToType();

    const QVariantMap home = record(QStringLiteral("Home insurance"));
    EXPECT_EQ(home.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
    EXPECT_EQ(home.value(kItemIconID), type.value(kItemIconID));
    const QVariantMap labels = home.value(kRecordCustomFields).toMap();
    EXPECT_EQ(labels.keys(), ownKeys);
    for (const QString& key : ownKeys)
        EXPECT_EQ(labels.value(key).toMap().value(kFieldName), type.value(key).toMap().value(kFieldName))
            << key.toStdString();
    const QVariantMap car = record(QStringLiteral("Car insurance"));
    EXPECT_EQ(car.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID);
    EXPECT_EQ(car.value(kItemIconID), type.value(kItemIconID));
    EXPECT_TRUE(car.value(kRecordCustomFields).toMap().isEmpty());
    EXPECT_EQ(messages(), QStringList{"Moved 2 records"});
}

// A drag's record index past the list is refused before anything is read: no record dictionary is made for it.
TEST_F(RecordChangesFixture, ADropOfAnIndexPastTheListIsRefusedWithoutReadingTheRecords)
{
    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &type), FacadeResult::Success);
    const std::uint64_t built = facade().recordDictionariesBuilt();
    EXPECT_FALSE(controller->outlineAcceptDrop(std::uint32_t(facade().numberOfRecords()), type));
    EXPECT_EQ(facade().recordDictionariesBuilt() - built, 0U);
}

TEST_F(RecordChangesFixture, TheMoveWindowItselfMovesTheTickedRecordsToTheChosenType)
{
    // Without an installed stand-in the real window runs; a person picks the type and presses Move.
    RecordChangeHooks* fake = RecordChangeHooks::install(nullptr);
    QVariantMap type;
    ASSERT_EQ(facade().propertiesForType(GuiFixture::kWebLoginsUID, &type), FacadeResult::Success);
    tick({QStringLiteral("Home insurance"), QStringLiteral("Car insurance")});
    QStringList titles;
    onModalWindow = [&](QWidget* shown) {
        auto* move = qobject_cast<TSNMoveRecordsWindowController*>(shown);
        if (move == nullptr)
            return;
        titles << move->windowTitle();
        for (int row = 0; row < move->tableView()->count(); ++row) {
            if (move->tableView()->item(row)->text() == type.value(kItemName).toString())
                move->tableView()->setCurrentRow(row);
        }
        move->moveButton()->click();
    };
    controller->moveRecordsToType();
    onModalWindow = nullptr;
    RecordChangeHooks::install(fake);

    EXPECT_EQ(titles, QStringList{QStringLiteral("Types")});
    for (const QString& title : {QStringLiteral("Home insurance"), QStringLiteral("Car insurance")}) {
        const QVariantMap moved = record(title);
        EXPECT_EQ(moved.value(kRecordTypeUID).toString(), GuiFixture::kWebLoginsUID) << title.toStdString();
        EXPECT_EQ(moved.value(kItemIconID), type.value(kItemIconID)) << title.toStdString();
        const QVariantMap labels = moved.value(kRecordCustomFields).toMap();
        for (auto field = labels.cbegin(); field != labels.cend(); ++field)
            EXPECT_EQ(field.value().toMap().value(kFieldName), type.value(field.key()).toMap().value(kFieldName));
    }
    EXPECT_FALSE(record(QStringLiteral("Home insurance")).value(kRecordCustomFields).toMap().isEmpty());
    EXPECT_EQ(messages(), QStringList{"Moved 2 records"});
}

TEST_F(RecordChangesFixture, CancellingTheMoveWindowChangesNothing)
{
    tick({QStringLiteral("Car insurance")});
    const QVariantMap before = record(QStringLiteral("Car insurance"));
    controller->moveRecordsToCategory(); // the window answers nothing
    EXPECT_EQ(record(QStringLiteral("Car insurance")), before);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(controller->recordBrowser().tickedRecords().size(), 1);
}

// A change the database does not take is reported; duplicate and move then claim no success and keep the ticks.
struct FailedChangeCase {
    const char* name;
    std::function<void(RecordChangesFixture&)> command;
};

class FailedChangeTest : public RecordChangesFixture, public ::testing::WithParamInterface<FailedChangeCase> { };

TEST_P(FailedChangeTest, ShowsTheErrorAndNoSuccessAndKeepsTheTicks)
{
    tick({QStringLiteral("Car insurance"), QStringLiteral("Mail account")});
    failSaves();
    GetParam().command(*this);
    EXPECT_EQ(messages(), QStringList{kFailureMessage});
    EXPECT_EQ(controller->recordBrowser().tickedRecords().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedChangeTest,
    ::testing::Values(FailedChangeCase{"Duplicate", [](RecordChangesFixture& f) { f.controller->duplicateRecords(); }},
        FailedChangeCase{"MoveToCategory",
            [](RecordChangesFixture& f) { f.controller->moveRecordsToCategoryWithUID(GuiFixture::kBusinessUID); }},
        FailedChangeCase{"MoveToType",
            [](RecordChangesFixture& f) { f.controller->moveRecordsToTypeWithUID(GuiFixture::kWebLoginsUID); }}),
    [](const ::testing::TestParamInfo<FailedChangeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(RecordChangesFixture, FailedSingleRoadsSayTheyFailed)
{
    failSaves();
    // The details view's roads hand the code back and leave the telling to the view.
    EXPECT_EQ(controller->saveRecordDictionary(
                  record(QStringLiteral("Car insurance")), itemIndexOf(QStringLiteral("Car insurance")), true, false),
        FacadeResult::NoNewItem);
    EXPECT_EQ(controller->addRecordForm(record(QStringLiteral("Car insurance"))), FacadeResult::NoNewItem);
    tick({QStringLiteral("Car insurance")});
    alerts.answerNext(kAlertAlternateReturn); // Yes
    controller->deleteSlectedRecords();
    EXPECT_EQ(
        messages(), (QStringList{"Are you really sure you want to delete the selected record(s)?", kFailureMessage}));
}

// Every road of the main window that stores a record tells the person when the database did not take it: a
// failed save, or a record too long to store.
class ScriptedOlderEditor : public InstalledFake<OlderRecordEditor> {
public:
    ScriptedOlderEditor()
        : InstalledFake(LaterCommands::olderRecordEditor())
    {
    }
    std::optional<Edited> orderFrontDetailsWindowWithInfo(const QVariantMap& info, int) override
    {
        QVariantMap edited = info;
        edited.insert(fieldKey(0), QStringLiteral("Edited login"));
        edited.insert(fieldKey(1), longText ? QString(70000, QLatin1Char('w')) : QStringLiteral("user"));
        return Edited{OlderRecordEditor::kOperationOK, edited};
    }
    std::optional<QVariantMap> runCustomSettingsPanelForWindow(QWidget*, const QVariantMap& labels) override
    {
        QVariantMap changed = labels;
        changed.insert(fieldKey(1), QVariantMap{{kFieldName, QStringLiteral("Renamed")}, {kFieldMask, 0}});
        return changed;
    }
    bool longText = false;
};

class RefusingPaste : public QRFPasteboardExchange {
public:
    int importQRFRecordsFromClipBoarrd(const QString&) override { return kRefused; }
};

struct StoreRoad {
    const char* name;
    std::function<void(RecordChangesFixture&)> run;
    bool tooLong = false;
};

class StoreRoadTest : public RecordChangesFixture, public ::testing::WithParamInterface<StoreRoad> {
public:
    void selectTitle(const QString& title) { selectRow(rowOf(title)); }
    void copyText(const QString& text) { pasteboard.setString(text); }
    // Drops the record on the type in the tree, as a drag does.
    void dropOnType(const QString& title, const QString& typeUID)
    {
        QVariantMap type;
        ASSERT_EQ(facade().propertiesForType(typeUID, &type), FacadeResult::Success);
        EXPECT_FALSE(controller->outlineAcceptDrop(itemIndexOf(title), type));
    }
    ScriptedOlderEditor editor;
};

const QString kTooLongMessage = QStringLiteral(
    "The record is too long to be saved: its fields and notes together can hold at most 64 KB of text. It was not "
    "changed.");
const QString kPasteRefusedMessage =
    QStringLiteral("The copied records could not be added to the database; please try again.");

TEST_P(StoreRoadTest, TellsThePersonWhenTheDatabaseDidNotTakeTheRecord)
{
    const qsizetype records = facade().mItems().size();
    editor.longText = GetParam().tooLong;
    if (!GetParam().tooLong)
        failSaves();
    GetParam().run(*this);
    DBFileSetFaultHookForTesting({});
    QString expected = GetParam().tooLong ? kTooLongMessage : kFailureMessage;
    if (QString::fromLatin1(GetParam().name) == QStringLiteral("PasteOfCopiedRecords"))
        expected = kPasteRefusedMessage;
    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages().first(), expected);
    if (GetParam().tooLong) {
        EXPECT_EQ(facade().mItems().size(), records);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, StoreRoadTest,
    ::testing::Values(StoreRoad{"StarOfARow",
                          [](RecordChangesFixture& f) {
                              f.controller->saveFavoriteRecordChangesForIndex(f.rowOf(QStringLiteral("Car insurance")),
                                  true, f.record(QStringLiteral("Car insurance")));
                          }},
        StoreRoad{"DuplicateOfTheSelectedRecord",
            [](RecordChangesFixture& f) {
                static_cast<StoreRoadTest&>(f).selectTitle(QStringLiteral("Car insurance"));
                f.controller->duplicateRecord();
            }},
        StoreRoad{"DuplicateInTheOlderEditor",
            [](RecordChangesFixture& f) {
                static_cast<StoreRoadTest&>(f).selectTitle(QStringLiteral("Car insurance"));
                f.controller->duplicateItem();
            }},
        StoreRoad{"AddInTheOlderEditor", [](RecordChangesFixture& f) { f.controller->addItemsToDetail(); }},
        StoreRoad{
            "AddInTheOlderEditorTooLong", [](RecordChangesFixture& f) { f.controller->addItemsToDetail(); }, true},
        StoreRoad{"FieldLabelsSheet",
            [](RecordChangesFixture& f) {
                static_cast<StoreRoadTest&>(f).selectTitle(QStringLiteral("Car insurance"));
                f.controller->displayFieldCustomizePanel();
            }},
        StoreRoad{"RecordHandedOverByAnotherLaunch",
            [](RecordChangesFixture& f) { f.controller->openNewDialogWithDict({QStringLiteral("https://example")}); }},
        StoreRoad{"RecordHandedOverByAnotherLaunchTooLong",
            [](RecordChangesFixture& f) { f.controller->openNewDialogWithDict({QStringLiteral("https://example")}); },
            true},
        StoreRoad{"CategoryOfTheContextMenu",
            [](RecordChangesFixture& f) {
                static_cast<StoreRoadTest&>(f).selectTitle(QStringLiteral("Car insurance"));
                QAction item;
                MenuValidator::setTag(item, 1);
                item.setData(
                    TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().categories().value(1).toMap().value(
                        kItemUID));
                f.controller->contextCategoryMenuChanged(item);
            }},
        StoreRoad{"DropOnATypeOfTheTree",
            [](RecordChangesFixture& f) {
                static_cast<StoreRoadTest&>(f).dropOnType(QStringLiteral("Car insurance"), GuiFixture::kWebLoginsUID);
            }},
        StoreRoad{"PasteOfCopiedRecords",
            [](RecordChangesFixture& f) {
                RefusingPaste exchange;
                f.controller->setQRFPasteboardExchange(&exchange);
                f.controller->mainWindowKey = true;
                static_cast<StoreRoadTest&>(f).copyText(QRFPasteboardExchange::kHeader + QStringLiteral("\n"));
                f.controller->paste();
                f.controller->setQRFPasteboardExchange(nullptr);
            }}),
    [](const ::testing::TestParamInfo<StoreRoad>& testCase) { return std::string(testCase.param.name); });

// --- Commands without ticks, the popover and the share sheet ---

TEST_F(RecordChangesFixture, CommandsWithoutTicksSaySoAndOpenNothing)
{
    controller->moveRecordsAction();
    controller->deleteSlectedRecords();
    controller->shareRecords();
    controller->duplicateRecords();
    EXPECT_EQ(messages(),
        (QStringList{"No records selected, please select records to move.",
            "No records selected, please select records to delete.",
            "No records selected, please select records to share."}));
    EXPECT_FALSE(widgetNamed<Popover>(controller->mainWindow(), "_moveRecordsPopover")->isVisible());
    EXPECT_FALSE(controller->cloudAccount().shareRecordsSheet().isVisible());
    EXPECT_FALSE(controller->cloudAccount().shareMultiRecords());
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
}

TEST_F(RecordChangesFixture, WithTicksTheMovePopoverOpensAboveItsButtonAndTheShareSheetBegins)
{
    tick({QStringLiteral("Car insurance")});
    MainWindow& window = *controller->mainWindow();
    controller->moveRecordsAction();
    ASSERT_TRUE(widgetNamed<Popover>(&window, "_moveRecordsPopover")->isVisible());
    const QRect button(widgetNamed<QPushButton>(&window, "_moveRecordsButton")->mapToGlobal(QPoint(0, 0)),
        widgetNamed<QPushButton>(&window, "_moveRecordsButton")->size());
    EXPECT_NEAR(widgetNamed<Popover>(&window, "_moveRecordsPopover")->geometry().bottom() + 1, button.top(), 2);
    EXPECT_NEAR(widgetNamed<Popover>(&window, "_moveRecordsPopover")->geometry().left(), button.left(), 2);
    controller->moveRecordsToType(); // closes it; the window is not installed
    EXPECT_FALSE(widgetNamed<Popover>(&window, "_moveRecordsPopover")->isVisible());

    bool sheetShown = false;
    soon([&] {
        ShareRecordsSheet& sheet = controller->cloudAccount().shareRecordsSheet();
        sheetShown = sheet.isVisible();
        sheet.cancelButton()->click();
    });
    controller->shareRecords();
    EXPECT_TRUE(controller->cloudAccount().shareMultiRecords());
    EXPECT_TRUE(sheetShown);
}

// --- Delete ---

TEST_F(RecordChangesFixture, DeleteAsksFirstAndNoKeepsRecordsAndTicks)
{
    tick({QStringLiteral("Car insurance"), QStringLiteral("Mail account")});
    alerts.answerNext(kAlertDefaultReturn); // No
    controller->deleteSlectedRecords();
    ASSERT_EQ(alerts.alerts().size(), 1);
    const FakeAlertPresenter::Alert question = alerts.alerts().first();
    EXPECT_EQ(question.title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(question.message, QStringLiteral("Are you really sure you want to delete the selected record(s)?"));
    EXPECT_EQ(question.defaultButton, QStringLiteral("No"));
    EXPECT_EQ(question.alternateButton, QStringLiteral("Yes"));
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
    EXPECT_EQ(controller->recordBrowser().tickedRecords().size(), 2);
    EXPECT_TRUE(controller->recordBrowser().isRecordsInEditState());

    alerts.answerNext(kAlertAlternateReturn); // Yes
    controller->deleteSlectedRecords();
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size() - 2);
    EXPECT_FALSE(titlesShown().contains(QStringLiteral("Car insurance")));
    EXPECT_FALSE(titlesShown().contains(QStringLiteral("Mail account")));
    EXPECT_FALSE(controller->recordBrowser().isRecordsInEditState());
    EXPECT_TRUE(controller->recordBrowser().tickedRecords().isEmpty());
}

TEST_F(RecordChangesFixture, DeletingUnderADashboardListRecomputesItBeforeTheRefresh)
{
    // The weak web logins of the fixture: their passwords hold no digit.
    const std::optional<TKIndexSet> weak = controller->computeFeedBackData(1);
    ASSERT_TRUE(weak);
    TKIndexSet expected;
    expected.addIndex(itemIndexOf(QStringLiteral("Mail account")));
    expected.addIndex(itemIndexOf(QStringLiteral("Office wiki")));
    EXPECT_EQ(*weak, expected);
    controller->showDashboardItems(*weak, 1);
    tick({QStringLiteral("Mail account")});
    const qsizetype stepsBefore = steps.size();
    alerts.answerNext(kAlertAlternateReturn);
    controller->deleteSlectedRecords();
    const QStringList during = steps.mid(stepsBefore);
    const qsizetype computed = during.indexOf(QStringLiteral("computeFeedBackData"));
    ASSERT_GE(computed, 0);
    EXPECT_GT(during.indexOf(QStringLiteral("updateTables")), computed);
    EXPECT_EQ(titlesShown(), QStringList{"Office wiki"});

    // A kind without a set leaves the list to lose the removed records, the rest moved down with the record list.
    TKIndexSet both;
    both.addIndex(itemIndexOf(QStringLiteral("Home insurance")));
    both.addIndex(itemIndexOf(QStringLiteral("Travel cover")));
    controller->showDashboardItems(both, 3);
    tick({QStringLiteral("Home insurance")});
    alerts.answerNext(kAlertAlternateReturn);
    controller->deleteSlectedRecords();
    EXPECT_EQ(titlesShown(), QStringList{"Travel cover"});
}

TEST_F(RecordChangesFixture, DashboardListsComeFromThePasswordHealthThroughThePanelOnceMade)
{
    const auto titlesOf = [this](const std::optional<TKIndexSet>& set) {
        QStringList titles;
        const TKIndexSet items = set.value_or(TKIndexSet());
        for (const std::uint32_t item : items.indeces())
            titles << recordAt(item).value(fieldKey(0)).toString();
        return titles;
    };
    EXPECT_EQ(titlesOf(controller->computeFeedBackData(0)), QStringList());
    EXPECT_EQ(titlesOf(controller->computeFeedBackData(1)), QStringList({"Mail account", "Office wiki"}));
    EXPECT_EQ(titlesOf(controller->computeFeedBackData(2)), QStringList());
    EXPECT_FALSE(controller->computeFeedBackData(3));

    TSNDashboardFeedbackView* panel = nullptr;
    controller->screenFactory().install(ScreenFactory::Screen::Dashboard, [this, &panel] {
        auto* page = new QWidget;
        panel = new TSNDashboardFeedbackView(TSNDashboardFeedbackView::sourcesFor(*controller), page);
        return page;
    });
    // Not placed in the window here, so the test owns it.
    const std::unique_ptr<QWidget> dashboard(
        &controller->screenFactory().screenForShowing(ScreenFactory::Screen::Dashboard, QStringLiteral("Dashboard")));
    ASSERT_NE(panel, nullptr);

    // The bank portal takes the mail account's password: both repeated, and the panel shows it.
    QVariantMap bank = record(QStringLiteral("Bank portal"));
    bank.insert(fieldKey(2), record(QStringLiteral("Mail account")).value(fieldKey(2)));
    ASSERT_EQ(facade().replaceItem(bank, itemIndexOf(QStringLiteral("Bank portal"))), FacadeResult::Success);
    EXPECT_EQ(titlesOf(controller->computeFeedBackData(0)), QStringList({"Bank portal", "Mail account"}));
    EXPECT_EQ(panel->block(0).value->stringValue(), QStringLiteral("2 out of 3 web logins"));
    EXPECT_EQ(panel->block(1).value->stringValue(), QStringLiteral("3 out of 3 web logins"));

    // Another kind answers nothing but still brings the panel up to date.
    const TKIndexSet wiki{[this] {
        TKIndexSet set;
        set.addIndex(itemIndexOf(QStringLiteral("Office wiki")));
        return set;
    }()};
    ASSERT_EQ(facade().removeItemAtIndexes(wiki), FacadeResult::Success);
    EXPECT_FALSE(controller->computeFeedBackData(3));
    EXPECT_EQ(panel->block(1).value->stringValue(), QStringLiteral("2 out of 2 web logins"));
}

// --- The star of a row, the save and add roads ---

TEST_F(RecordChangesFixture, TheStarOfTheSelectedRowIsStoredAndShownInTheDetails)
{
    const int row = rowOf(QStringLiteral("Mail account"));
    selectRow(row);
    pane.shown.clear();
    TSNRecordListCellView cell;
    cell.setRecordDictionary(record(QStringLiteral("Mail account")), row);
    cell.setIsFavorite(true);
    controller->recordListCellViewDidToggleFavorite(&cell);

    EXPECT_EQ(record(QStringLiteral("Mail account")).value(kRecordFavourite).toInt(), 1);
    ASSERT_FALSE(pane.shown.isEmpty());
    EXPECT_EQ(pane.shown.last().first.value(kRecordFavourite).toInt(), 1);
    EXPECT_EQ(pane.shown.last().second, qlonglong(itemIndexOf(QStringLiteral("Mail account"))));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(RecordChangesFixture, UnstarringUnderTheFavoritesFilterDropsTheRow)
{
    MainWindow& window = *controller->mainWindow();
    widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"))
        ->setCurrentIndex(
            widgetNamed<QComboBox>(&window, QStringLiteral("mCategoriesPopup"))->count() - 1); // Favorites
    controller->recordBrowser().changeCategory();
    ASSERT_EQ(titlesShown(), QStringList{"Bank portal"});
    TSNRecordListCellView cell;
    cell.setRecordDictionary(record(QStringLiteral("Bank portal")), 0);
    cell.setIsFavorite(false);
    controller->recordListCellViewDidToggleFavorite(&cell);
    EXPECT_EQ(record(QStringLiteral("Bank portal")).value(kRecordFavourite).toInt(), 0);
    EXPECT_TRUE(titlesShown().isEmpty());
}

TEST_F(RecordChangesFixture, TheStarOfARecordNoLongerStoredChangesNothing)
{
    QVariantMap gone = record(QStringLiteral("Mail account"));
    gone.insert(kRecordUniqueID, 4000000000u);
    const QVariantList before = facade().mItems();
    TSNRecordListCellView cell;
    cell.setRecordDictionary(gone, 1);
    cell.setIsFavorite(true);
    controller->recordListCellViewDidToggleFavorite(&cell);
    EXPECT_EQ(facade().mItems(), before);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(RecordChangesFixture, ANewRecordIsSelectedOrRowZeroWhenTheFiltersHideIt)
{
    QVariantMap added = record(QStringLiteral("Car insurance"));
    added.insert(fieldKey(0), QStringLiteral("Zebra insurance"));
    ASSERT_EQ(controller->addRecordForm(added), FacadeResult::Success);
    QListView& list = *widgetNamed<QListView>(controller->mainWindow(), "mColumnViewDescriptionTable");
    EXPECT_EQ(list.currentIndex().data(RecordListModel::RecordRole).toMap().value(fieldKey(0)),
        QStringLiteral("Zebra insurance"));
    EXPECT_GT(list.currentIndex().row(), 0);

    widgetNamed<QLineEdit>(controller->mainWindow(), QStringLiteral("mSearchField"))
        ->setText(QStringLiteral("insurance"));
    controller->reloadRecordTable();
    QVariantMap hidden = record(QStringLiteral("Bank portal"));
    hidden.insert(fieldKey(0), QStringLiteral("Zulu portal"));
    ASSERT_EQ(controller->addRecordForm(hidden), FacadeResult::Success);
    (void)itemIndexOf(QStringLiteral("Zulu portal"));
    EXPECT_EQ(list.currentIndex().row(), 0);
}

TEST_F(RecordChangesFixture, TheSaveRoadStoresAndRedrawsOnlyThatRow)
{
    const std::uint32_t item = itemIndexOf(QStringLiteral("Travel cover"));
    QVariantMap edited = recordAt(item);
    edited.insert(fieldKey(1), QStringLiteral("Policy 78"));
    QList<int> redrawn;
    QObject::connect(controller->recordListModel(), &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex& to) {
            for (int row = from.row(); row <= to.row(); ++row)
                redrawn << row;
        });
    const qsizetype validations = countOfStep(QStringLiteral("validateUIControls"));
    EXPECT_EQ(controller->saveRecordDictionary(edited, item, true, false), FacadeResult::Success);
    EXPECT_EQ(recordAt(item).value(fieldKey(1)), QStringLiteral("Policy 78"));
    EXPECT_EQ(redrawn, QList<int>{rowOf(QStringLiteral("Travel cover"))});
    EXPECT_EQ(countOfStep(QStringLiteral("validateUIControls")), validations + 1);
}

// --- Mail as a qRF file ---

// Stands in for import and export: looks at the file it is given.
struct FakeExport : RecordFileExport {
    bool succeed = true;
    QString exportedPath;
    QString password;
    TKIndexSet items;
    QFile::Permissions filePermissions;
    QFile::Permissions folderPermissions;
    bool existedWhileMailing = false;
    QString mailed;
    FakeExport() { previous = install(this); }
    ~FakeExport() override { install(previous); }
    bool exportAsQRFFile(const TKIndexSet& records, bool allRecords, const QString& path, const QString& key, int kind,
        QString* error) override
    {
        EXPECT_FALSE(allRecords);
        EXPECT_EQ(kind, kSingleQRFFile);
        exportedPath = path;
        password = key;
        items = records;
        filePermissions = QFileInfo(path).permissions();
        folderPermissions = QFileInfo(QFileInfo(path).absolutePath()).permissions();
        if (!succeed && error != nullptr)
            *error = QStringLiteral("refused");
        return succeed;
    }
    void sendMailWithAttachment(const QString& path) override
    {
        mailed = path;
        existedWhileMailing = QFile::exists(path);
    }
    bool canSendMail() const override { return mails; }
    bool mails = true;
    RecordFileExport* previous = nullptr;
};

class MailExportFixture : public RecordChangesFixture {
public:
    void mail(const QString& name, const QString& password = QStringLiteral("s3cret"))
    {
        ShareRecordsPasswordWindow& window = controller->shareRecordsPasswordWindow();
        window.filenameField()->setText(name);
        window.passwordField()->setText(password);
        window.okButton()->click();
    }
    // The mail folders left in the temporary folder, and the files in them.
    QStringList filesLeft() const
    {
        const QDir temporary(Paths::temporaryFolder());
        QStringList left;
        for (const QString& name : temporary.entryList({MailExportFiles::kExportPrefix + u'*'}, QDir::Dirs))
            left << name << QDir(temporary.filePath(name)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        return left;
    }
};

class RefusedNameTest : public MailExportFixture, public ::testing::WithParamInterface<const char*> { };

TEST_P(RefusedNameTest, AsksForANameAndWritesNoFile)
{
    FakeExport exporter;
    tick({QStringLiteral("Car insurance")});
    mail(QString::fromUtf8(GetParam()));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(
        alerts.alerts().first().message, QStringLiteral("Please, enter a name for qRF file that is to be emailed"));
    EXPECT_TRUE(exporter.exportedPath.isEmpty());
    EXPECT_TRUE(filesLeft().isEmpty());
    EXPECT_TRUE(controller->recordBrowser().isRecordsInEditState());
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest, ::testing::Values("", "a/b", "../x", ".x", ".", ".."));

TEST_F(MailExportFixture, ANameWithANulIsRefused)
{
    tick({QStringLiteral("Car insurance")});
    mail(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(messages(), QStringList{"Please, enter a name for qRF file that is to be emailed"});
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(MailExportFixture, WithoutAnExporterTheExportFailsAndLeavesNoFile)
{
    tick({QStringLiteral("Car insurance")});
    mail(QStringLiteral("records"));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Export Error"));
    EXPECT_EQ(alerts.alerts().first().message, QStringLiteral("Could not Export File"));
    EXPECT_TRUE(filesLeft().isEmpty());
    EXPECT_TRUE(controller->recordBrowser().isRecordsInEditState());
    EXPECT_EQ(controller->recordBrowser().tickedRecords().size(), 1);
}

TEST_F(MailExportFixture, AFailedExportLeavesNoFile)
{
    FakeExport exporter;
    exporter.succeed = false;
    tick({QStringLiteral("Car insurance")});
    mail(QStringLiteral("records"));
    EXPECT_FALSE(exporter.exportedPath.isEmpty());
    EXPECT_EQ(messages(), QStringList{"Could not Export File"});
    EXPECT_TRUE(exporter.mailed.isEmpty());
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(MailExportFixture, TheTickedRecordsAreMailedInAPrivateFileRemovedAfterwards)
{
    FakeExport exporter;
    tick({QStringLiteral("Car insurance"), QStringLiteral("Bank portal")});
    mail(QStringLiteral("my records"));

    // A folder of the mail's own, apart from the folder every device sync empties.
    const QString path = exporter.exportedPath;
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("my records.qrf"));
    EXPECT_TRUE(MailExportFiles::isMailFolder(QFileInfo(path).absolutePath()));
    EXPECT_EQ(exporter.password, QStringLiteral("s3cret"));
    EXPECT_EQ(exporter.items.indeces(),
        (QList<std::uint32_t>{
            itemIndexOf(QStringLiteral("Bank portal")), itemIndexOf(QStringLiteral("Car insurance"))}));
    EXPECT_EQ(exporter.filePermissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(exporter.folderPermissions,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(exporter.mailed, path);
    EXPECT_TRUE(exporter.existedWhileMailing);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(filesLeft().isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_FALSE(controller->recordBrowser().isRecordsInEditState());
    EXPECT_TRUE(controller->shareRecordsPasswordWindow().passwordField()->text().isEmpty());
}

TEST_F(MailExportFixture, TheEmailButtonRunsTheWindowUntilItsOK)
{
    FakeExport exporter;
    widgetNamed<QPushButton>(controller->mainWindow(), "_emailRecordsButton")->click();
    EXPECT_EQ(messages(), QStringList{"No records selected, please select records to email."});
    tick({QStringLiteral("Car insurance")});
    soon([&] {
        ShareRecordsPasswordWindow& window = controller->shareRecordsPasswordWindow();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.filenameField()->text().isEmpty());
        mail(QStringLiteral("records"));
    });
    widgetNamed<QPushButton>(controller->mainWindow(), "_emailRecordsButton")->click();
    EXPECT_FALSE(controller->shareRecordsPasswordWindow().isVisible());
    EXPECT_EQ(QFileInfo(exporter.mailed).fileName(), QStringLiteral("records.qrf"));
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(MailExportFixture, CancelExportsNothing)
{
    FakeExport exporter;
    tick({QStringLiteral("Car insurance")});
    ShareRecordsPasswordWindow& window = controller->shareRecordsPasswordWindow();
    window.filenameField()->setText(QStringLiteral("records"));
    window.passwordField()->setText(QStringLiteral("s3cret"));
    window.cancelButton()->click();
    EXPECT_TRUE(exporter.exportedPath.isEmpty());
    EXPECT_TRUE(window.passwordField()->text().isEmpty());
    EXPECT_TRUE(controller->recordBrowser().isRecordsInEditState());
}

// --- Commands whose subsystem is not installed ---

// Each button a person can press whose subsystem is missing says so plainly, with records ticked, and neither
// opens a window nor writes a file.
struct UnavailableCommandCase {
    const char* name;
    bool share; // else the Email button
    const char* message;
};

class UnavailableCommandTest : public MailExportFixture,
                               public ::testing::WithParamInterface<UnavailableCommandCase> { };

TEST_P(UnavailableCommandTest, SaysSoAndOpensAndWritesNothing)
{
    FakeExport exporter;
    exporter.mails = false;
    controller->cloudService = false;
    tick({QStringLiteral("Car insurance")});
    MainWindow& window = *controller->mainWindow();
    bool windowOpened = false;
    soon([&] {
        ShareRecordsPasswordWindow& passwordWindow = controller->shareRecordsPasswordWindow();
        ShareRecordsSheet& sheet = controller->cloudAccount().shareRecordsSheet();
        windowOpened = passwordWindow.isVisible() || sheet.isVisible();
        if (passwordWindow.isVisible())
            passwordWindow.cancelButton()->click();
        if (sheet.isVisible())
            sheet.cancelButton()->click();
    });
    (GetParam().share ? widgetNamed<QPushButton>(&window, "_shareRecordsButton")
                      : widgetNamed<QPushButton>(&window, "_emailRecordsButton"))
        ->click();
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(exporter.exportedPath.isEmpty());
    EXPECT_TRUE(exporter.mailed.isEmpty());
    EXPECT_TRUE(filesLeft().isEmpty());
    EXPECT_TRUE(controller->recordBrowser().isRecordsInEditState());
}

INSTANTIATE_TEST_SUITE_P(Buttons, UnavailableCommandTest,
    ::testing::Values(UnavailableCommandCase{"share", true, "Cloud services are not configured for this installation."},
        UnavailableCommandCase{"email", false, "Cloud services are not configured for this installation."}),
    [](const ::testing::TestParamInfo<UnavailableCommandCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
