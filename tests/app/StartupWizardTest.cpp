#include "ControllerFixture.h"

#include "lock/SyncMethodChoice.h"
#include "model/SyncMethodNames.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace StartupKeys;

namespace {

const QString kNetworkMessage =
    QStringLiteral("We were unable to connect to the Internet.  Please check your network settings and try again.");

struct ChoiceRow {
    const char* name;
    int method;
    bool cloudService;
    bool online;
    bool finishes;
    const char* alert; // none when no alert is shown
};

class SyncMethodPageTest : public ControllerFixture, public ::testing::WithParamInterface<ChoiceRow> { };

TEST_P(SyncMethodPageTest, OnlyCloudSynchronisationNeedsAServiceAndAConnection)
{
    const ChoiceRow& row = GetParam();
    useInstalledData();
    facade().createCloudSyncUserWithEmailId(facade().getDefaultUser());
    reachability.status =
        row.online ? ReachabilityMonitor::Status::Reachable : ReachabilityMonitor::Status::NotReachable;
    RecordingController& controller = makeController();
    controller.cloudService = row.cloudService;
    StartupWizardWindow& window = controller.startupWizardWindow();
    window.showPage(StartupWizardWindow::Page::SyncMethod);
    window.show();
    window.selectSyncMethod(row.method);
    window.continueButton()->click();

    EXPECT_EQ(window.isVisible(), !row.finishes);
    EXPECT_EQ(window.result(), row.finishes ? QDialog::Accepted : QDialog::Rejected);
    const bool toTheAccount = row.method == SyncMethod::kCloud && row.alert == nullptr;
    EXPECT_EQ(
        window.page(), toTheAccount ? StartupWizardWindow::Page::CloudAccount : StartupWizardWindow::Page::SyncMethod);
    const QList<FakeAlertPresenter::Alert> shown = alerts.alerts();
    if (row.alert == nullptr) {
        EXPECT_TRUE(shown.isEmpty());
    } else {
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].message, QString::fromUtf8(row.alert));
    }
    const QVariant stored = store().getSyncObjectForKey(kSyncMethod);
    EXPECT_EQ(stored, row.finishes ? QVariant(row.method) : QVariant());
    EXPECT_EQ(store().objectForKey(kUserSelectedSync), row.finishes ? QVariant(row.method) : QVariant());
}

INSTANTIATE_TEST_SUITE_P(Choices, SyncMethodPageTest,
    ::testing::Values(ChoiceRow{"NoneOffline", SyncMethod::kNone, true, false, true, nullptr},
        ChoiceRow{"WiFiOffline", SyncMethod::kWiFiOnly, true, false, true, nullptr},
        ChoiceRow{"CloudOffline", SyncMethod::kCloud, true, false, false,
            "We were unable to connect to the Internet.  Please check your network settings and try again."},
        // Cloud synchronisation goes on to the account page, which stores the method with the account.
        ChoiceRow{"CloudOnline", SyncMethod::kCloud, true, true, false, nullptr},
        ChoiceRow{"CloudWithoutAService", SyncMethod::kCloud, false, true, false,
            "No cloud service is configured, so cloud synchronisation cannot be set up yet. Please choose \"Keep "
            "Tessarin local and sync through Wi-Fi network\" or \"I don't need Tessarin Sync\"; you can change this "
            "later in the settings."},
        ChoiceRow{"NoneWithoutACloudService", SyncMethod::kNone, false, false, true, nullptr},
        ChoiceRow{"NoChoice", SyncMethod::kNotChosen, true, true, false, "Please select any one of the sync method"}),
    [](const ::testing::TestParamInfo<ChoiceRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(ControllerFixture, OfflineFirstStartFinishesWithoutSynchronisation)
{
    useInstalledData();
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    wizardChoice = SyncMethod::kNone;
    start();
    EXPECT_EQ(wizardPages, (QStringList{QStringLiteral("syncMethod"), QStringLiteral("final")}));
    EXPECT_TRUE(m_controller->mAppDidFinishLaunching());
    EXPECT_EQ(store().objectForKey(kShouldRunSetupWizard), QVariant(false));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // The final page stored the settings' first-run defaults.
    EXPECT_EQ(store().objectForKey(SettingsKeys::kRunOnStartUp), QVariant(0));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearFiltersOnExit), QVariant(1));
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 15);
}

