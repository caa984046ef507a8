#include "ControllerFixture.h"
#include "MenusFixture.h"

#include "app/TKResetDatabaseWindowController.h"
#include "facade/UserPreferenceKeys.h"
#include "platform/Paths.h"
#include "platform/SafePath.h"
#include "platform/SiteAddresses.h"
#include "platform/SystemDefaults.h"
#include "support/FakeWorkspace.h"
#include "widgets/ModalSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Wizard = TKResetDatabaseWindowController;

const QString kEraseThisUser = QStringLiteral(
    "This will erase the data for this user. If you need to recover the data, it will have to be from another "
    "source, such as the handheld or a backup file. Are you sure you wish to continue?");

// The fixture's user and a second one, Bob, whose database lies outside the default data folder.
class ResetFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        user = facade().getCurrentUser();
        userFolder = QFileInfo(facade().databaseFilePathForUser(user, nullptr)).path();
        ASSERT_TRUE(QFileInfo(userFolder).isDir());
        ASSERT_EQ(facade().addUser(QStringLiteral("Bob")), FacadeResult::Success);
        ASSERT_EQ(facade().setCurrentUser(QStringLiteral("<Standalone>Bob")), FacadeResult::Success);
        ASSERT_EQ(facade().setDataBaseLocation(homePath(QStringLiteral("elsewhere"))), FacadeResult::Success);
        bobFolder = QFileInfo(facade().databaseFilePathForUser(QStringLiteral("<Standalone>Bob"), nullptr)).path();
        ASSERT_TRUE(bobFolder.startsWith(homePath(QStringLiteral("elsewhere"))));
        ASSERT_TRUE(QFileInfo(bobFolder).isDir());
        ASSERT_EQ(facade().setCurrentUser(user), FacadeResult::Success);
    }

    void TearDown() override
    {
        SafePath::setFaultForTesting({});
        ControllerFixture::TearDown();
    }

    // Every removal or move of the folder fails.
    static void makeStick(const QString& folder)
    {
        const QString stuck = SafePath::resolvedPath(folder);
        SafePath::setFaultForTesting([stuck](const QString& path) { return path == stuck; });
    }
    // The default data folder, which holds the user's folder.
    QString dataFolder() const { return QFileInfo(userFolder).path(); }

    QString user;
    QString userFolder;
    QString bobFolder;
};

// --- The warning follows both choices ---

struct WarningCase {
    const char* name;
    int archiveOrErase;
    int users;
    const char* warning;
};

class ResetWarningTest : public ResetFixture, public ::testing::WithParamInterface<WarningCase> { };

TEST_P(ResetWarningTest, NamesWhoAndWhat)
{
    Wizard wizard(facade());
    wizard.configureUI();
    // Both orders of choosing give the same text.
    wizard.chooseArchiveOrErase(GetParam().archiveOrErase);
    wizard.chooseUsers(GetParam().users);
    EXPECT_EQ(wizard.mRestoreWarningLabel->text(), QLatin1String(GetParam().warning));
    wizard.chooseArchiveOrErase(1 - GetParam().archiveOrErase);
    wizard.chooseArchiveOrErase(GetParam().archiveOrErase);
    EXPECT_EQ(wizard.mRestoreWarningLabel->text(), QLatin1String(GetParam().warning));
}

INSTANTIATE_TEST_SUITE_P(Choices, ResetWarningTest,
    ::testing::Values(WarningCase{"ArchiveCurrent", Wizard::kArchiveRow, Wizard::kCurrentUserRow,
                          "Warning! The current user will be removed and its data will be archived. Continue?"},
        WarningCase{"EraseCurrent", Wizard::kEraseRow, Wizard::kCurrentUserRow,
            "Warning! The current user will be removed and its data will be erased. Continue?"},
        WarningCase{"ArchiveAll", Wizard::kArchiveRow, Wizard::kAllUsersRow,
            "Warning! All users will be removed and their data will be archived. Continue?"},
        WarningCase{"EraseAll", Wizard::kEraseRow, Wizard::kAllUsersRow,
            "Warning! All users will be removed and their data will be erased. Continue?"}),
    [](const ::testing::TestParamInfo<WarningCase>& testCase) { return std::string(testCase.param.name); });

// --- What Next does with each choice ---

enum class Answer { None, Continue, Cancel };

