#include "ControllerFixture.h"
#include "LaterCommandFakes.h"

#include "app/StartupPromptPanels.h"
#include "platform/Paths.h"
#include "support/DatabaseImageBuilder.h"
#include "widgets/Bundle.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

#include "support/WidgetNamed.h"
#include <thread>

using namespace StartupKeys;

namespace {

const QString kPromptPassword = QStringLiteral("Correct-Horse-7");
const QString kUserSelectionDone = QStringLiteral("userSelectionDone");

// What another process reads from the preference file.
QVariant storedInFile(const QString& key)
{
    TKUserDefaults::StartupProbes probes;
    probes.isOnRemovableVolume = [](const QString&) { return false; };
    const TKUserDefaults reread(probes);
    return reread.objectForKey(key);
}

// --- Choosing the user ---

TEST_F(ControllerFixture, WithThreeUsersTheChoiceIsAskedOnceAndMakesTheChosenUserCurrent)
{
    useFixtureData();
    ASSERT_EQ(facade().addUser(QStringLiteral("Bob")), FacadeResult::Success);
    ASSERT_EQ(facade().addUser(QStringLiteral("Carol")), FacadeResult::Success);
    const QStringList users = facade().getUsers();
    ASSERT_EQ(users.size(), 3) << users.join(QLatin1Char(',')).toStdString();
    const QString first = facade().getDefaultUser();
    const QString other = users.at(2);
    ASSERT_NE(other, first);
    RecordingController& controller = makeController();
    alerts.answerAccessoryNext(2);

    controller.showUserSelectionOrLoginScreen();

    ASSERT_EQ(alerts.alerts().size(), 1);
    const FakeAlertPresenter::Alert alert = alerts.alerts().at(0);
    EXPECT_EQ(alert.title,
        QStringLiteral("This version of Tessarin supports only one user at a time. Please select "
                       "which user you want to upgrade"));
    EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(alert.alternateButton, QStringLiteral("Quit"));
    ASSERT_TRUE(alert.accessory.has_value());
    EXPECT_EQ(alert.accessory->items, users);
    EXPECT_EQ(alert.accessory->selectedIndex, users.indexOf(first));
    EXPECT_EQ(facade().getDefaultUser(), other);
    EXPECT_EQ(store().objectForKey(kUserSelectionDone), QVariant(true));
    EXPECT_EQ(leaves, 0);

    controller.showUserSelectionOrLoginScreen();
    EXPECT_EQ(alerts.alerts().size(), 1);
}

TEST_F(ControllerFixture, QuittingTheUserChoiceEndsTheApplicationAndAsksAgainNextStart)
{
    useFixtureData();
    ASSERT_EQ(facade().addUser(QStringLiteral("Bob")), FacadeResult::Success);
    ASSERT_EQ(facade().addUser(QStringLiteral("Carol")), FacadeResult::Success);
    const QString first = facade().getDefaultUser();
    makeController();
    alerts.answerNext(kAlertAlternateReturn);
    m_controller->showUserSelectionOrLoginScreen();
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(store().objectForKey(kUserSelectionDone).isValid());
    EXPECT_EQ(facade().getDefaultUser(), first);

    makeController().showUserSelectionOrLoginScreen();
    EXPECT_EQ(alerts.alerts().size(), 2);
}

TEST_F(ControllerFixture, WithOneUserNoChoiceIsAsked)
{
    useFixtureData();
    makeController().showUserSelectionOrLoginScreen();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_FALSE(store().objectForKey(kUserSelectionDone).isValid());
}

// --- Taking over the older edition's database ---

class LegacyTakeoverTest : public ControllerFixture {
protected:
    // An older (version-5) database without items at the legacy path, protected when a password is given.
    void writeLegacyDatabase(const std::string& password)
    {
        dbimage::Image image;
        image.version = 5;
        image.password = password;
        const QString path = TKController::legacyDatabasePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(dbimage::WriteFileBytes(path.toStdString(), dbimage::Build(image)));
    }

    QString currentDatabaseFile()
    {
        FacadeResult code = FacadeResult::Success;
        return facade().databaseFilePathForUser(facade().getDefaultUser(), &code);
    }

    // Answers the legacy panel with the passwords in turn (OK each), or Cancel when none is left.
    void answerPanelWith(QStringList passwords)
    {
        onModalWindow = [this, passwords](QWidget* window) mutable {
            auto* panel = qobject_cast<LegacyPasswordPanel*>(window);
            if (panel == nullptr)
                return;
            panelShown = true;
            if (passwords.isEmpty()) {
                panel->cancelButton()->click();
                return;
            }
            panel->passwordField()->setText(passwords.takeFirst());
            panel->okButton()->click();
        };
    }