// Escape on the sync-method page cancels the choice: the person is asked whether to choose or quit, and the set-up
// goes on only with a method. Escape on that question chooses again too; only its Quit ends the application.
TEST_F(ControllerFixture, EscapeOnTheSyncMethodPageAsksAgainUntilAMethodIsChosen)
{
    useInstalledData();
    reachability.status = ReachabilityMonitor::Status::NotReachable;
    wizardEscapes = 2;
    alerts.answerNext(kAlertDefaultReturn);
    alerts.answerNext(kAlertAbortedReturn);
    start();
    EXPECT_EQ(wizardPages,
        (QStringList{QStringLiteral("syncMethod escaped"), QStringLiteral("syncMethod escaped"),
            QStringLiteral("syncMethod"), QStringLiteral("final")}));
    EXPECT_EQ(messages(), QStringList(2, StartupWizardWindow::kNoMethodChosenMessage));
    EXPECT_EQ(alerts.alerts().first().alternateButton, QStringLiteral("Quit"));
    EXPECT_EQ(store().getSyncObjectForKey(kSyncMethod), QVariant(SyncMethod::kNone));
    EXPECT_TRUE(m_controller->mAppDidFinishLaunching());
    EXPECT_EQ(leaves, 0);
}

TEST_F(ControllerFixture, QuitAfterEscapeOnTheSyncMethodPageEndsTheStartWithoutAMethod)
{
    useInstalledData();
    wizardEscapes = 1;
    alerts.answerNext(kAlertAlternateReturn);
    start();
    EXPECT_EQ(wizardPages, QStringList{QStringLiteral("syncMethod escaped")});
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(store().getSyncObjectForKey(kSyncMethod).isValid());
    // No password panel ever saw the unchosen method.
    EXPECT_EQ(countOfStep(QStringLiteral("passwordCheckForFirstRun")), 0);
    EXPECT_FALSE(m_controller->mAppDidFinishLaunching());
}

TEST_F(ControllerFixture, FinalPageOfCloudSynchronisationStartsTheSignIn)
{
    useInstalledData();
    chooseSyncMethod(SyncMethod::kCloud);
    StartupWizardWindow& window = makeController().startupWizardWindow();
    window.showPage(StartupWizardWindow::Page::Final, SyncMethod::kCloud);
    window.show();
    window.finishButton()->click();
    EXPECT_EQ(countOfStep(QStringLiteral("authenticateUser")), 1);
    EXPECT_EQ(countOfStep(QStringLiteral("updateTables")), 1);
    EXPECT_EQ(store().objectForKey(kIsAppUpgraded), QVariant(true));
    EXPECT_EQ(store().objectForKey(kShouldRunSetupWizard), QVariant(false));
    EXPECT_FALSE(window.isVisible());
}

