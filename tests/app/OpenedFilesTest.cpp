#include "ControllerFixture.h"
#include "LaterCommandFakes.h"

#include "app/ExchangeInstallation.h"
#include "app/RecordFileExport.h"
#include "exchange/FacadeExchange.h"
#include "facade/ExchangeHooks.h"
#include "facade/StoredItemKeys.h"
#include "portable/RecordDate.h"
#include "widgets/ModalSession.h"

#include "support/WidgetNamed.h"
#include <QComboBox>
#include <QDialog>

namespace {

const QString kOpenedPassword = QStringLiteral("Correct-Horse-7");

class OpenedFilesTest : public ControllerFixture {
protected:
    // A protected database unlocked through the lock panel, as a normal start.
    RecordingController& startUnlocked()
    {
        useFixtureData(kOpenedPassword);
        chooseSyncMethod(SyncMethod::kNone);
        RecordingController& controller = makeController();
        controller.setWallClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        start();
        EXPECT_TRUE(controller.mAppDidFinishLaunching());
        steps.clear();
        return controller;
    }

    bool eventLogged(const QString& event, const QString& description) const
    {
        for (const QVariant& value : eventLog->logArrary()) {
            const QVariantList fields = value.toMap().values();
            if (fields.contains(event) && fields.contains(description))
                return true;
        }
        return false;
    }

    FakeImportCommands imports;
    FakeOlderRecordEditor editor;
};

struct OpenedFileCase {
    const char* name;
    const char* file;
    int answer;
    QStringList qrf;
    QStringList csv;
    bool refreshed;
};

class OpenedFileTableTest : public OpenedFilesTest, public ::testing::WithParamInterface<OpenedFileCase> { };

TEST_P(OpenedFileTableTest, TheAnswerAndTheExactExtensionChooseTheImport)
{
    const OpenedFileCase& row = GetParam();
    RecordingController& controller = startUnlocked();
    const QString path = homePath(QString::fromLatin1(row.file));
    alerts.answerNext(row.answer);

    EXPECT_TRUE(controller.applicationOpenFile(path));

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).message, QStringLiteral("Do you want to import the file %1?").arg(path));
    EXPECT_EQ(alerts.alerts().at(0).defaultButton, QStringLiteral("Yes"));
    EXPECT_EQ(alerts.alerts().at(0).alternateButton, QStringLiteral("No"));
    QStringList expectedQrf;
    for (const QString& file : row.qrf)
        expectedQrf << homePath(file);
    QStringList expectedCsv;
    for (const QString& file : row.csv)
        expectedCsv << homePath(file);
    EXPECT_EQ(imports.qrfImports, expectedQrf);
    EXPECT_EQ(imports.qrfForRestore, QList<bool>(expectedQrf.size(), false));
    EXPECT_EQ(imports.csvImports, expectedCsv);
    EXPECT_EQ(controller.mImportedItems().size(), expectedCsv.size());
    EXPECT_EQ(steps.contains(QStringLiteral("updateTables")), row.refreshed);
    EXPECT_EQ(steps.contains(QStringLiteral("initCategoryUIControl")), row.refreshed);
    EXPECT_TRUE(controller.mimportFileName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, OpenedFileTableTest,
    ::testing::Values(OpenedFileCase{"No", "x.qrf", kAlertAlternateReturn, {}, {}, false},
        OpenedFileCase{"CapitalQRF", "a.QRF", kAlertDefaultReturn, {}, {}, true},
        OpenedFileCase{"CapitalCSV", "b.CSV", kAlertDefaultReturn, {}, {}, true},
        OpenedFileCase{"Qrf", "x.qrf", kAlertDefaultReturn, {QStringLiteral("x.qrf")}, {}, true},
        OpenedFileCase{"Csv", "y.csv", kAlertDefaultReturn, {}, {QStringLiteral("y.csv")}, true},
        OpenedFileCase{"OtherExtension", "notes.txt", kAlertDefaultReturn, {}, {}, true}),
    [](const ::testing::TestParamInfo<OpenedFileCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(OpenedFilesTest, FilesOpenedDuringTheLockStepWaitAndOnlyTheLastIsImportedOnceTheWindowShows)
{
    useFixtureData(kOpenedPassword);
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    controller.onLockPanel = [&] { steps << QStringLiteral("lockPanelDone"); };
    bool asked = false;
    // Delivered while the lock panel runs its modal loop: the first turn after the launch's own.
    lockPanelAnswer.reset();
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            EXPECT_FALSE(controller.mAppDidFinishLaunching());
            controller.applicationOpenFile(homePath(QStringLiteral("first.qrf")));
            controller.applicationOpenFile(homePath(QStringLiteral("second.csv")));
            EXPECT_TRUE(imports.qrfImports.isEmpty());
            EXPECT_TRUE(imports.csvImports.isEmpty());
            EXPECT_EQ(controller.mimportFileName(), homePath(QStringLiteral("second.csv")));
            asked = true;
            lockPanelAnswer = kOpenedPassword;
        });
    });
    start();

    ASSERT_TRUE(asked);
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_TRUE(imports.qrfImports.isEmpty());
    EXPECT_EQ(imports.csvImports, QStringList{homePath(QStringLiteral("second.csv"))});
    EXPECT_LT(indexOfStep(QStringLiteral("mainWindowShown")), indexOfStep(QStringLiteral("importFile")));
    EXPECT_EQ(countOfStep(QStringLiteral("importFile")), 1);
}