    bool panelShown = false;
};

TEST_F(LegacyTakeoverTest, ALegacyDatabaseWithoutPasswordIsImportedWithoutThePanel)
{
    useFixtureData();
    writeLegacyDatabase({});
    RecordingController& controller = makeController();
    EXPECT_TRUE(controller.TKController::checkForOldDBFile());
    answerPanelWith({});

    controller.performOldDBUpgrade();

    EXPECT_FALSE(panelShown);
    EXPECT_EQ(leaves, 0);
    // The takeover replaced the fixture's records with the (empty) older database.
    EXPECT_TRUE(facade().mItems().isEmpty());
    EXPECT_FALSE(facade().hasPasswordDB());
}

TEST_F(LegacyTakeoverTest, AWrongPasswordKeepsThePanelAndTheRightOneImportsUnderIt)
{
    useInstalledData();
    writeLegacyDatabase("old-secret");
    RecordingController& controller = makeController();
    answerPanelWith({QStringLiteral("wrong"), QStringLiteral("old-secret")});

    controller.performOldDBUpgrade();

    EXPECT_TRUE(panelShown);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(
        alerts.alerts().at(0).message, QStringLiteral("The password you entered is incorrect. Please try again."));
    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(facade().hasPasswordDB());
    EXPECT_TRUE(facade().doesPasswordMatch(QString(), QStringLiteral("old-secret")));
    EXPECT_TRUE(controller.legacyPasswordPanel().passwordField()->text().isEmpty());
}

TEST_F(LegacyTakeoverTest, CancellingDeletesTheNewDatabaseOnlyWhenItHoldsNoRecordsAndQuits)
{
    struct Row {
        bool withRecords;
    };
    for (const Row row : {Row{false}, Row{true}}) {
        SCOPED_TRACE(row.withRecords ? "with records" : "empty");
        if (row.withRecords)
            useFixtureData();
        else
            useInstalledData();
        writeLegacyDatabase("old-secret");
        const QString file = currentDatabaseFile();
        ASSERT_TRUE(QFileInfo::exists(file));
        leaves = 0;
        RecordingController& controller = makeController();
        answerPanelWith({});
        const std::uint64_t built = facade().recordDictionariesBuilt();

        controller.performOldDBUpgrade();

        EXPECT_TRUE(panelShown);
        EXPECT_EQ(leaves, 1);
        EXPECT_EQ(QFileInfo::exists(file), row.withRecords);
        // Whether the database holds records is told without a dictionary made for each.
        EXPECT_EQ(facade().recordDictionariesBuilt() - built, 0U);
        panelShown = false;
    }
}

// --- Moving the users' folders ---

TEST_F(ControllerFixture, MovingTheUsersFoldersMarksItDone)
{
    useFixtureData();
    makeController().moveAllUsersDataToNewPath();
    EXPECT_EQ(store().objectForKey(kDidDatabaseLocationChanged), QVariant(true));
    EXPECT_EQ(facade().mItems().size(), GuiFixture::recordTitles().size());
}

// --- Tip of the day ---

struct TipCase {
    const char* name;
    int tips;
    std::uint32_t number;
    std::optional<int> shown; // index of the tip shown
};

class TipChoiceTest : public ::testing::TestWithParam<TipCase> { };

TEST_P(TipChoiceTest, TheNumberModuloFifteenPicksTheTipOrTheLastOne)
{
    QVariantList tips;
    for (int i = 0; i < GetParam().tips; ++i)
        tips << QStringLiteral("tip %1").arg(i + 1);
    const std::optional<QString> tip = TKController::tipForNumber(tips, GetParam().number);
    if (!GetParam().shown) {
        EXPECT_FALSE(tip.has_value());
        return;
    }
    EXPECT_EQ(tip, QStringLiteral("tip %1").arg(*GetParam().shown + 1));
}

INSTANTIATE_TEST_SUITE_P(Tips, TipChoiceTest,
    ::testing::Values(TipCase{"NineOfSevenIsTheLast", 7, 15 * 3 + 9, 6}, TipCase{"TwoIsTheThird", 7, 15 + 2, 2},
        TipCase{"SixIsTheSeventh", 7, 6, 6}, TipCase{"FourteenOfFifteen", 15, 14, 14},
        TipCase{"NoTips", 0, 3, std::nullopt}),
    [](const ::testing::TestParamInfo<TipCase>& testCase) { return std::string(testCase.param.name); });

class TipOfTheDayTest : public ControllerFixture {
protected:
    // Answers the tip panel (ticked or not) and keeps its text.
    void answerTipPanel(bool keepShowing)
    {
        onModalWindow = [this, keepShowing](QWidget* window) {
            auto* panel = qobject_cast<TipOfTheDayPanel*>(window);
            if (panel == nullptr)
                return;
            shownTips << panel->textView()->toPlainText();
            panel->checkBox()->setChecked(keepShowing);
            panel->okButton()->click();
        };
    }
    QStringList shownTips;
};

TEST_F(TipOfTheDayTest, TheNumberPicksATipOfTheBuiltInListAndUntickingStopsThem)
{
    useFixtureData();
    store().setValue(true, kTipOfTheDay);
    RecordingController& controller = makeController();
    controller.setTipNumberSource([] { return std::uint32_t(15 * 7 + 2); });
    const QVariantList tips =
        Bundle::propertyListNamed(QStringLiteral("Tips strings")).toMap().value(QStringLiteral("Tips Array")).toList();
    ASSERT_GE(tips.size(), 3);

    answerTipPanel(true);
    controller.showTipoftheDay();
    EXPECT_EQ(shownTips, QStringList{tips.at(2).toString()});
    EXPECT_EQ(store().objectForKey(kTipOfTheDay), QVariant(true));

    answerTipPanel(false);
    controller.showTipoftheDay();
    EXPECT_EQ(shownTips.size(), 2);
    EXPECT_EQ(storedInFile(kTipOfTheDay), QVariant(false));

    // Off now: no panel.
    controller.showTipoftheDay();
    EXPECT_EQ(shownTips.size(), 2);
}

TEST_F(TipOfTheDayTest, WithoutTheSettingNoTipIsShown)
{
    useFixtureData();
    answerTipPanel(true);
    RecordingController& controller = makeController();
    store().removeObjectForKey(kTipOfTheDay);
    controller.showTipoftheDay();
    store().setValue(false, kTipOfTheDay);
    controller.showTipoftheDay();
    EXPECT_TRUE(shownTips.isEmpty());
}

// --- Recent searches ---

TEST_F(ControllerFixture, EachSearchMovesToTheFrontOfAtMostTwentyRecentSearches)
{
    useFixtureData();
    RecordingController& controller = makeShownController();
    controller.setupResentSearchHistory();
    QLineEdit* field = widgetNamed<QLineEdit>(controller.mainWindow(), QStringLiteral("mSearchField"));
    const auto search = [field](const QString& text) {
        field->setText(text);
        Q_EMIT field->editingFinished();
    };

    for (const QString& text : {QStringLiteral("bank"), QStringLiteral("mail"), QString(), QStringLiteral("bank")})
        search(text);
    EXPECT_EQ(controller.recentSearches(), (QVariantList{QStringLiteral("bank"), QStringLiteral("mail")}));

    // The menu the magnifier opens lists them under its title, then Clear.
    QMenu* menu = controller.searchMenu();
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    QStringList titles;
    QList<int> tags;
    for (QAction* action : menu->actions()) {
        titles << action->text();
        tags << action->data().toInt();
    }
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("Recent Searches"), QStringLiteral("bank"), QStringLiteral("mail"), QString(),
            QStringLiteral("Clear")}));
    EXPECT_EQ(tags, (QList<int>{1000, 1001, 1001, 1000, 1002}));
    menu->actions().last()->trigger();
    EXPECT_TRUE(controller.recentSearches().isEmpty());
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("No recent searches"));
    EXPECT_EQ(menu->actions().at(1)->data().toInt(), 1003);

    for (int i = 1; i <= 21; ++i)
        search(QStringLiteral("search %1").arg(i));
    const QVariantList recents = controller.recentSearches();
    ASSERT_EQ(recents.size(), 20);
    EXPECT_EQ(recents.first(), QStringLiteral("search 21"));
    EXPECT_EQ(recents.last(), QStringLiteral("search 2"));
}