struct NextCase {
    const char* name;
    int archiveOrErase;
    int users;
    Answer confirmation;
    bool failing;
    // "%1" is the current user's name; empty: no reset done.
    const char* result;
    bool userFolderGone;
    bool bobFolderGone;
    bool archived;
};

class ResetNextTest : public ResetFixture, public ::testing::WithParamInterface<NextCase> { };

TEST_P(ResetNextTest, ResetsWhatWasChosenAndOnlyThenOffersFinish)
{
    const NextCase& row = GetParam();
    Wizard wizard(facade());
    wizard.configureUI();
    wizard.chooseArchiveOrErase(row.archiveOrErase);
    wizard.chooseUsers(row.users);
    if (row.confirmation == Answer::Cancel)
        alerts.answerNext(kAlertAlternateReturn);
    if (row.failing)
        makeStick(row.users == Wizard::kAllUsersRow ? dataFolder() : userFolder);

    wizard.mNextButton->click();

    const QList<FakeAlertPresenter::Alert> shown = alerts.alerts();
    if (row.confirmation != Answer::None) {
        ASSERT_FALSE(shown.isEmpty());
        QString expected = kEraseThisUser;
        if (row.users == Wizard::kAllUsersRow)
            expected.replace(QStringLiteral("this user"), QStringLiteral("these users"));
        EXPECT_EQ(shown.first().message, expected);
        EXPECT_EQ(shown.first().defaultButton, QStringLiteral("Continue"));
        EXPECT_EQ(shown.first().alternateButton, QStringLiteral("Cancel"));
    }
    const bool done = QLatin1String(row.result).size() > 0;
    EXPECT_EQ(wizard.mCancelButton->text(), done ? QStringLiteral("Finish") : QStringLiteral("Cancel"));
    EXPECT_EQ(wizard.currentStep(), done ? QStringLiteral("2") : QStringLiteral("1"));
    EXPECT_EQ(wizard.markedStep(), done ? 2 : 1);
    if (done) {
        EXPECT_EQ(wizard.mResetSuccessfullLabel->text(), QString::fromUtf8(row.result).arg(user));
        EXPECT_FALSE(wizard.mNextButton->isEnabled());
        EXPECT_FALSE(wizard.mBackButton->isEnabled());
        EXPECT_TRUE(wizard.mCancelButton->isDefault());
        EXPECT_FALSE(wizard.mNextButton->isDefault());
    }
    if (row.confirmation == Answer::Cancel) {
        EXPECT_TRUE(wizard.mNextButton->isEnabled());
    }
    if (row.failing) {
        ASSERT_EQ(shown.size(), row.confirmation == Answer::None ? 1 : 2);
        EXPECT_TRUE(shown.last().message.startsWith(QStringLiteral("Some of the data could not be")));
        EXPECT_FALSE(wizard.mNextButton->isEnabled());
    }
    EXPECT_EQ(QFileInfo::exists(userFolder), !row.userFolderGone);
    EXPECT_EQ(QFileInfo::exists(bobFolder), !row.bobFolderGone);
    if (row.archived && row.users == Wizard::kCurrentUserRow) {
        EXPECT_TRUE(QFileInfo(userFolder + QStringLiteral(".(old)/") + QFileInfo(userFolder).fileName()).isDir());
    }
    if (row.archived && row.users == Wizard::kAllUsersRow) {
        const QString archive = QFileInfo(userFolder).path() + QStringLiteral(".old");
        EXPECT_TRUE(QFileInfo(archive + QStringLiteral("/") + QFileInfo(userFolder).fileName()).isDir());
        EXPECT_TRUE(QFileInfo(archive + QStringLiteral("/") + QFileInfo(bobFolder).fileName()).isDir());
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, ResetNextTest,
    ::testing::Values(NextCase{"ArchiveCurrent", Wizard::kArchiveRow, Wizard::kCurrentUserRow, Answer::None, false,
                          "You successfully archived the data for %1.", true, false, true},
        NextCase{"ArchiveAll", Wizard::kArchiveRow, Wizard::kAllUsersRow, Answer::None, false,
            "You successfully archived the data for all users.", true, true, true},
        NextCase{"EraseCurrent", Wizard::kEraseRow, Wizard::kCurrentUserRow, Answer::Continue, false,
            "You successfully erased the data for %1.", true, false, false},
        NextCase{"EraseAll", Wizard::kEraseRow, Wizard::kAllUsersRow, Answer::Continue, false,
            "You successfully erased the data for all users.", true, true, false},
        NextCase{
            "EraseCancelled", Wizard::kEraseRow, Wizard::kAllUsersRow, Answer::Cancel, false, "", false, false, false},
        NextCase{"ArchiveFailing", Wizard::kArchiveRow, Wizard::kCurrentUserRow, Answer::None, true, "", false, false,
            false},
        NextCase{"EraseAllFailing", Wizard::kEraseRow, Wizard::kAllUsersRow, Answer::Continue, true, "", false, true,
            false}),
    [](const ::testing::TestParamInfo<NextCase>& testCase) { return std::string(testCase.param.name); });

// --- The reset command: the wizard's end decides whether the application quits ---

class ResetCommandTest : public ControllerFixture, public ::testing::WithParamInterface<bool> { };

TEST_P(ResetCommandTest, FinishQuitsWithoutSavingAndCancelKeepsTheQuitWork)
{
    const bool finishReset = GetParam();
    useFixtureData(QStringLiteral("Correct-Horse-7"));
    chooseSyncMethod(SyncMethod::kNone);
    RecordingController& controller = makeController();
    start();
    ASSERT_TRUE(controller.mAppDidFinishLaunching());
    onModalWindow = [finishReset](QWidget* window) {
        auto* wizard = qobject_cast<Wizard*>(window);
        if (wizard == nullptr)
            return;
        if (finishReset && wizard->currentStep() == QStringLiteral("1"))
            wizard->mNextButton->click();
        wizard->mCancelButton->click();
    };
    steps.clear();

    controller.resetTessarin(QStringLiteral("Reset Tessarin…"));

    EXPECT_EQ(leaves, finishReset ? 1 : 0);
    EXPECT_FALSE(steps.contains(QStringLiteral("saveToDataBase")));
    EXPECT_FALSE(steps.contains(QStringLiteral("saveLog")));
    if (finishReset)
        return;
    EXPECT_FALSE(controller.mShouldTerminateImmediately());
    controller.terminate();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(countOfStep(QStringLiteral("saveToDataBase")), 1);
    EXPECT_EQ(countOfStep(QStringLiteral("saveLog")), 1);
    EXPECT_TRUE(QFileInfo::exists(homePath("Documents/Tessarin/TessarinLogFile.plist")));
}

INSTANTIATE_TEST_SUITE_P(Ends, ResetCommandTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& testCase) { return std::string(testCase.param ? "Finish" : "Cancel"); });

