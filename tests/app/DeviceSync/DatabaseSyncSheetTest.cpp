// The file-to-file synchronisation sheet: its list (adding, refusals, storing), runs of its files with their
// password questions and outcomes, and the four ways in: File Sync…, Sync, start-up and quit.
#include "../ControllerFixture.h"

#include "app/DeviceSync.h"

#include "app/MenuItemTags.h"
#include "app/TKDatabaseSyncWindowController.h"
#include "facade/StoredItemKeys.h"
#include "portable/DatabaseFile.h"
#include "support/FakeFilePanels.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

const QString kSheetMaster = QStringLiteral("Correct-Horse-7");
const QString kSheetOtherPassword = QStringLiteral("Other-Staple-9");
const QString kDeskOnly = QStringLiteral("Desk only");

// The current database protected by kSheetMaster, and three copies of it in a folder of their own: one under the
// same password, one under another, one without any. The current database then gets a record the copies lack, so
// a merge towards a copy shows in it.
class DatabaseSyncSheetTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData(kSheetMaster);
        ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("files"))));
        sameFile = copyOfCurrent(QStringLiteral("same.tdb"), kSheetMaster);
        otherFile = copyOfCurrent(QStringLiteral("other.tdb"), kSheetOtherPassword);
        plainFile = copyOfCurrent(QStringLiteral("plain.tdb"), QString());
        QVariantMap record{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText}};
        for (int i = 0; i < 10; ++i)
            record.insert(fieldKey(i), i == 0 ? kDeskOnly : QString());
        ASSERT_EQ(facade().addNewItem(record), FacadeResult::Success);
    }
    void TearDown() override
    {
        DBFileSetFaultHookForTesting({});
        m_sheet.reset();
        ControllerFixture::TearDown();
    }

    QString currentFile()
    {
        FacadeResult code = FacadeResult::Success;
        return facade().databaseFilePathForUser(facade().getDefaultUser(), &code);
    }

    QString copyOfCurrent(const QString& name, const QString& password)
    {
        const QString path = homePath(QStringLiteral("files/") + name);
        EXPECT_TRUE(QFile::copy(currentFile(), path));
        if (password != kSheetMaster) {
            auto other = TessarinDataBaseWrapper::initWithFilePath(path);
            other->copyContextFrom(facade());
            other->reloadData();
            EXPECT_EQ(other->storePassword(password), FacadeResult::Success);
        }
        return path;
    }

    // Whether the file at the path holds the current database's own record, read with its password.
    bool holdsDeskRecord(const QString& path, const QString& password)
    {
        auto other = TessarinDataBaseWrapper::initWithFilePath(path);
        if (!password.isEmpty() && !other->decryptWrapperWithPassword(password)) {
            ADD_FAILURE() << "the password does not open " << path.toStdString();
            return false;
        }
        for (const QVariant& item : other->mItems()) {
            if (item.toMap().value(fieldKey(0)).toString() == kDeskOnly)
                return true;
        }
        return false;
    }

    static QVariantMap entry(const QString& path, bool enabled, int mode = 2, int startUp = 1, int exit = 1)
    {
        return {{QStringLiteral("SyncFile"), path}, {QStringLiteral("SyncFileState"), enabled},
            {QStringLiteral("ModeState"), mode}, {QStringLiteral("ConflictState"), 2},
            {QStringLiteral("StartUpState"), startUp}, {QStringLiteral("ExitState"), exit}};
    }
    void storeList(const QVariantList& entries)
    {
        ASSERT_EQ(facade().setDatasynchDetails(entries), FacadeResult::Success);
    }
    QVariantList storedList()
    {
        FacadeResult code = FacadeResult::Success;
        return facade().datasynchDetails(&code).value_or(QVariantList());
    }

    // A sheet of the test's own, loaded from the stored list.
    TKDatabaseSyncWindowController& sheet()
    {
        if (!m_sheet) {
            m_sheet = std::make_unique<TKDatabaseSyncWindowController>(facade());
            m_sheet->initializeToUserDefaults();
        }
        return *m_sheet;
    }

    // Starts a run with the action and waits until its last row is done.
    static void runAndWait(TKDatabaseSyncWindowController& target, const std::function<void()>& start)
    {
        QSignalSpy finished(&target, &TKDatabaseSyncWindowController::runFinished);
        start();
        if (target.isRunning()) {
            ASSERT_TRUE(finished.wait(30000));
        }
    }

    static QVariant progressOf(TKDatabaseSyncWindowController& target, int row) { return target.rows().progress(row); }

    // The password panel, each time it comes up, gets the next answer: a password typed and OK, or none for Skip.
    void answerPasswordPanels(TKDatabaseSyncWindowController& target, QList<std::optional<QString>> answers)
    {
        m_panelAnswers = std::move(answers);
        onModalWindow = [this, &target](QWidget* window) {
            if (window != target.mremoteFilePassPanel)
                return;
            ++panelsShown;
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("mremoteFileLabel")))
                questionTexts.append(label->text());
            progressWhenAsked.append(QVariantList{target.rows().progress(0), target.rows().progress(1)});
            buttonsWhenAsked.append(target.mSyncNowButton->isEnabled() || target.mOKButton->isEnabled()
                || target.mCancelButton->isEnabled() || target.mAddFileButton->isEnabled());
            const std::optional<QString> answer = m_panelAnswers.isEmpty() ? std::nullopt : m_panelAnswers.takeFirst();
            if (answer) {
                target.mpasswordField->setText(*answer);
                target.remotePassOK();
            } else {
                target.skipFile();
            }
        };
    }

    QString sameFile;
    QString otherFile;
    QString plainFile;
    int panelsShown = 0;
    QList<QVariantList> progressWhenAsked;
    QList<bool> buttonsWhenAsked;
    QStringList questionTexts;