// --- The mailed automatic backup ---

// Whether a backup was recorded as sent (asking whether one is due records it): the date is in the users' file once
// the facade has saved it.
bool backupRecordedAsSent(GuiFixture& fixture)
{
    fixture.wrapper().savePreference();
    QFile file(fixture.store().preferncePath());
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("NextAutoBackUpDate");
}

class AutoBackupTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        exporter.write = [](const QString& folder) {
            QFile file(folder + QStringLiteral("/backup.qrf"));
            QFile attachment(folder + QStringLiteral("/Files/1a.tfa"));
            return file.open(QIODevice::WriteOnly) && file.write("enciphered") > 0 && QDir(folder).mkdir("Files")
                && attachment.open(QIODevice::WriteOnly) && attachment.write("attachment") > 0;
        };
    }
    // The folders the mailings made in the temporary folder.
    static QStringList mailFolders()
    {
        return QDir(Paths::temporaryFolder()).entryList({QStringLiteral("backup-mail-*")}, QDir::Dirs | QDir::Hidden);
    }

    FakeBackupExport exporter;
    FakeMailRelay relay;
};

TEST_F(AutoBackupTest, ADatabaseWithoutMasterPasswordIsNeverMailed)
{
    useFixtureData();
    // Every day: always due, until someone asks and so records one as sent.
    ASSERT_EQ(facade().setAutoBackup(true, 0), FacadeResult::Success);
    makeController().checkForAutoBackup();
    EXPECT_TRUE(exporter.folders.isEmpty());
    EXPECT_TRUE(relay.mails.isEmpty());
    EXPECT_TRUE(mailFolders().isEmpty());
    EXPECT_FALSE(backupRecordedAsSent(*data));
}

