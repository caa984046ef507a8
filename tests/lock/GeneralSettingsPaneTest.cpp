#include "lock/TSNGeneralSettingsViewController.h"

#include "SettingsPaneFixture.h"

#include "facade/UserPreferenceKeys.h"
#include "lock/SharedFontPanel.h"
#include "platform/AtomicFile.h"
#include "platform/LoginItems.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemDefaults.h"
#include "widgets/STToast.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const QString kClearDataText = QStringLiteral(
    "This setting will delete your Tessarin Dadi data stored on this device if your account gets locked due to 10 or "
    "more successive failed login attempts. Please confirm to proceed.");

class GeneralPaneTest : public SettingsPaneFixture {
protected:
    void SetUp() override
    {
        SettingsPaneFixture::SetUp();
        TSNGeneralSettingsViewController::loadDefaultPreferences();
    }

    void TearDown() override
    {
        pane.reset();
        LoginItems::waitForPendingSwitches();
        settle();
        AtomicFile::setFaultInjectorForTesting({});
        SettingsPaneFixture::TearDown();
    }

    TSNGeneralSettingsViewController& open()
    {
        pane = std::make_unique<TSNGeneralSettingsViewController>();
        pane->resize(900, 640);
        pane->viewWillAppear();
        pane->show();
        settle();
        return *pane;
    }

    static void type(QLineEdit& field, const QString& text)
    {
        field.setText(text);
        Q_EMIT field.editingFinished();
    }

    int storedInt(const QString& key) { return store().objectForKey(key).toInt(); }
    std::int32_t storedMinutes()
    {
        std::int32_t minutes = -1;
        (void)facade().autoLockEnabledWithInactiveTime(&minutes, nullptr);
        return minutes;
    }

    std::unique_ptr<TSNGeneralSettingsViewController> pane;
};

// --- first-run defaults ---

TEST_F(SettingsPaneFixture, FirstRunDefaultsFillAFreshStoreOnce)
{
    ASSERT_FALSE(store().objectForKey(SettingsKeys::kRunOnStartUp).isValid());
    TSNGeneralSettingsViewController::loadDefaultPreferences();
    EXPECT_EQ(store().objectForKey(SettingsKeys::kRunOnStartUp), QVariant(0));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kPlaySoundOnLockAndUnlock), QVariant(1));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoardAtExit), QVariant(1));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearFiltersOnExit), QVariant(1));
    // The clipboard clearing the Options window shows is stored too, so both windows start from the same values.
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoard), QVariant(1));
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearClipBoardTime), QVariant(1));
    std::int32_t minutes = 0;
    EXPECT_TRUE(facade().autoLockEnabledWithInactiveTime(&minutes, nullptr));
    EXPECT_EQ(minutes, 10);
    EXPECT_TRUE(facade().autoFillWithReturnCode(nullptr));
    EXPECT_TRUE(facade().autoSubmitWithReturnCode(nullptr));
    EXPECT_EQ(facade().passwordGeneratorLength(nullptr), 8);
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 15);

    // A second run, with the person's own choices made meanwhile, changes nothing.
    store().setValue(0, SettingsKeys::kPlaySoundOnLockAndUnlock);
    ASSERT_EQ(facade().setAutoLock(false, 25), FacadeResult::Success);
    ASSERT_EQ(facade().setPasswordGeneratorFlags(0x30), FacadeResult::Success);
    TSNGeneralSettingsViewController::loadDefaultPreferences();
    EXPECT_EQ(store().objectForKey(SettingsKeys::kPlaySoundOnLockAndUnlock), QVariant(0));
    EXPECT_FALSE(facade().autoLockEnabledWithInactiveTime(&minutes, nullptr));
    EXPECT_EQ(minutes, 25);
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 0x30);
}

