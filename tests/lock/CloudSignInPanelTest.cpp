#include "LockPanelsFixture.h"

#include "lock/LockPanelRules.h"
#include "lock/TSNPatternView.h"
#include "lock/TSNPatternViewController.h"
#include "support/PatternDrawing.h"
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

#include <gtest/gtest.h>

#include <vector>

namespace {

// The sign-in panel shown and active.
class CloudSignInPanelTest : public LockPanelsFixture {
protected:
    void SetUp() override
    {
        LockPanelsFixture::SetUp();
        showActive(panel);
    }

    template <typename T> T* child(const char* name) { return namedChild<T>(panel, name); }

    CloudSignInPanel& panel = signInPanel;
};

TEST_F(CloudSignInPanelTest, OutletsAreNamedChildren)
{
    EXPECT_EQ(panel.objectName(), "mInitialSetPwdLockPanel");
    EXPECT_EQ(child<QComboBox>("mInitialSetPwdPopUpButton"), panel.userPopup());
    EXPECT_EQ(child<QLabel>("_initialSetPwdEmailLabel"), panel.emailLabel());
    EXPECT_EQ(child<QTabWidget>("mInitialSetPwdLockPanelTabView"), panel.tabView());
    EXPECT_EQ(child<QLineEdit>("mInitialSetPwdLockPanelPasswordField"), panel.passwordField()->secureField());
    EXPECT_NE(child<QWidget>("_initialSetPwdTypeSegment"), nullptr);
    EXPECT_EQ(child<QPushButton>("_initialSetPwdTextSegmentButton"), panel.textSegmentButton());
    EXPECT_EQ(child<QPushButton>("_initialSetPwdPatternSegmentButton"), panel.patternSegmentButton());
    EXPECT_EQ(child<QPushButton>("mInitialSetPwdLockPanelOkButton"), panel.signInButton());
    EXPECT_EQ(child<QLabel>("mNumberOfAttemptsInCloudLoginWindow"), panel.attemptsLabel());
    EXPECT_EQ(child<QCheckBox>("mSampleRecordsButton"), panel.sampleRecordsButton());
    EXPECT_NE(child<QPushButton>("initialSetPwdLockPanelQuitButton"), nullptr);
    EXPECT_EQ(panel.signInButton()->text(), "Sign in");
}

// The account's address is said once, by the pop-up that chooses it, not again under it.
TEST_F(CloudSignInPanelTest, TheAccountsAddressIsShownOnceByItsPopUp)
{
    const QString address = QStringLiteral("anna.berg@example.org");
    panel.userPopup()->addItem(address);
    panel.userPopup()->setCurrentText(address);
    panel.emailLabel()->setText(QStringLiteral("Email: ") + address);
    QCoreApplication::processEvents();
    ASSERT_FALSE(panel.grab().isNull());
    QStringList shownWith;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(address))
            shownWith << label->objectName();
    }
    for (const QComboBox* popup : panel.findChildren<QComboBox*>()) {
        if (popup->isVisible() && popup->currentText() == address)
            shownWith << popup->objectName();
    }
    EXPECT_EQ(shownWith, QStringList{QStringLiteral("mInitialSetPwdPopUpButton")});
}

TEST_F(CloudSignInPanelTest, GridIsTabOneAndHandsPatternsToTheVerifier)
{
    ASSERT_EQ(panel.tabView()->count(), 2);
    EXPECT_EQ(grids.signIn->parent(), &owner);
    panel.showEntryKind(true);
    EXPECT_TRUE(panel.isPatternShown());
    EXPECT_TRUE(panel.patternSegmentButton()->isChecked());
    EXPECT_FALSE(panel.textSegmentButton()->isChecked());
    drawOnGrid(*grids.signIn->view(), {1, 5, 9});
    ASSERT_EQ(verifier.calls.size(), 1u);
    EXPECT_EQ(verifier.calls[0].first, "159");
    EXPECT_EQ(verifier.calls[0].second, grids.signIn);

    panel.showEntryKind(false);
    EXPECT_EQ(panel.tabView()->currentIndex(), CloudSignInPanel::kTextTab);
    EXPECT_TRUE(panel.textSegmentButton()->isChecked());
}

