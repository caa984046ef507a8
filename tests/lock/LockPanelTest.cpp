#include "LockPanelsFixture.h"

#include "lock/LockPanelRules.h"
#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"
#include "support/PatternDrawing.h"
#include "widgets/ModalSession.h"
#include "widgets/RevealablePasswordField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lock panel shown and active.
class LockPanelTest : public LockPanelsFixture {
protected:
    void SetUp() override
    {
        LockPanelsFixture::SetUp();
        panel.initializePasswordPanel(QStringLiteral("Alice"));
        showActive(panel);
    }

    template <typename T> T* child(const char* name) { return namedChild<T>(panel, name); }

    LockPanel& panel = lockPanel;
};

struct OutletCase {
    const char* name;
    const char* className;
};

class LockPanelOutlet : public LockPanelTest, public ::testing::WithParamInterface<OutletCase> { };

TEST_P(LockPanelOutlet, IsAChildOfItsKind)
{
    QWidget* found = child<QWidget>(GetParam().name);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->inherits(GetParam().className)) << found->metaObject()->className();
}

INSTANTIATE_TEST_SUITE_P(LockPanel, LockPanelOutlet,
    ::testing::Values(OutletCase{"mPasswordField", "QLineEdit"}, OutletCase{"mPasswordBgTextfield", "QLineEdit"},
        OutletCase{"mUserPopupButton", "QComboBox"}, OutletCase{"mAttemptsLabel", "QLabel"},
        OutletCase{"mLackPanelOKButton", "QPushButton"}, OutletCase{"mLackPanelTouchIDButton", "QAbstractButton"},
        OutletCase{"mLockPanelQuitButton", "QPushButton"}, OutletCase{"_lockPnlTextSegmentButton", "QPushButton"},
        OutletCase{"_lockPnlPatternSegmentButton", "QPushButton"}, OutletCase{"mLockPanelTabView", "QTabWidget"},
        OutletCase{"showPasswordCheckBox", "QCheckBox"}, OutletCase{"mLockPanelHintButton", "QPushButton"}),
    [](const ::testing::TestParamInfo<OutletCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(LockPanelTest, GridsAreMadeForTheLockAndSyncPanelsAndHandPatternsToTheVerifier)
{
    auto* tabs = child<QTabWidget>("mLockPanelTabView");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_NE(tabs->widget(1)->findChild<TSNPatternView*>(), nullptr);
    EXPECT_EQ(panel.patternView(), grids.lock->view());
    ASSERT_EQ(syncTabs.count(), 1);
    EXPECT_EQ(syncTabs.widget(0), grids.sync->view());
    EXPECT_EQ(grids.lock->parent(), &owner);
    EXPECT_EQ(grids.sync->verifier(), &verifier);

    drawOnGrid(*panel.patternView(), {1, 2, 3, 6});
    ASSERT_EQ(verifier.calls.size(), 1u);
    EXPECT_EQ(verifier.calls[0].first, "1236");
    EXPECT_EQ(verifier.calls[0].second, grids.lock);
}

TEST_F(LockPanelTest, SwitchHalvesChooseTheTabAndTheKeyboardEmptiesTheFields)
{
    auto* tabs = child<QTabWidget>("mLockPanelTabView");
    auto* keyboard = child<QPushButton>("_lockPnlTextSegmentButton");
    auto* pattern = child<QPushButton>("_lockPnlPatternSegmentButton");
    EXPECT_TRUE(keyboard->isChecked());
    EXPECT_FALSE(panel.isPatternHalfSelected());

    QTest::mouseClick(pattern, Qt::LeftButton);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(pattern->isChecked());
    EXPECT_FALSE(keyboard->isChecked());
    EXPECT_TRUE(panel.isPatternHalfSelected());
    EXPECT_TRUE(panel.patternView()->hasFocus());

    panel.setPasswordText(QStringLiteral("1236"));
    QTest::mouseClick(keyboard, Qt::LeftButton);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(panel.isPatternHalfSelected());
    EXPECT_TRUE(child<QLineEdit>("mPasswordField")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("mPasswordBgTextfield")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("mPasswordField")->hasFocus());
}

// The panel is compact: down its middle no gap between what it shows is larger than a button bar's margin, and
// everything it shows stands centred across it, on either half of the switch and with the attempts label up.
struct CompactLayoutCase {
    const char* name;
    bool pattern;
    bool attemptsLabel;
};

class LockPanelCompactLayout : public LockPanelTest, public ::testing::WithParamInterface<CompactLayoutCase> { };

TEST_P(LockPanelCompactLayout, LeavesNoEmptyBandAndIsCentred)
{
    constexpr int kLargestGap = 48;
    if (GetParam().pattern)
        QTest::mouseClick(child<QPushButton>("_lockPnlPatternSegmentButton"), Qt::LeftButton);
    if (GetParam().attemptsLabel)
        panel.showAttemptsLabel(LockPanelRules::attemptsLeftText(5));
    QApplication::processEvents();

    // The switch and the Hint and Quit row are read as the rows holding them.
    std::vector<QWidget*> column{child<QWidget>("titleLabel"), child<QWidget>("mUserPopupButton"),
        child<QWidget>("_lockPnlTextSegmentButton")->parentWidget()};
    if (GetParam().pattern) {
        column.push_back(panel.patternView());
    } else {
        column.push_back(child<QWidget>("mPasswordField"));
        column.push_back(child<QWidget>("showPasswordCheckBox"));
    }
    if (GetParam().attemptsLabel)
        column.push_back(child<QWidget>("mAttemptsLabel"));
    column.push_back(child<QWidget>("mLockPanelHintButton")->parentWidget());
    column.push_back(child<QWidget>("mLackPanelOKButton"));

    int bottom = 0;
    for (QWidget* widget : column) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        const QRect frame(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
        EXPECT_LE(frame.top() - bottom, kLargestGap) << "an empty band above " << widget->objectName().toStdString();
        EXPECT_NEAR(frame.center().x(), panel.width() / 2, 1)
            << widget->objectName().toStdString() << " is not centred";
        bottom = frame.bottom();
    }
    EXPECT_LE(panel.height() - bottom, kLargestGap) << "an empty band at the bottom";
}

INSTANTIATE_TEST_SUITE_P(LockPanel, LockPanelCompactLayout,
    ::testing::Values(CompactLayoutCase{"Keyboard", false, false}, CompactLayoutCase{"Pattern", true, false},
        CompactLayoutCase{"KeyboardWithAttempts", false, true}, CompactLayoutCase{"PatternWithAttempts", true, true}),
    [](const ::testing::TestParamInfo<CompactLayoutCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(LockPanelTest, PatternWrittenIntoTheFieldsFillsBoth)
{
    panel.setPasswordText(QStringLiteral("1236"));
    EXPECT_EQ(child<QLineEdit>("mPasswordField")->text(), "1236");
    EXPECT_EQ(child<QLineEdit>("mPasswordBgTextfield")->text(), "1236");
    EXPECT_EQ(panel.password(), "1236");
}

TEST_F(LockPanelTest, SignInComesOnceFromTheButtonAndOnceFromReturnButNotDuringAWait)
{
    QSignalSpy signIns(&panel, &LockPanel::signInRequested);
    QTest::keyClicks(child<QLineEdit>("mPasswordField"), "pw");
    QTest::keyClick(child<QLineEdit>("mPasswordField"), Qt::Key_Return);
    EXPECT_EQ(signIns.count(), 1);
    QTest::mouseClick(child<QPushButton>("mLackPanelOKButton"), Qt::LeftButton);
    EXPECT_EQ(signIns.count(), 2);

    panel.beginWait();
    QTest::mouseClick(child<QPushButton>("mLackPanelOKButton"), Qt::LeftButton);
    QTest::keyClick(child<QLineEdit>("mPasswordField"), Qt::Key_Return);
    EXPECT_EQ(signIns.count(), 2);
}

TEST_F(LockPanelTest, WaitDisablesEveryWayOfGivingThePasswordUntilTheCountdownEnds)
{
    panel.setTouchIDButtonShown(true);
    auto* signIn = child<QPushButton>("mLackPanelOKButton");
    const auto inputEnabled = [&] {
        return std::vector<bool>{signIn->isEnabled(), child<QLineEdit>("mPasswordField")->isEnabled(),
            child<QLineEdit>("mPasswordBgTextfield")->isEnabled(),
            child<QWidget>("mLackPanelTouchIDButton")->isEnabled(), !panel.patternView()->mDisable()};
    };

    panel.beginWait();
    EXPECT_TRUE(panel.isWaiting());
    EXPECT_EQ(inputEnabled(), std::vector<bool>(5, false));
    EXPECT_EQ(signIn->text(), "Sign in") << "the title changes at the first second counted";
    drawOnGrid(*panel.patternView(), {1, 2, 3});
    EXPECT_TRUE(verifier.calls.empty()) << "a drawn pattern waits too";

    QStringList titles;
    for (int left = 4; left >= 0; --left) {
        panel.showSecondsLeft(left);
        titles << signIn->text();
        EXPECT_EQ(inputEnabled(), std::vector<bool>(5, left == 0)) << left;
    }
    EXPECT_EQ(titles, (QStringList{"Wait 4", "Wait 3", "Wait 2", "Wait 1", "Sign in"}));
    EXPECT_FALSE(panel.isWaiting());
    drawOnGrid(*panel.patternView(), {1, 2, 3});
    EXPECT_EQ(verifier.calls.size(), 1u);
}

TEST_F(LockPanelTest, BlockedSignInStaysDisabledAfterAWaitEnds)
{
    panel.blockSignIn();
    panel.showSecondsLeft(0);
    EXPECT_FALSE(child<QPushButton>("mLackPanelOKButton")->isEnabled());
    EXPECT_FALSE(child<QWidget>("mLackPanelTouchIDButton")->isEnabled());
}

TEST_F(LockPanelTest, BiometricButtonMovesTheSignInButton)
{
    auto* signIn = child<QPushButton>("mLackPanelOKButton");
    auto* touchID = child<QToolButton>("mLackPanelTouchIDButton");
    EXPECT_FALSE(touchID->isVisible());
    EXPECT_EQ(signIn->geometry(), QRect(27, 30, 286, 40));

    panel.setTouchIDButtonShown(true);
    EXPECT_TRUE(touchID->isVisible());
    EXPECT_EQ(signIn->geometry(), QRect(73, 30, 240, 40));
    QSignalSpy prompts(&panel, &LockPanel::touchIDRequested);
    QTest::mouseClick(touchID, Qt::LeftButton);
    EXPECT_EQ(prompts.count(), 1);

    panel.setTouchIDButtonShown(false);
    EXPECT_FALSE(touchID->isVisible());
    EXPECT_EQ(signIn->geometry(), QRect(27, 30, 286, 40));
}

TEST_F(LockPanelTest, AttemptsLabelUserPopupAndHint)
{
    auto* label = child<QLabel>("mAttemptsLabel");
    EXPECT_FALSE(label->isVisible());
    panel.showAttemptsLabel(LockPanelRules::attemptsLeftText(7));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "3 attempts left");
    panel.hideAttemptsLabel();
    EXPECT_FALSE(label->isVisible());

    panel.initializePasswordPanel(QStringLiteral("Bob"));
    auto* popup = child<QComboBox>("mUserPopupButton");
    EXPECT_EQ(popup->count(), 1);
    EXPECT_EQ(panel.selectedUserTitle(), "Bob");
    panel.setUserPopupEnabled(false);
    EXPECT_FALSE(popup->isEnabled());

    QSignalSpy hints(&panel, &LockPanel::hintRequested);
    QTest::mouseClick(child<QPushButton>("mLockPanelHintButton"), Qt::LeftButton);
    EXPECT_EQ(hints.count(), 1);
}

// The pop-up lists every user it is given; only the person's own choice is reported, and no choice can be made
// during a wait after a failure, nor while the flow has the pop-up switched off.
TEST_F(LockPanelTest, ThePopUpListsTheUsersReportsOnlyAChoiceAndTakesNoneDuringAWait)
{
    QSignalSpy chosen(&panel, &LockPanel::userChanged);
    auto* popup = child<QComboBox>("mUserPopupButton");
    panel.initializePasswordPanel({QStringLiteral("Anna"), QStringLiteral("Bob")}, QStringLiteral("Bob"));
    EXPECT_EQ(popup->count(), 2);
    EXPECT_EQ(panel.selectedUserTitle(), "Bob");
    panel.initializePasswordPanel({QStringLiteral("Anna")}, QStringLiteral("Carl"));
    EXPECT_EQ(popup->count(), 2);
    EXPECT_EQ(panel.selectedUserTitle(), "Carl");
    // Selecting from code, as the cloud panels do for every user pop-up, chooses nobody.
    popup->setCurrentIndex(0);
    EXPECT_EQ(panel.selectedUserTitle(), "Anna");
    EXPECT_EQ(chosen.count(), 0);

    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(panel.selectedUserTitle(), "Carl");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "Carl");

    panel.showSecondsLeft(3);
    EXPECT_FALSE(popup->isEnabled());
    panel.showSecondsLeft(0);
    EXPECT_TRUE(popup->isEnabled());
    panel.setUserPopupEnabled(false);
    panel.showSecondsLeft(2);
    panel.showSecondsLeft(0);
    EXPECT_FALSE(popup->isEnabled());
}

TEST_F(LockPanelTest, QuitEndsTheSessionWithTheAbortResponseAndEscapeDoesNot)
{
    panel.hide();
    bool escapeLeftItRunning = false;
    QTimer::singleShot(0, &panel, [&] {
        QTest::keyClick(&panel, Qt::Key_Escape);
        escapeLeftItRunning = ModalSession::depth() == 1 && panel.isVisible();
        QTest::mouseClick(child<QPushButton>("mLockPanelQuitButton"), Qt::LeftButton);
    });
    EXPECT_EQ(ModalSession::run(panel), ModalSession::kModalResponseAbort);
    EXPECT_TRUE(escapeLeftItRunning);
}

TEST(LockPanelStandalone, StopFromTheFlowEndsTheSessionWithTheStopResponse)
{
    LockPanel panel;
    QTimer::singleShot(0, &panel, [] { ModalSession::stopModal(); });
    EXPECT_EQ(ModalSession::run(panel), ModalSession::kModalResponseStop);
}

} // namespace