TEST_F(OpenedFilesTest, TheRequestStartsAWebLoginInTheChosenCategory)
{
    RecordingController& controller = startUnlocked();
    const QVariantList entries = controller.recordBrowser().getFilteredCategores(false);
    int business = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).toMap().value(kItemUID).toString() == GuiFixture::kBusinessUID)
            business = i;
    }
    ASSERT_GE(business, 0);
    widgetNamed<QComboBox>(controller.mainWindow(), QStringLiteral("mCategoriesPopup"))->setCurrentIndex(business);
    const QString text = QStringLiteral("https://example.org/login?a=\"b\"\nsecond line");

    controller.addNewRec({text, QStringLiteral("ignored")});

    ASSERT_EQ(editor.shown.size(), 1);
    const QVariantMap record = editor.shown.at(0);
    EXPECT_EQ(record.value(QStringLiteral("Category")), entries.at(business).toMap().value(kItemName));
    EXPECT_EQ(record.value(QStringLiteral("CategoryUID")), GuiFixture::kBusinessUID);
    EXPECT_EQ(record.value(QStringLiteral("TypeUID")), QStringLiteral("0000000000000012"));
    EXPECT_EQ(record.value(QStringLiteral("Field 4")), text);
    const QDateTime pinned(QDate(2024, 3, 5), QTime(10, 0));
    EXPECT_EQ(record.value(QStringLiteral("Field 10")),
        QString::fromStdString(FormatRecordDate(std::time_t(pinned.toSecsSinceEpoch()))));
    EXPECT_EQ(record.size(), 5);
}

TEST_F(OpenedFilesTest, ACancelledEditorAddsNothingAndASavedOneAddsTheRecordAndItsEvent)
{
    RecordingController& controller = startUnlocked();
    const qsizetype before = facade().mItems().size();

    editor.answer = FakeOlderRecordEditor::kCancelled;
    controller.addNewRec({QStringLiteral("https://example.org")});
    EXPECT_EQ(facade().mItems().size(), before);
    EXPECT_FALSE(eventLogged(QStringLiteral("Add Record"), QStringLiteral("New login")));
    EXPECT_TRUE(steps.contains(QStringLiteral("updateTables")));

    editor.answer = OlderRecordEditor::kOperationOK;
    controller.addNewRec({QStringLiteral("https://example.org")});
    ASSERT_EQ(facade().mItems().size(), before + 1);
    EXPECT_EQ(facade().mItems().last().toMap().value(QStringLiteral("Field 4")), QStringLiteral("https://example.org"));
    EXPECT_TRUE(eventLogged(QStringLiteral("Add Record"), QStringLiteral("New login")));

    // An empty request is ignored.
    controller.addNewRec({});
    EXPECT_EQ(editor.shown.size(), 2);
}

TEST_F(OpenedFilesTest, ARequestDuringAModalWindowIsDropped)
{
    RecordingController& controller = startUnlocked();
    QDialog alert;
    QTimer::singleShot(0, [&] {
        controller.addNewRec({QStringLiteral("https://example.org")});
        ModalSession::stopModal();
    });
    ModalSession::run(alert);

    EXPECT_TRUE(editor.shown.isEmpty());
    EXPECT_TRUE(controller.mAENewItemDetails().isEmpty());
}