TEST_F(SettingsPaneFixture, FirstRunDefaultsDoNothingWhileRunOnStartUpIsPresent)
{
    store().setValue(1, SettingsKeys::kRunOnStartUp);
    TSNGeneralSettingsViewController::loadDefaultPreferences();
    EXPECT_EQ(store().objectForKey(SettingsKeys::kRunOnStartUp), QVariant(1));
    EXPECT_FALSE(store().objectForKey(SettingsKeys::kClearFiltersOnExit).isValid());
    EXPECT_FALSE(facade().autoSubmitWithReturnCode(nullptr));
}

TEST_F(SettingsPaneFixture, ATypeWithoutItsOwnColumnsReadsTheGeneralColumns)
{
    ASSERT_EQ(facade().setShowColumnsInListView(0x1C07, QString()), FacadeResult::Success);
    ASSERT_EQ(facade().setShowColumnsInListView(0x0003, QStringLiteral("Insurance")), FacadeResult::Success);
    EXPECT_EQ(facade().showColumnsInListViewReturnCode(nullptr, QStringLiteral("Web Logins")), 0x1C07);
    EXPECT_EQ(facade().showColumnsInListViewReturnCode(nullptr, QStringLiteral("Insurance")), 0x0003);
}

// --- the login item ---

TEST_F(GeneralPaneTest, TheStartUpBoxAddsAndRemovesTheLoginItem)
{
    open();
    pane->startupCheckButton()->click();
    EXPECT_EQ(storedInt(SettingsKeys::kRunOnStartUp), 1);
    LoginItems::waitForPendingSwitches();
    settle();
    EXPECT_TRUE(LoginItems::isLoginItem());
    EXPECT_EQ(storedInt(SettingsKeys::kRunOnStartUp), 1);
    EXPECT_TRUE(pane->startupCheckButton()->isChecked());

    pane->startupCheckButton()->click();
    LoginItems::waitForPendingSwitches();
    settle();
    EXPECT_FALSE(LoginItems::isLoginItem());
    EXPECT_EQ(storedInt(SettingsKeys::kRunOnStartUp), 0);
}

TEST_F(GeneralPaneTest, ALoginItemThatCannotBeWrittenSaysSoAndStoresWhatIsOnDisk)
{
    AtomicFile::setFaultInjectorForTesting([](const QString& path) { return path == LoginItems::entryPath(); });
    open();
    pane->startupCheckButton()->click();
    LoginItems::waitForPendingSwitches();
    settle();
    EXPECT_FALSE(LoginItems::isLoginItem());
    EXPECT_EQ(store().objectForKey(SettingsKeys::kRunOnStartUp), QVariant(0));
    EXPECT_FALSE(pane->startupCheckButton()->isChecked());
    ASSERT_NE(STToast::sharedObject().textField(), nullptr);
    EXPECT_EQ(STToast::sharedObject().textField()->text(),
        QStringLiteral("Tessarin Dadi could not be set to start at login"));
}

// --- boxes that write one key each ---

struct BoxRow {
    const char* name;
    std::function<QCheckBox*(TSNGeneralSettingsViewController&)> box;
    QString key;
};

class BoxKeyTest : public GeneralPaneTest, public ::testing::WithParamInterface<BoxRow> { };