private:
    std::unique_ptr<TKDatabaseSyncWindowController> m_sheet;
    QList<std::optional<QString>> m_panelAnswers;
};

// --- Adding a file ---

enum class AddedPath { OwnOtherCase, OwnThroughLink, ListedExactly, ListedOtherCase };

struct AddCase {
    const char* name;
    AddedPath path;
    const char* alert; // none: the row is added
};

class DatabaseSyncAddTest : public DatabaseSyncSheetTest, public ::testing::WithParamInterface<AddCase> { };

TEST_P(DatabaseSyncAddTest, RefusesTheOpenFileAndExactDuplicatesOnly)
{
    const AddCase& row = GetParam();
    const QString listed = homePath(QStringLiteral("files/Listed.tdb"));
    ASSERT_TRUE(QFile::copy(sameFile, listed));
    storeList({entry(listed, true)});
    QString chosen;
    switch (row.path) {
    case AddedPath::OwnOtherCase:
        chosen = currentFile().toUpper();
        break;
    case AddedPath::OwnThroughLink:
        chosen = homePath(QStringLiteral("files/link.tdb"));
        ASSERT_TRUE(QFile::link(currentFile(), chosen));
        break;
    case AddedPath::ListedExactly:
        chosen = listed;
        break;
    case AddedPath::ListedOtherCase:
        chosen = homePath(QStringLiteral("files/listed.tdb"));
        break;
    }
    FakeFilePanels panels;
    panels.answerNext(chosen);
    TKDatabaseSyncWindowController& target = sheet();
    target.addFile();

    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.first().extensions, QStringList{QStringLiteral("tdb")});
    if (row.alert != nullptr) {
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(row.alert)});
        EXPECT_EQ(alerts.alerts().first().title, QStringLiteral("Tessarin"));
        EXPECT_EQ(target.rows().count(), 1);
        return;
    }
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(target.rows().count(), 2);
    // A new row never runs by itself.
    EXPECT_EQ(target.rows().entries().at(1).toMap(), entry(chosen, false, 2, 1, 1));
    const QAbstractItemModel& model = target.rows();
    EXPECT_EQ(model.index(1, DatabaseSyncRows::kModeColumn).data().toString(), QStringLiteral("Synchronize"));
    EXPECT_EQ(model.index(1, DatabaseSyncRows::kConflictColumn).data().toString(), QStringLiteral("Latest Wins"));
    EXPECT_EQ(model.index(1, DatabaseSyncRows::kStartupColumn).data().toString(), QStringLiteral("No"));
    EXPECT_EQ(model.index(1, DatabaseSyncRows::kExitColumn).data().toString(), QStringLiteral("No"));
    EXPECT_EQ(model.index(1, DatabaseSyncRows::kFileColumn).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(target.rows().progress(1), QVariant(0.0));
}