TEST_F(OpenedFilesTest, ARequestBeforeStartUpEndsIsOpenedAfterTheWindowShows)
{
    useFixtureData(kOpenedPassword);
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    controller.addNewRec({QStringLiteral("https://example.org/early")});
    EXPECT_EQ(controller.mAENewItemDetails(), QVariantList{QStringLiteral("https://example.org/early")});
    EXPECT_TRUE(editor.shown.isEmpty());

    start();

    ASSERT_EQ(editor.shown.size(), 1);
    EXPECT_EQ(editor.shown.at(0).value(QStringLiteral("Field 4")), QStringLiteral("https://example.org/early"));
    EXPECT_LT(indexOfStep(QStringLiteral("mainWindowShown")), indexOfStep(QStringLiteral("openNewDialogWithDict")));
    EXPECT_TRUE(controller.mAENewItemDetails().isEmpty());
}

} // namespace

namespace {

TEST_F(OpenedFilesTest, AFileHandedOverWhileLockedWaitsForTheUnlock)
{
    RecordingController& controller = startUnlocked();
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    lockPanelAnswer.reset();
    bool handedOver = false;
    soon([&] {
        controller.applicationOpenFile(homePath(QStringLiteral("while-locked.qrf")));
        EXPECT_TRUE(imports.qrfImports.isEmpty());
        EXPECT_FALSE(steps.contains(QStringLiteral("importFile")));
        handedOver = true;
        lockPanelAnswer = kOpenedPassword;
    });
    controller.lockFlow().displayLockPanel();

    ASSERT_TRUE(handedOver);
    EXPECT_EQ(leaves, 0);
    EXPECT_EQ(imports.qrfImports, QStringList{homePath(QStringLiteral("while-locked.qrf"))});
    EXPECT_EQ(countOfStep(QStringLiteral("importFile")), 1);
    EXPECT_TRUE(controller.mimportFileName().isEmpty());
}

// The import and export installation's slots are the process's: what a test installs goes when it ends.
class ExchangeSlotsKept {
public:
    ExchangeSlotsKept()
        : m_qrfImportHook(ExchangeHooks::setQRFImportHook(nullptr))
        , m_recordFileExport(RecordFileExport::install(nullptr))
        , m_backupExport(LaterCommands::backupExport().get())
        , m_importCommands(LaterCommands::importCommands().get())
    {
        (void)ExchangeHooks::setQRFImportHook(m_qrfImportHook);
        (void)RecordFileExport::install(m_recordFileExport);
    }
    ~ExchangeSlotsKept()
    {
        (void)ExchangeHooks::setQRFImportHook(m_qrfImportHook);
        (void)RecordFileExport::install(m_recordFileExport);
        (void)LaterCommands::backupExport().install(m_backupExport);
        (void)LaterCommands::importCommands().install(m_importCommands);
    }
    ExchangeSlotsKept(const ExchangeSlotsKept&) = delete;
    ExchangeSlotsKept& operator=(const ExchangeSlotsKept&) = delete;

private:
    QRFImportHook* m_qrfImportHook;
    RecordFileExport* m_recordFileExport;
    BackupExport* m_backupExport;
    ImportCommands* m_importCommands;
};

// The installation made for an earlier controller of the process follows the one installed after it: a file handed
// over while locked is imported at the unlock into the current controller's list (not a destroyed one's).
TEST_F(OpenedFilesTest, AFileHandedOverWhileLockedIsImportedByTheCurrentController)
{
    useFixtureData(kOpenedPassword);
    chooseSyncMethod(SyncMethod::kNone);
    const ExchangeSlotsKept kept;
    installExchange(makeController());
    RecordingController& controller = makeController();
    installExchange(controller);
    start();
    ASSERT_TRUE(controller.mAppDidFinishLaunching());
    const QString path = homePath(QStringLiteral("while-locked.csv"));
    ASSERT_EQ(FacadeExchange(facade()).exportAsCSVFile(nullptr, true, path), FacadeExchange::kSuccess);
    const qsizetype records = facade().numberOfRecords();
    ASSERT_GT(records, 0);
    ASSERT_EQ(facade().setAutoLock(true, 5), FacadeResult::Success);
    lockPanelAnswer.reset();
    soon([&] {
        controller.applicationOpenFile(path);
        lockPanelAnswer = kOpenedPassword;
    });
    controller.lockFlow().displayLockPanel();

    EXPECT_EQ(countOfStep(QStringLiteral("importFile")), 1);
    EXPECT_EQ(controller.mImportedItems().size(), records);
    EXPECT_EQ(facade().numberOfRecords(), 2 * records);
    EXPECT_TRUE(imports.csvImports.isEmpty());
}

} // namespace