TEST_P(BoxKeyTest, EachClickStoresTheBoxState)
{
    biometrics->setAvailable(true);
    open();
    QCheckBox* box = GetParam().box(*pane);
    ASSERT_TRUE(box->isVisible());
    const bool before = box->isChecked();
    box->click();
    EXPECT_EQ(store().objectForKey(GetParam().key), QVariant(before ? 0 : 1));
    box->click();
    EXPECT_EQ(store().objectForKey(GetParam().key), QVariant(before ? 1 : 0));
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxKeyTest,
    ::testing::Values(BoxRow{"Sound", &TSNGeneralSettingsViewController::lockUnlockCheckButton,
                          SettingsKeys::kPlaySoundOnLockAndUnlock},
        BoxRow{"ClipboardAtExit", &TSNGeneralSettingsViewController::clearClipboardCheckButton,
            SettingsKeys::kClearClipBoardAtExit},
        BoxRow{"FiltersAtExit", &TSNGeneralSettingsViewController::clearFilterCheckButton,
            SettingsKeys::kClearFiltersOnExit},
        BoxRow{"TouchID", &TSNGeneralSettingsViewController::checkBoxEnableTouchID, SettingsKeys::kTouchIDEnabled}),
    [](const ::testing::TestParamInfo<BoxRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(GeneralPaneTest, LoadingShowsTheStoredValues)
{
    store().setValue(0, SettingsKeys::kClearClipBoardAtExit);
    store().setValue(1, SettingsKeys::kClearDataOnAccountLock);
    store().setValue(1, SettingsKeys::kTouchIDEnabled);
    ASSERT_EQ(facade().setAutoLock(true, 42), FacadeResult::Success);
    ASSERT_EQ(facade().setPasswordGeneratorFlags(0x0A), FacadeResult::Success);
    ASSERT_EQ(facade().setPasswordGeneratorLength(17), FacadeResult::Success);
    open();
    EXPECT_FALSE(pane->clearClipboardCheckButton()->isChecked());
    EXPECT_TRUE(pane->clearFilterCheckButton()->isChecked());
    EXPECT_TRUE(pane->clearDataOnAccountLockButton()->isChecked());
    EXPECT_TRUE(pane->checkBoxEnableTouchID()->isChecked());
    EXPECT_TRUE(pane->lockUnlockCheckButton()->isChecked());
    EXPECT_FALSE(pane->startupCheckButton()->isChecked());
    EXPECT_EQ(pane->autolockValueLabel()->text(), QStringLiteral("42"));
    EXPECT_TRUE(pane->autolockValueLabel()->isEnabled());
    EXPECT_FALSE(pane->inlcudeLowercaseCheckButton()->isChecked());
    EXPECT_TRUE(pane->inlcudeUppercaseCheckButton()->isChecked());
    EXPECT_FALSE(pane->includeNumbersCheckButton()->isChecked());
    EXPECT_TRUE(pane->includeSpecialCharsCheckButton()->isChecked());
    EXPECT_EQ(pane->charLengthValueLabel()->text(), QStringLiteral("17"));
    EXPECT_EQ(pane->charLengthValueStepper()->value(), 17);
}

// --- auto-lock ---

struct NumberRow {
    const char* name;
    QString typed;
    int stored;
};

class LockMinutesTest : public GeneralPaneTest, public ::testing::WithParamInterface<NumberRow> { };

TEST_P(LockMinutesTest, TypedMinutesAreClampedStoredAndShown)
{
    open();
    type(*pane->autolockValueLabel(), GetParam().typed);
    EXPECT_EQ(storedMinutes(), GetParam().stored);
    EXPECT_EQ(pane->autolockValueLabel()->text(), QString::number(GetParam().stored));
    EXPECT_TRUE(facade().autoLockEnabledWithInactiveTime(nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Minutes, LockMinutesTest,
    ::testing::Values(NumberRow{"Zero", "0", 1}, NumberRow{"Negative", "-5", 1}, NumberRow{"Over", "1500", 999},
        NumberRow{"NotANumber", "abc", 1}, NumberRow{"InRange", "45", 45}),
    [](const ::testing::TestParamInfo<NumberRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(GeneralPaneTest, TheAutoLockBoxSwitchesTheMinutesField)
{
    open();
    ASSERT_TRUE(pane->autolockCheckButton()->isChecked());
    pane->autolockCheckButton()->click();
    EXPECT_FALSE(pane->autolockValueLabel()->isEnabled());
    std::int32_t minutes = 0;
    EXPECT_FALSE(facade().autoLockEnabledWithInactiveTime(&minutes, nullptr));
    EXPECT_EQ(minutes, 10);
    pane->autolockCheckButton()->click();
    EXPECT_TRUE(pane->autolockValueLabel()->isEnabled());
    EXPECT_TRUE(facade().autoLockEnabledWithInactiveTime(&minutes, nullptr));
}

TEST_F(GeneralPaneTest, SwitchingAutoLockOnWithoutAStoredTimeStoresOneMinuteAtLeast)
{
    ASSERT_EQ(facade().setAutoLock(false, 0), FacadeResult::Success);
    open();
    ASSERT_EQ(pane->autolockValueLabel()->text(), QStringLiteral("0"));
    pane->autolockCheckButton()->click();
    std::int32_t minutes = 0;
    EXPECT_TRUE(facade().autoLockEnabledWithInactiveTime(&minutes, nullptr));
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(pane->autolockValueLabel()->text(), QStringLiteral("1"));
}

// --- password generator ---

class LengthTest : public GeneralPaneTest, public ::testing::WithParamInterface<NumberRow> { };

TEST_P(LengthTest, TypedLengthsAreClampedStoredAndShown)
{
    open();
    type(*pane->charLengthValueLabel(), GetParam().typed);
    EXPECT_EQ(facade().passwordGeneratorLength(nullptr), GetParam().stored);
    EXPECT_EQ(pane->charLengthValueLabel()->text(), QString::number(GetParam().stored));
    EXPECT_EQ(pane->charLengthValueStepper()->value(), GetParam().stored);
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 15);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LengthTest,
    ::testing::Values(NumberRow{"Short", "3", 5}, NumberRow{"Long", "250", 100}, NumberRow{"NotANumber", "x", 5},
        NumberRow{"InRange", "31", 31}),
    [](const ::testing::TestParamInfo<NumberRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(GeneralPaneTest, TheStepperSetsTheFieldAndTheLength)
{
    open();
    pane->charLengthValueStepper()->stepUp();
    EXPECT_EQ(pane->charLengthValueLabel()->text(), QStringLiteral("9"));
    EXPECT_EQ(facade().passwordGeneratorLength(nullptr), 9);
}

TEST_F(GeneralPaneTest, TheLastGeneratorOptionCannotBeTurnedOff)
{
    ASSERT_EQ(facade().setPasswordGeneratorFlags(0x04), FacadeResult::Success);
    open();
    pane->includeNumbersCheckButton()->click();
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().first().title, QStringLiteral("Tessarin Dadi"));
    EXPECT_EQ(alerts->alerts().first().message, QStringLiteral("Please check at least one Password Generator option!"));
    EXPECT_TRUE(pane->includeNumbersCheckButton()->isChecked());
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 0x04);
}

TEST_F(GeneralPaneTest, AGeneratorBoxChangesOnlyItsBit)
{
    ASSERT_EQ(facade().setPasswordGeneratorFlags(0x30), FacadeResult::Success);
    open();
    pane->inlcudeLowercaseCheckButton()->click();
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 0x31);
    pane->includeSpecialCharsCheckButton()->click();
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 0x39);
    pane->inlcudeLowercaseCheckButton()->click();
    EXPECT_EQ(facade().passwordGeneratorFlags(nullptr), 0x38);
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

// --- browser filling ---

TEST_F(GeneralPaneTest, AutoFillAndAutoSubmitReachTheFacade)
{
    open();
    pane->autoFillCheckButton()->click();
    EXPECT_FALSE(facade().autoFillWithReturnCode(nullptr));
    EXPECT_TRUE(facade().autoSubmitWithReturnCode(nullptr));
    pane->autoSubmitCheckButton()->click();
    EXPECT_FALSE(facade().autoSubmitWithReturnCode(nullptr));
    pane->autoFillCheckButton()->click();
    EXPECT_TRUE(facade().autoFillWithReturnCode(nullptr));
}

// --- clear data on account lock ---

TEST_F(GeneralPaneTest, ClearDataTurnsOffWithoutAQuestion)
{
    store().setValue(1, SettingsKeys::kClearDataOnAccountLock);
    open();
    pane->clearDataOnAccountLockButton()->click();
    EXPECT_FALSE(pane->clearDataOnAccountLockButton()->isChecked());
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearDataOnAccountLock), QVariant(0));
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

TEST_F(GeneralPaneTest, ClearDataTurnsOnOnlyAfterOK)
{
    open();
    alerts->answerNext(kAlertAlternateReturn);
    pane->clearDataOnAccountLockButton()->click();
    EXPECT_FALSE(pane->clearDataOnAccountLockButton()->isChecked());
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearDataOnAccountLock), QVariant(0));

    alerts->answerNext(kAlertDefaultReturn);
    pane->clearDataOnAccountLockButton()->click();
    EXPECT_TRUE(pane->clearDataOnAccountLockButton()->isChecked());
    EXPECT_EQ(store().objectForKey(SettingsKeys::kClearDataOnAccountLock), QVariant(1));

    ASSERT_EQ(alerts->alerts().size(), 2);
    for (const FakeAlertPresenter::Alert& alert : alerts->alerts()) {
        EXPECT_EQ(alert.title, QStringLiteral("Clear local data"));
        EXPECT_EQ(alert.message, kClearDataText);
        EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
        EXPECT_EQ(alert.alternateButton, QStringLiteral("Cancel"));
    }
}

// --- synchronisation icons ---

struct SyncIconRow {
    const char* name;
    QVariant method;
    bool shown;
    QString label;
    QString button;
};

class SyncIconRowTest : public GeneralPaneTest, public ::testing::WithParamInterface<SyncIconRow> { };

TEST_P(SyncIconRowTest, TheRowFollowsTheSyncMethod)
{
    setSyncMethod(GetParam().method);
    open();
    EXPECT_EQ(pane->syncIconView()->isVisible(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(pane->lblSyncIconToCloud()->text(), GetParam().label);
        EXPECT_EQ(pane->btnSyncIcon()->text(), GetParam().button);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, SyncIconRowTest,
    ::testing::Values(SyncIconRow{"Cloud", 1, true, "Sync With Cloud", "Custom Icons"},
        SyncIconRow{"WiFi", 2, true, "Restore", "Default Types and Categories"},
        SyncIconRow{"NoSync", 3, false, {}, {}}, SyncIconRow{"NotChosen", 0, false, {}, {}},
        SyncIconRow{"Absent", QVariant(), false, {}, {}}),
    [](const ::testing::TestParamInfo<SyncIconRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(GeneralPaneTest, CustomIconsAsksTheCloudClient)
{
    setSyncMethod(1);
    open();
    pane->btnSyncIcon()->click();
    EXPECT_EQ(hooks->iconUploads, 1);
}

TEST_F(GeneralPaneTest, RestoreGivesADefaultTypeItsNameBack)
{
    const QString uid = GuiFixture::kWebLoginsUID;
    const QString name = facade().typeNameWithUID(uid);
    std::optional<QVariantMap> type = facade().getFullTypeForUID(uid);
    ASSERT_TRUE(type);
    type->insert(QStringLiteral("Name"), QStringLiteral("Renamed logins"));
    ASSERT_EQ(facade().replaceType(*type, uid), FacadeResult::Success);
    ASSERT_EQ(facade().typeNameWithUID(uid), QStringLiteral("Renamed logins"));

    setSyncMethod(2);
    open();
    pane->btnSyncIcon()->click();
    EXPECT_EQ(facade().typeNameWithUID(uid), name);
    EXPECT_EQ(hooks->iconUploads, 0);
}

// --- application font ---

TEST_F(GeneralPaneTest, ResetStoresTheSystemFontOf14AndAnnouncesIt)
{
    SystemDefaults::setValue(TKUserDefaults::kFontKey, QStringLiteral("DejaVu Serif"));
    SystemDefaults::setValue(TKUserDefaults::kFontSizeKey, 20.0);
    open();
    int announced = 0;
    QObject observer;
    NotificationCenter::defaultCenter().observe(
        SettingsKeys::kFontChangedNotification, &observer, [&announced](const QVariant&) { ++announced; });
    pane->btnReset()->click();
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    EXPECT_EQ(SystemDefaults::stringForKey(TKUserDefaults::kFontKey), family);
    EXPECT_EQ(SystemDefaults::value(TKUserDefaults::kFontSizeKey).toDouble(), 14.0);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(pane->selectedFontTextField()->text(), family + QStringLiteral(" , 14"));
}

TEST_F(GeneralPaneTest, TheFontFieldCutsTheSize)
{
    SystemDefaults::setValue(TKUserDefaults::kFontKey, QStringLiteral("DejaVu Serif"));
    SystemDefaults::setValue(TKUserDefaults::kFontSizeKey, 18.6);
    open();
    EXPECT_TRUE(pane->selectedFontTextField()->text().endsWith(QStringLiteral(", 18")))
        << pane->selectedFontTextField()->text().toStdString();
}

TEST_F(GeneralPaneTest, TheFontFieldShowsTheWholeFamilyAndSizeFromTheStart)
{
    SystemDefaults::setValue(TKUserDefaults::kFontKey, QStringLiteral("DejaVu Sans Mono"));
    SystemDefaults::setValue(TKUserDefaults::kFontSizeKey, 14.0);
    open();
    pane->resize(420, 640);
    settle();
    QLineEdit& field = *pane->selectedFontTextField();
    const QString family = TKUserDefaults::standardUserDefaults().fontForApp().family();
    EXPECT_EQ(field.text(), family + QStringLiteral(" , 14"));
    EXPECT_EQ(field.cursorPosition(), 0);
    const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
    EXPECT_GE(field.width(), field.fontMetrics().horizontalAdvance(field.text()) + 2 * frame + 4) << field.width();
}

TEST_F(GeneralPaneTest, ThePrivateSystemFontNameBecomesTheSystemFont)
{
    open();
    QFont picked(QStringLiteral(".SFNS-Regular"));
    picked.setPixelSize(20);
    pane->changeDefaultFont(picked);
    EXPECT_EQ(SystemDefaults::stringForKey(TKUserDefaults::kFontKey),
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(SystemDefaults::value(TKUserDefaults::kFontSizeKey).toDouble(), 20.0);
}

TEST_F(GeneralPaneTest, AFontPickedInThePanelIsStored)
{
    open();
    pane->showFontPanel();
    ASSERT_TRUE(SharedFontPanel::isVisible());
    QFont picked(QStringLiteral("DejaVu Sans Mono"));
    picked.setPixelSize(17);
    SharedFontPanel::panel().setCurrentFont(picked);
    EXPECT_EQ(SystemDefaults::stringForKey(TKUserDefaults::kFontKey), SharedFontPanel::panel().currentFont().family());
    EXPECT_TRUE(pane->selectedFontTextField()->text().startsWith(SharedFontPanel::panel().currentFont().family()));
    pane->hideFontPanel();
    EXPECT_FALSE(SharedFontPanel::isVisible());
}

// --- Touch ID ---

TEST_F(GeneralPaneTest, TheTouchIDSectionShowsOnlyWhereItExistsAndMovesTheLeftColumn)
{
    open();
    EXPECT_FALSE(pane->touchIDSettingView()->isVisible());
    const int applicationTop = pane->applicationSettingView()->y();
    const int fontTop = pane->fontView()->y();
    const QRect security = pane->securitySettingView()->geometry();

    biometrics->setAvailable(true);
    pane->viewWillAppear();
    settle();
    EXPECT_TRUE(pane->touchIDSettingView()->isVisible());
    EXPECT_LT(pane->applicationSettingView()->y(), applicationTop);
    EXPECT_GT(pane->fontView()->y(), fontTop);
    EXPECT_EQ(pane->securitySettingView()->geometry(), security);
    EXPECT_FALSE(pane->touchIDSettingView()->geometry().intersects(pane->applicationSettingView()->geometry()));
    EXPECT_FALSE(pane->touchIDSettingView()->geometry().intersects(pane->fontView()->geometry()));

    biometrics->setAvailable(false);
    pane->viewWillAppear();
    settle();
    EXPECT_FALSE(pane->touchIDSettingView()->isVisible());
    EXPECT_EQ(pane->applicationSettingView()->y(), applicationTop);
    EXPECT_EQ(pane->fontView()->y(), fontTop);
}

} // namespace