INSTANTIATE_TEST_SUITE_P(Paths, DatabaseSyncAddTest,
    ::testing::Values(
        AddCase{"OwnFileInOtherCase", AddedPath::OwnOtherCase, "Sync with your own file is not possible."},
        AddCase{"OwnFileThroughALink", AddedPath::OwnThroughLink, "Sync with your own file is not possible."},
        AddCase{"ListedExactly", AddedPath::ListedExactly, "File already exists."},
        AddCase{"ListedInOtherCase", AddedPath::ListedOtherCase, nullptr}),
    [](const ::testing::TestParamInfo<AddCase>& testCase) { return std::string(testCase.param.name); });

// --- The stored list ---

TEST_F(DatabaseSyncSheetTest, CancelDropsAddedRowsAndAPopUpChoiceStoresTheWholeList)
{
    const QString gone = homePath(QStringLiteral("files/gone.tdb"));
    storeList({entry(gone, true), entry(sameFile, true)});
    RecordingController& controller = makeShownController();
    FakeFilePanels panels;
    panels.answerNext(otherFile);
    TKDatabaseSyncWindowController& target = controller.deviceSync().sharedDatabaseSyncController();
    soon([&target] {
        target.mAddFileButton->click();
        target.mCancelButton->click();
    });
    controller.mainWindow()->menuItemWithTag(MenuItemTags::kDatasyncMenuItemTag)->trigger();
    // The missing file has no row, and Cancel stored nothing: the stored list is as it was.
    EXPECT_EQ(storedList(), (QVariantList{entry(gone, true), entry(sameFile, true)}));
    EXPECT_EQ(countOfStep(QStringLiteral("displayDatabaseSyncPanel")), 1);

    panels.answerNext(otherFile);
    soon([&target] {
        target.mAddFileButton->click();
        auto* mode = qobject_cast<QComboBox*>(
            target.mSyncTableView->indexWidget(target.rows().index(1, DatabaseSyncRows::kModeColumn)));
        ASSERT_NE(mode, nullptr);
        mode->setCurrentIndex(0);
        Q_EMIT mode->activated(0);
        target.mCancelButton->click();
    });
    controller.mainWindow()->menuItemWithTag(MenuItemTags::kDatasyncMenuItemTag)->trigger();
    // The choice stored every row, the missing file's entry left out.
    EXPECT_EQ(storedList(), (QVariantList{entry(sameFile, true), entry(otherFile, false, 0)}));
}

TEST_F(DatabaseSyncSheetTest, OKAndApplyStoreTheRowsAndRemoveTakesTheSelectedRow)
{
    storeList({entry(sameFile, false), entry(otherFile, false), entry(plainFile, false)});
    TKDatabaseSyncWindowController& target = sheet();
    target.checkAll();
    target.mSyncTableView->selectRow(1);
    target.removeFile();
    target.apply();
    EXPECT_EQ(storedList(), (QVariantList{entry(sameFile, true), entry(plainFile, true)}));
    target.uncheckAll();
    target.mSyncTableView->clearSelection();
    target.removeFile(); // nothing selected: nothing removed
    target.OK();
    EXPECT_EQ(storedList(), (QVariantList{entry(sameFile, false), entry(plainFile, false)}));
}