// --- Logout ---

class LogoutTest : public ResetFixture {
protected:
    // Everything a logout must leave behind it gone.
    QStringList leftovers() const
    {
        QStringList paths{userFolder, bobFolder, Paths::applicationFolder(),
            TKUserDefaults::standardUserDefaults().preferncePath(), eventLog->logFilePath(),
            Paths::systemPreferencesFile()};
        QStringList there;
        for (const QString& path : paths) {
            if (QFileInfo::exists(path))
                there << path;
        }
        return there;
    }

    void fillEveryPlace()
    {
        // A keychain copy for each of the two users.
        facade().savePasswordToKeychain(QStringLiteral("Correct-Horse-7"));
        ASSERT_EQ(facade().setCurrentUser(QStringLiteral("<Standalone>Bob")), FacadeResult::Success);
        facade().savePasswordToKeychain(QStringLiteral("Bobs-Horse-8"));
        ASSERT_EQ(facade().setCurrentUser(user), FacadeResult::Success);
        ASSERT_EQ(secrets.items.size(), 2u);
        eventLog->addLogEvent(QStringLiteral("Event"), QString(), QString(), QString());
        eventLog->saveLog();
        ASSERT_TRUE(SystemDefaults::setValue(QStringLiteral("SomeSetting"), 1));
        (void)store().synchronize();
        ASSERT_EQ(leftovers().size(), 6);
    }
};

TEST_F(LogoutTest, NoChangesNothing)
{
    fillEveryPlace();
    RecordingController& controller = makeController();
    alerts.answerNext(kAlertAlternateReturn);

    controller.resetTessarin(QStringLiteral("Logout"));

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().defaultButton, QStringLiteral("Yes"));
    EXPECT_EQ(leftovers().size(), 6);
    EXPECT_EQ(secrets.items.size(), 2u);
    EXPECT_EQ(leaves, 0);
}