// Each page the window shows fits it: nothing cut off, no empty band above the button, one width for all pages,
// also when the window goes from one page to another as the set-up does.
TEST(StartupWizardWindowLayout, EveryPageFitsTheWindow)
{
    struct Shown {
        StartupWizardWindow::Page page;
        int method;
    };
    const Shown pages[] = {{StartupWizardWindow::Page::SyncMethod, SyncMethod::kNotChosen},
        {StartupWizardWindow::Page::CloudAccount, SyncMethod::kCloud},
        {StartupWizardWindow::Page::Final, SyncMethod::kCloud}, {StartupWizardWindow::Page::Final, SyncMethod::kNone},
        {StartupWizardWindow::Page::Final, SyncMethod::kWiFiOnly},
        {StartupWizardWindow::Page::SyncMethod, SyncMethod::kNotChosen}};
    constexpr int kLargestGapAboveTheButton = 40;

    StartupWizardWindow window;
    int width = -1;
    for (const Shown& shown : pages) {
        window.showPage(shown.page, shown.method);
        window.show();
        QApplication::processEvents();
        const std::string where = shown.page == StartupWizardWindow::Page::SyncMethod ? std::string("sync-method page")
            : shown.page == StartupWizardWindow::Page::CloudAccount
            ? std::string("cloud account page")
            : "final page of method " + std::to_string(shown.method);
        if (width < 0)
            width = window.width();
        EXPECT_EQ(window.width(), width) << where;

        QPushButton* button = shown.page == StartupWizardWindow::Page::SyncMethod ? window.continueButton()
            : shown.page == StartupWizardWindow::Page::CloudAccount               ? window.signInButton()
                                                                                  : window.finishButton();
        ASSERT_TRUE(button->isVisible()) << where;
        const QRect buttonFrame(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(buttonFrame)) << where << ": the button is cut off";
        int lowestText = 0;
        for (QWidget* text : button->parentWidget()->findChildren<QWidget*>()) {
            if (!text->isVisible() || (!text->inherits("QLabel") && !text->inherits("QRadioButton")))
                continue;
            const QRect frame(text->mapTo(&window, QPoint(0, 0)), text->size());
            EXPECT_TRUE(window.rect().contains(frame)) << where << ": a text is cut off";
            if (text->hasHeightForWidth()) {
                EXPECT_GE(text->height(), text->heightForWidth(text->width())) << where << ": a text is clipped";
            }
            lowestText = std::max(lowestText, frame.bottom());
        }
        EXPECT_LE(buttonFrame.top() - lowestText, kLargestGapAboveTheButton) << where << ": an empty band";
    }
}

} // namespace

namespace {

// Each method has one name, and every screen that offers it says that name: the set-up window, the options window
// and the sync settings (the first-run panel's line is checked with the panel).
TEST(SyncMethodNamesShown, EveryScreenThatOffersAMethodSaysItsOneName)
{
    const struct {
        int method;
        const char* name;
    } methods[] = {{SyncMethod::kCloud, "Tessarin Cloud Services"},
        {SyncMethod::kWiFiOnly, "Keep Tessarin local and sync through Wi-Fi network"},
        {SyncMethod::kNone, "I don't need Tessarin Sync"}};
    StartupWizardWindow window;
    window.showPage(StartupWizardWindow::Page::SyncMethod);
    const SyncMethodScreen screens[] = {SyncMethodScreen::optionsWindow(), SyncMethodScreen::syncSettingsPane()};
    for (const auto& each : methods) {
        const QString name = QString::fromUtf8(each.name);
        EXPECT_EQ(SyncMethodNames::name(each.method), name);
        const auto* choice = window.findChild<QRadioButton*>(QStringLiteral("syncMethod%1").arg(each.method));
        ASSERT_NE(choice, nullptr) << each.method;
        EXPECT_EQ(choice->text(), name);
        for (const SyncMethodScreen& screen : screens) {
            const QString shown = each.method == SyncMethod::kCloud ? screen.cloudTitle
                : each.method == SyncMethod::kWiFiOnly              ? screen.wifiTitle
                                                                    : screen.noSyncTitle;
            EXPECT_EQ(shown, name);
        }
    }
    // What the set-up says when the cloud cannot be chosen names the other two as they are offered.
    EXPECT_TRUE(StartupWizardWindow::kNoCloudServiceMessage.contains(SyncMethodNames::name(SyncMethod::kWiFiOnly)));
    EXPECT_TRUE(StartupWizardWindow::kNoCloudServiceMessage.contains(SyncMethodNames::name(SyncMethod::kNone)));
}

} // namespace