// An empty list says what to add, over the table; the hint goes with the first row and comes back with the last.
TEST_F(DatabaseSyncSheetTest, TheEmptyTableSaysWhatToAdd)
{
    storeList({});
    TKDatabaseSyncWindowController& target = sheet();
    target.resize(700, 420);
    target.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(target.grab().isNull());
    QLabel* hint = target.emptyHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Add…"))) << hint->text().toStdString();
    EXPECT_TRUE(target.mSyncTableView->viewport()->rect().contains(hint->geometry()));

    storeList({entry(sameFile, false)});
    target.initializeToUserDefaults();
    EXPECT_FALSE(hint->isVisible());
    target.mSyncTableView->selectRow(0);
    target.removeFile();
    EXPECT_TRUE(hint->isVisible());
    target.hide();
}

// --- Runs ---

TEST_F(DatabaseSyncSheetTest, NothingToRunSaysNoFileSelected)
{
    storeList({entry(sameFile, false)});
    TKDatabaseSyncWindowController& target = sheet();
    target.syncNow();
    target.syncSelected();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("No file selected."), QStringLiteral("No file selected.")}));
    EXPECT_FALSE(target.isRunning());
    EXPECT_FALSE(holdsDeskRecord(sameFile, kSheetMaster));
}

// A ticked row is not a chosen one: "Sync selected" waits for a row chosen in the list and its tip says so; a click
// on the row's name chooses it, and the button then syncs that file. The run clears the choice, and the button waits
// again.
TEST_F(DatabaseSyncSheetTest, SyncSelectedIsOfferedOnlyWhileARowIsChosen)
{
    storeList({entry(sameFile, true)});
    TKDatabaseSyncWindowController& target = sheet();
    target.resize(820, 360);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    EXPECT_FALSE(target.mSyncSelectedButton->isEnabled());
    EXPECT_TRUE(target.mSyncSelectedButton->toolTip().contains(QStringLiteral("Choose a file in the list")))
        << target.mSyncSelectedButton->toolTip().toStdString();
    QTest::mouseClick(target.mSyncSelectedButton, Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_FALSE(target.isRunning());

    const QRect name = target.mSyncTableView->visualRect(target.rows().index(0, DatabaseSyncRows::kFileColumn));
    QTest::mouseClick(target.mSyncTableView->viewport(), Qt::LeftButton, {}, name.center());
    ASSERT_TRUE(target.mSyncSelectedButton->isEnabled());
    EXPECT_TRUE(target.mSyncSelectedButton->toolTip().isEmpty());
    runAndWait(target, [&target] { QTest::mouseClick(target.mSyncSelectedButton, Qt::LeftButton); });

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(progressOf(target, 0).toString(), QStringLiteral("Success"));
    EXPECT_TRUE(holdsDeskRecord(sameFile, kSheetMaster));
    EXPECT_TRUE(target.mSyncNowButton->isEnabled());
    EXPECT_FALSE(target.mSyncSelectedButton->isEnabled());
    target.hide();
}

enum class RunFile { Same, Other, Plain, OwnLink };

struct RunCase {
    const char* name;
    RunFile file;
    int mode;
    QList<std::optional<QString>> passwords; // the password panel's answers
    int questionAnswer; // the unprotected file's question: 1 Yes, 0 No, -2 not asked
    bool failWrites;
    const char* progress;
    bool merged;
};

class DatabaseSyncRunTest : public DatabaseSyncSheetTest, public ::testing::WithParamInterface<RunCase> { };

TEST_P(DatabaseSyncRunTest, EachFileEndsWithItsOutcome)
{
    const RunCase& row = GetParam();
    QString path;
    QString password;
    switch (row.file) {
    case RunFile::Same:
        path = sameFile;
        password = kSheetMaster;
        break;
    case RunFile::Other:
        path = otherFile;
        password = kSheetOtherPassword;
        break;
    case RunFile::Plain:
        path = plainFile;
        break;
    case RunFile::OwnLink:
        path = homePath(QStringLiteral("files/own.tdb"));
        ASSERT_TRUE(QFile::link(currentFile(), path));
        break;
    }
    storeList({entry(path, true, row.mode)});
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TKDatabaseSyncWindowController& target = sheet();
    answerPasswordPanels(target, row.passwords);
    if (row.questionAnswer >= 0)
        alerts.answerNext(row.questionAnswer);
    if (row.failWrites) {
        const std::string folder = QFileInfo(path).absolutePath().toStdString();
        DBFileSetFaultHookForTesting([folder](DBFileStep step, const std::string& written) {
            const bool writes = step == DBFileStep::Create || step == DBFileStep::Write;
            return writes && written.rfind(folder, 0) == 0 ? EIO : 0;
        });
    }

    runAndWait(target, [&target] { target.mSyncNowButton->click(); });
    DBFileSetFaultHookForTesting({});

    EXPECT_EQ(progressOf(target, 0).toString(), QString::fromUtf8(row.progress));
    EXPECT_EQ(panelsShown, row.passwords.size());
    EXPECT_EQ(alerts.alerts().size(), row.questionAnswer >= 0 ? 1 : 0);
    if (row.questionAnswer >= 0) {
        EXPECT_EQ(messages().first(),
            QDir::toNativeSeparators(path)
                + QStringLiteral(
                    " has no password. Your records would be stored there unencrypted. Synchronise anyway?"));
    }
    if (row.file != RunFile::OwnLink) {
        EXPECT_EQ(holdsDeskRecord(path, password), row.merged);
    }
    if (!row.merged) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
    EXPECT_TRUE(target.mSyncNowButton->isEnabled());
    EXPECT_TRUE(target.mOKButton->isEnabled());
    // The password typed for the file stays nowhere in the sheet.
    EXPECT_TRUE(target.mpasswordField->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, DatabaseSyncRunTest,
    ::testing::Values(RunCase{"SamePasswordUnasked", RunFile::Same, 2, {}, -2, false, "Success", true},
        RunCase{"OtherPasswordRight", RunFile::Other, 2, {kSheetOtherPassword}, -2, false, "Success", true},
        RunCase{
            "OtherPasswordWrong", RunFile::Other, 2, {QStringLiteral("wrong")}, -2, false, "Invalid password", false},
        RunCase{"OtherPasswordSkipped", RunFile::Other, 2, {std::nullopt}, -2, false, "Skipped", false},
        RunCase{"UnprotectedRefused", RunFile::Plain, 2, {}, 0, false, "Skipped", false},
        RunCase{"UnprotectedAllowed", RunFile::Plain, 0, {}, 1, false, "Success", true},
        RunCase{"UnprotectedIntoCurrentUnasked", RunFile::Plain, 1, {}, -2, false, "Success", false},
        RunCase{"FailingWrite", RunFile::Same, 2, {}, -2, true, "Failed", false},
        RunCase{"OwnFileThroughALink", RunFile::OwnLink, 2, {}, -2, false, "Skipped", false}),
    [](const ::testing::TestParamInfo<RunCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(DatabaseSyncSheetTest, SelectedRowsRunInAscendingOrderWithTheButtonsOff)
{
    const QString second = copyOfCurrent(QStringLiteral("second.tdb"), kSheetOtherPassword);
    storeList({entry(otherFile, false), entry(second, false)});
    TKDatabaseSyncWindowController& target = sheet();
    answerPasswordPanels(target, {std::nullopt, kSheetOtherPassword});
    target.mSyncTableView->selectionModel()->select(
        target.rows().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    target.mSyncTableView->selectionModel()->select(
        target.rows().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    runAndWait(target, [&target] { target.mSyncSelectedButton->click(); });

    // The first question was for row 0 (nothing ended yet), the second for row 1 once row 0 was skipped.
    ASSERT_EQ(progressWhenAsked.size(), 2);
    EXPECT_EQ(progressWhenAsked.at(0), (QVariantList{0.0, 0.0}));
    EXPECT_EQ(progressWhenAsked.at(1), (QVariantList{QStringLiteral("Skipped"), 0.0}));
    EXPECT_EQ(buttonsWhenAsked, (QList<bool>{false, false}));
    EXPECT_EQ(questionTexts,
        (QStringList{QStringLiteral("other.tdb has another password than this database. Enter its password:"),
            QStringLiteral("second.tdb has another password than this database. Enter its password:")}));
    EXPECT_EQ(progressOf(target, 0).toString(), QStringLiteral("Skipped"));
    EXPECT_EQ(progressOf(target, 1).toString(), QStringLiteral("Success"));
    EXPECT_FALSE(holdsDeskRecord(otherFile, kSheetOtherPassword));
    EXPECT_TRUE(holdsDeskRecord(second, kSheetOtherPassword));
    EXPECT_TRUE(target.mSyncTableView->selectionModel()->selectedRows().isEmpty());
}

TEST_F(DatabaseSyncSheetTest, AStartupRunTakesTheRowsOfTheLoadedList)
{
    // The first marked entry's file is gone: the second one's file is the one that runs.
    storeList({entry(homePath(QStringLiteral("files/gone.tdb")), true, 2, 0, 0), entry(plainFile, true, 2, 1, 1),
        entry(sameFile, true, 2, 0, 1)});
    TKDatabaseSyncWindowController& target = sheet();
    target.runDatabaseSync(true);
    EXPECT_TRUE(holdsDeskRecord(sameFile, kSheetMaster));
    EXPECT_FALSE(holdsDeskRecord(plainFile, QString()));
    EXPECT_EQ(progressOf(target, 1).toString(), QStringLiteral("Success"));
    EXPECT_FALSE(target.isVisible());
    EXPECT_FALSE(target.isRunning());
    // Nothing marked for quit: nothing shows.
    target.runDatabaseSync(false);
    EXPECT_EQ(progressOf(target, 1).toDouble(), 0.0);
}

// --- The ways in ---

enum class Way { FileSyncItem, SyncItem, Startup, Quit };

struct WayCase {
    const char* name;
    Way way;
};

class DatabaseSyncWayTest : public DatabaseSyncSheetTest, public ::testing::WithParamInterface<WayCase> { };

// Every way in merges the file marked for it, and only that one.
TEST_P(DatabaseSyncWayTest, MergesTheMarkedFile)
{
    const Way way = GetParam().way;
    const bool startUp = way == Way::Startup;
    const bool atQuit = way == Way::Quit;
    storeList({entry(sameFile, true, 2, startUp ? 0 : 1, atQuit ? 0 : 1), entry(otherFile, false, 2, 0, 0)});
    RecordingController& controller = makeController();
    start();
    ASSERT_TRUE(controller.mAppDidFinishLaunching());
    EXPECT_EQ(holdsDeskRecord(sameFile, kSheetMaster), startUp);
    TKDatabaseSyncWindowController& target = controller.deviceSync().sharedDatabaseSyncController();
    if (way == Way::FileSyncItem) {
        soon([&target] {
            runAndWait(target, [&target] { target.mSyncNowButton->click(); });
            target.mOKButton->click();
        });
        controller.mainWindow()->menuItemWithTag(MenuItemTags::kDatasyncMenuItemTag)->trigger();
    } else if (way == Way::SyncItem) {
        QSignalSpy finished(&target, &TKDatabaseSyncWindowController::runFinished);
        soon([&target, &finished] {
            if (finished.isEmpty()) {
                EXPECT_TRUE(finished.wait(30000));
            }
            target.mOKButton->click();
        });
        controller.mainWindow()->menuItemWithTag(MenuItemTags::kSyncMenuItemTag)->trigger();
    } else if (atQuit) {
        controller.terminate();
        EXPECT_EQ(leaves, 1);
    }
    EXPECT_TRUE(holdsDeskRecord(sameFile, kSheetMaster));
    EXPECT_FALSE(holdsDeskRecord(otherFile, kSheetOtherPassword));
    EXPECT_EQ(target.rows().progress(0).toString(), QStringLiteral("Success"));
    EXPECT_FALSE(target.isVisible());
    EXPECT_EQ(panelsShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, DatabaseSyncWayTest,
    ::testing::Values(WayCase{"FileSyncItem", Way::FileSyncItem}, WayCase{"SyncItem", Way::SyncItem},
        WayCase{"Startup", Way::Startup}, WayCase{"Quit", Way::Quit}),
    [](const ::testing::TestParamInfo<WayCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