TEST_F(LogoutTest, YesDeletesEveryUsersDataAndQuitsWithoutSaving)
{
    fillEveryPlace();
    RecordingController& controller = makeController();

    controller.resetTessarin(QStringLiteral("Logout"));

    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(secrets.items.empty());
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(steps.contains(QStringLiteral("saveToDataBase")));
    EXPECT_FALSE(steps.contains(QStringLiteral("saveLog")));

    // A new start finds no users.
    const TKUserDefaults fresh;
    EXPECT_TRUE(fresh.objectForKey(kUser_Preference).toMap().value(kUsers).toList().isEmpty());
    EXPECT_TRUE(QDir(homePath(QStringLiteral("elsewhere"))).isEmpty());
}

TEST_F(LogoutTest, AFileThatStaysIsListedBeforeTheQuit)
{
    fillEveryPlace();
    RecordingController& controller = makeController();
    makeStick(dataFolder());

    controller.resetTessarin(QStringLiteral("Logout"));

    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().message.count(SafePath::resolvedPath(dataFolder())), 1);
    EXPECT_FALSE(QFileInfo::exists(bobFolder));
    EXPECT_EQ(leaves, 1);
}

// --- Help and feedback open only an address the installation set, of the right kind ---

struct ToolAddressCase {
    const char* name;
    const char* key;
    const char* setting;
    int tag;
    const char* opened; // empty: the item is disabled and opens nothing
};

class HelpItemsTest : public MenusFixture, public ::testing::WithParamInterface<ToolAddressCase> {
protected:
    void TearDown() override
    {
        (void)SystemDefaults::setValue(QLatin1String(GetParam().key), QVariant());
        MenusFixture::TearDown();
    }
};

TEST_P(HelpItemsTest, OpenTheSetAddressOrAreDisabled)
{
    const ToolAddressCase& row = GetParam();
    FakeWorkspace workspace;
    ASSERT_TRUE(SystemDefaults::setValue(QLatin1String(row.key), QString::fromUtf8(row.setting)));
    controller->setIconToMenuItems();
    QAction& item = tagged(row.tag);
    const QByteArray opened(row.opened);

    EXPECT_EQ(controller->menuValidator().isValid(item), !opened.isEmpty());
    controller->performMenuAction(item);

    if (opened.isEmpty()) {
        EXPECT_TRUE(workspace.opened.isEmpty());
    } else {
        ASSERT_EQ(workspace.opened.size(), 1);
        EXPECT_EQ(workspace.opened.first().toEncoded(), opened);
    }
    EXPECT_FALSE(tagged(MenuItemTags::kInstallPluginToSafariMenuTag).isVisible());
}

INSTANTIATE_TEST_SUITE_P(Addresses, HelpItemsTest,
    ::testing::Values(ToolAddressCase{"GuideSet", SiteAddresses::kUserGuideKey, "https://guide.example/help/",
                          MenuItemTags::kShowHelpMenuItemTag, "https://guide.example/help/"},
        ToolAddressCase{"GuideUnset", SiteAddresses::kUserGuideKey, "", MenuItemTags::kShowHelpMenuItemTag, ""},
        ToolAddressCase{"GuideNotAWebPage", SiteAddresses::kUserGuideKey, "file:///etc/passwd",
            MenuItemTags::kShowHelpMenuItemTag, ""},
        ToolAddressCase{"FeedbackSet", SiteAddresses::kFeedbackMailboxKey, "feedback@example.com",
            MenuItemTags::kSendFeedbackMenuItemTag, "mailto:feedback@example.com?subject=Tessarin%20Feedback"},
        ToolAddressCase{
            "FeedbackUnset", SiteAddresses::kFeedbackMailboxKey, "", MenuItemTags::kSendFeedbackMenuItemTag, ""},
        ToolAddressCase{"FeedbackWithExtraHeaders", SiteAddresses::kFeedbackMailboxKey,
            "feedback@example.com?bcc=other@example.com", MenuItemTags::kSendFeedbackMenuItemTag, ""}),
    [](const ::testing::TestParamInfo<ToolAddressCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ControllerFixture, ThePluginInstallerSaysItCannotInstall)
{
    useFixtureData();
    makeController().installPluginToSafari();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().message,
        QStringLiteral("The Tessarin plugin for Safari is not compatible with Mountain Lion at this time, therefore "
                       "it will not be installed."));
}

} // namespace