TEST_F(AutoBackupTest, ADueBackupIsWrittenPrivatelyMailedAndRemovedOnceTheRelayReports)
{
    useFixtureData(kPromptPassword);
    ASSERT_EQ(facade().setAutoBackup(true, 0), FacadeResult::Success);
    RecordingController& controller = makeController();
    controller.checkForAutoBackup();

    ASSERT_EQ(relay.mails.size(), 1);
    ASSERT_EQ(mailFolders().size(), 1);
    const QString folder = QDir(Paths::temporaryFolder()).filePath(mailFolders().first());
    const QString backupFile = folder + QStringLiteral("/backup.qrf");
    const QString user = facade().getDefaultUser();
    EXPECT_EQ(relay.mails.at(0),
        (QStringList{user, user, QStringLiteral("Tessarin backup"), QStringLiteral(" "), backupFile}));
    EXPECT_EQ(exporter.folders, QStringList{folder});
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(backupFile).permissions() & 0x0177, QFileDevice::Permissions());
    ASSERT_TRUE(relay.pending);
    relay.pending(true);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder and its attachment files stay after mailing";
    EXPECT_TRUE(backupRecordedAsSent(*data));

    // The next mailing (every day: due again) gets a folder of its own.
    controller.checkForAutoBackup();
    ASSERT_EQ(relay.mails.size(), 2);
    EXPECT_EQ(exporter.folders.size(), 2);
    EXPECT_NE(exporter.folders.at(1), folder);
    relay.pending(false);
    EXPECT_TRUE(mailFolders().isEmpty());

    // Off: nothing more is sent.
    ASSERT_EQ(facade().setAutoBackup(false, 0), FacadeResult::Success);
    controller.checkForAutoBackup();
    EXPECT_EQ(relay.mails.size(), 2);
}

TEST_F(AutoBackupTest, AFailedBackupLeavesNoFolderAndSendsNothing)
{
    useFixtureData(kPromptPassword);
    ASSERT_EQ(facade().setAutoBackup(true, 0), FacadeResult::Success);
    // The export leaves part of a file behind and fails.
    exporter.write = [](const QString& folder) {
        QFile part(folder + QStringLiteral("/backup.qrf"));
        if (part.open(QIODevice::WriteOnly))
            part.write("half");
        return false;
    };
    makeController().checkForAutoBackup();
    EXPECT_EQ(exporter.folders.size(), 1);
    EXPECT_TRUE(relay.mails.isEmpty());
    EXPECT_TRUE(mailFolders().isEmpty());
}

TEST_F(ControllerFixture, WithoutTheExportAndTheRelayTheBackupIsNotRecordedAsSent)
{
    useFixtureData(kPromptPassword);
    ASSERT_EQ(facade().setAutoBackup(true, 0), FacadeResult::Success);
    FakeMailRelay relay;
    makeController().checkForAutoBackup();
    EXPECT_TRUE(relay.mails.isEmpty());
    EXPECT_FALSE(backupRecordedAsSent(*data));
}

// --- Records shared with the user ---

struct ReceivedCase {
    const char* name;
    int syncMethod;
    QString message;
    QString alternateButton;
    int windowsOpened;
};