TEST_F(CloudSignInPanelTest, SegmentButtonsReportThemselvesAndSignInComesFromButtonAndReturn)
{
    std::vector<QPushButton*> kinds;
    QObject::connect(
        &panel, &CloudSignInPanel::entryKindRequested, [&kinds](QPushButton* sender) { kinds.push_back(sender); });
    QSignalSpy signIns(&panel, &CloudSignInPanel::signInRequested);
    QTest::mouseClick(panel.patternSegmentButton(), Qt::LeftButton);
    QTest::mouseClick(panel.textSegmentButton(), Qt::LeftButton);
    EXPECT_EQ(kinds, (std::vector<QPushButton*>{panel.patternSegmentButton(), panel.textSegmentButton()}));

    QTest::mouseClick(panel.signInButton(), Qt::LeftButton);
    QTest::keyClick(panel.passwordField()->secureField(), Qt::Key_Return);
    EXPECT_EQ(signIns.count(), 2);
    panel.beginWait();
    QTest::keyClick(panel.passwordField()->secureField(), Qt::Key_Return);
    EXPECT_EQ(signIns.count(), 2);
}

TEST_F(CloudSignInPanelTest, WaitCountsDownOnTheButtonThenGivesInputBack)
{
    panel.beginWait();
    EXPECT_TRUE(panel.isWaiting());
    EXPECT_FALSE(panel.signInButton()->isEnabled());
    EXPECT_FALSE(panel.passwordField()->isEnabled());
    EXPECT_EQ(panel.signInButton()->text(), "Sign in"); // the title changes on the first tick only
    panel.showSecondsLeft(4);
    EXPECT_EQ(panel.signInButton()->text(), "Wait 4");
    panel.showSecondsLeft(0);
    EXPECT_FALSE(panel.isWaiting());
    EXPECT_EQ(panel.signInButton()->text(), "Sign in");
    EXPECT_TRUE(panel.signInButton()->isEnabled());
    EXPECT_TRUE(panel.passwordField()->isEnabled());
}

TEST_F(CloudSignInPanelTest, BlockDisablesEveryEntryControlUntilTheNextOpening)
{
    panel.showAttemptsLabel(LockPanelRules::attemptsLeftText(9));
    panel.blockSignIn();
    panel.showSecondsLeft(0); // a wait ending later gives nothing back
    for (QWidget* control : {static_cast<QWidget*>(panel.signInButton()), static_cast<QWidget*>(panel.passwordField()),
             static_cast<QWidget*>(panel.textSegmentButton()), static_cast<QWidget*>(panel.patternSegmentButton()),
             panel.tabView()->widget(CloudSignInPanel::kPatternTab), child<QWidget>("_initialSetPwdTypeSegment")})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

    panel.resetControls();
    EXPECT_TRUE(panel.signInButton()->isEnabled());
    EXPECT_TRUE(panel.patternSegmentButton()->isEnabled());
    EXPECT_TRUE(panel.tabView()->widget(CloudSignInPanel::kPatternTab)->isEnabled());
    EXPECT_TRUE(panel.attemptsLabel()->isHidden());
}

TEST_F(CloudSignInPanelTest, QuitComesFromTheButtonEscapeAndClosing)
{
    QSignalSpy quits(&panel, &CloudSignInPanel::quitRequested);
    QTest::mouseClick(child<QPushButton>("initialSetPwdLockPanelQuitButton"), Qt::LeftButton);
    QTest::keyClick(&panel, Qt::Key_Escape);
    panel.close();
    EXPECT_EQ(quits.count(), 3);
    EXPECT_TRUE(panel.isVisible());
}

} // namespace