class RecordsReceivedTest : public ControllerFixture, public ::testing::WithParamInterface<ReceivedCase> { };

TEST_P(RecordsReceivedTest, TheSyncMethodChoosesTheMessageAndTheSecondPromptShowsNothing)
{
    const ReceivedCase& row = GetParam();
    useFixtureData();
    chooseSyncMethod(row.syncMethod);
    FakeSharedRecordsCommands commands;
    store().setValue(3, QStringLiteral("intReceivedRecords"));
    RecordingController& controller = makeController();

    controller.showRecordsReceivedAlert();
    controller.showRecordsReceivedAlert();

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(alerts.alerts().at(0).message, row.message);
    EXPECT_EQ(alerts.alerts().at(0).alternateButton, row.alternateButton);
    EXPECT_EQ(commands.windowsOpened, row.windowsOpened);
    EXPECT_EQ(storedInFile(QStringLiteral("intReceivedRecords")), QVariant(0));
}

INSTANTIATE_TEST_SUITE_P(Methods, RecordsReceivedTest,
    ::testing::Values(ReceivedCase{"WiFi", SyncMethod::kWiFiOnly,
                          QStringLiteral("Tessarin Dadi record(s) have been shared with you. Please check your email "
                                         "to access via a secure link."),
                          QString(), 0},
        ReceivedCase{"Cloud", SyncMethod::kCloud, QStringLiteral("Tessarin record(s) have been shared with you"),
            QStringLiteral("Import Later"), 1}),
    [](const ::testing::TestParamInfo<ReceivedCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ControllerFixture, ARecordsReceivedPromptFromAWorkerIsShownOnTheMainThread)
{
    useFixtureData();
    chooseSyncMethod(SyncMethod::kNone);
    store().setValue(1, QStringLiteral("intReceivedRecords"));
    RecordingController& controller = makeController();
    std::thread worker([&] { controller.showRecordsReceivedAlert(); });
    worker.join();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(alerts.alerts().size(), 1);
}

struct ReferenceCase {
    const char* name;
    int button;
    QString password;
    std::optional<QString> serviceAnswer;
    int expected;
};

class ReferencePasswordTest : public ControllerFixture, public ::testing::WithParamInterface<ReferenceCase> { };

TEST_P(ReferencePasswordTest, ThePasswordIsCheckedBeforeTheServiceIsAsked)
{
    const ReferenceCase& row = GetParam();
    useFixtureData();
    FakeSharedRecordsCommands commands;
    commands.answer = row.serviceAnswer;
    alerts.answerNext(row.button);
    alerts.answerAccessoryNext(row.password);

    EXPECT_EQ(makeController().getDetailsoFRecordsReferenceID(QStringLiteral("ref-1")), row.expected);

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).title, QStringLiteral("Please enter the password to import"));
    ASSERT_TRUE(alerts.alerts().at(0).accessory.has_value());
    EXPECT_EQ(alerts.alerts().at(0).accessory->kind, AlertAccessory::Kind::SecureText);
    const bool asked = row.expected == CloudAccountHost::kReferenceRefused
        || row.expected == CloudAccountHost::kReferenceImported || row.expected == CloudAccountHost::kReferenceNoAnswer;
    EXPECT_EQ(commands.asked.size(), asked ? 1 : 0);
    if (asked) {
        EXPECT_EQ(commands.asked.at(0), (QStringList{QStringLiteral("ref-1"), row.password}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReferencePasswordTest,
    ::testing::Values(ReferenceCase{"Cancel", kAlertAlternateReturn, QStringLiteral("abc"), {}, -1},
        ReferenceCase{"Empty", kAlertDefaultReturn, QString(), {}, 2},
        ReferenceCase{"TooShort", kAlertDefaultReturn, QStringLiteral("ab"), {}, 3},
        ReferenceCase{"Imported", kAlertDefaultReturn, QStringLiteral("abc"), QString(), 1},
        ReferenceCase{"RefusedWithAMessage", kAlertDefaultReturn, QStringLiteral("abc"),
            QStringLiteral("The password is not correct."), 0},
        // No connection or no answer: nothing was imported, so the package must not be taken for imported, nor
        // the password for refused.
        ReferenceCase{"NoAnswer", kAlertDefaultReturn, QStringLiteral("abc"), std::nullopt,
            CloudAccountHost::kReferenceNoAnswer}),
    [](const ::testing::TestParamInfo<ReferenceCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
