#include "lock/TKOptionsWindowController.h"

#include "SettingsPaneFixture.h"
#include "support/FakeSyncMethodCloud.h"

#include "facade/DistributedNotificationPoster.h"
#include "facade/ShellHooks.h"
#include "facade/UserPreferenceKeys.h"
#include "lock/OptionsWindowHost.h"
#include "lock/ShowColumnMatrix.h"
#include "lock/SyncMethodChoice.h"
#include "lock/SyncModeSetting.h"
#include "lock/TSNGeneralSettingsViewController.h"
#include "lock/TSNSyncSettingsViewController.h"
#include "model/ApplicationSettings.h"
#include "platform/LoginItems.h"
#include "platform/NotificationCenter.h"
#include "widgets/ModalSession.h"
#include "widgets/ReadingOrder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Correct-Horse-7");

struct RecordingEventLog : EventLogHook {
    RecordingEventLog() { m_previous = ShellHooks::setEventLogHook(this); }
    ~RecordingEventLog() override { ShellHooks::setEventLogHook(m_previous); }
    void addLogEvent(const QString& event, const QString&, const QString&, const QString&) override { events << event; }
    QStringList events;
    EventLogHook* m_previous = nullptr;
};

struct RecordingPoster : DistributedNotificationPoster {
    RecordingPoster() { m_previous = setDistributedNotificationPoster(this); }
    ~RecordingPoster() override { setDistributedNotificationPoster(m_previous); }
    void postDistributedNotification(const QString& name) override { posted << name; }
    QStringList posted;
    DistributedNotificationPoster* m_previous = nullptr;
};

struct FixedTypeHost : OptionsWindowHost {
    FixedTypeHost() { OptionsWindowHooks::host().install(this); }
    ~FixedTypeHost() override { OptionsWindowHooks::host().install(nullptr); }
    QString selectedListTypeName() override { return typeName; }
    QString typeName;
};

class OptionsWindowTest : public SettingsPaneFixture {
protected:
    void SetUp() override
    {
        SettingsPaneFixture::SetUp();
        cloud = std::make_unique<FakeSyncMethodCloud>();
        eventLog = std::make_unique<RecordingEventLog>();
        poster = std::make_unique<RecordingPoster>();
        NotificationCenter::defaultCenter().observe(SettingsKeys::kTessarinPreferenceChangedNotification, &observer,
            [this](const QVariant&) { ++preferenceChanges; });
    }

    void TearDown() override
    {
        window.reset();
        LoginItems::waitForPendingSwitches();
        settle();
        poster.reset();
        eventLog.reset();
        cloud.reset();
        SettingsPaneFixture::TearDown();
    }

    // The user gets a master password.
    void protectWithPassword()
    {
        ASSERT_EQ(facade().storePassword(kPassword), FacadeResult::Success);
        ASSERT_TRUE(facade().isPasswordEnableForUser(facade().getCurrentUser(), nullptr));
    }

    TKOptionsWindowController& make()
    {
        // The login item is written only for a program that exists.
        QFile program(programPath());
        if (program.open(QIODevice::WriteOnly))
            program.write("program");
        window = std::make_unique<TKOptionsWindowController>();
        window->setExecutablePathForTesting(programPath());
        return *window;
    }

    // Opens the window as the application does and runs `inside` once its modal run has begun.
    void openAndRun(QObject* sender, const std::function<void()>& inside)
    {
        QTimer::singleShot(0, window.get(), [this, inside] {
            EXPECT_EQ(ModalSession::depth(), 1);
            inside();
            // Whatever the step did, the run ends.
            if (ModalSession::depth() > 0 && window->isVisible())
                ModalSession::abortModal();
        });
        window->orderFrontOptionsPanel(sender);
    }

    // Every key OK stores, as stored now.
    QVariantMap applicationKeys()
    {
        QVariantMap keys;
        for (const QString& key :
            {SettingsKeys::kRunOnStartUp, SettingsKeys::kClearClipBoard, SettingsKeys::kClearClipBoardTime,
                SettingsKeys::kClearFiltersOnExit, SettingsKeys::kPlaySoundOnLockAndUnlock,
                SettingsKeys::kClearClipBoardAtExit, SettingsKeys::kClearClipBoardAfterTime})
            keys.insert(key, store().objectForKey(key));
        return keys;
    }

    std::int32_t storedMinutes()
    {
        std::int32_t minutes = -1;
        (void)facade().autoLockEnabledWithInactiveTime(&minutes, nullptr);
        return minutes;
    }

    static QString homePath() { return QDir::homePath(); }
    static QString programPath() { return QDir(homePath()).filePath(QStringLiteral("tessarin-dadi")); }

    std::unique_ptr<FakeSyncMethodCloud> cloud;
    std::unique_ptr<RecordingEventLog> eventLog;
    std::unique_ptr<RecordingPoster> poster;
    std::unique_ptr<TKOptionsWindowController> window;
    QObject observer;
    int preferenceChanges = 0;
};

// --- OK's checks of the two numbers ---

struct OkRangeRow {
    const char* name;
    bool password;
    bool autoLock;
    const char* minutes;
    const char* days;
    const char* alert; // none: accepted
    int storedMinutes; // when accepted
};

class OkRangeTest : public OptionsWindowTest, public ::testing::WithParamInterface<OkRangeRow> { };

TEST_P(OkRangeTest, OutOfRangeNumbersAreRefusedOnlyWhereTheyMatter)
{
    const OkRangeRow& row = GetParam();
    if (row.password)
        protectWithPassword();
    ASSERT_EQ(facade().setAutoLock(false, 7), FacadeResult::Success);
    ASSERT_EQ(facade().setAutoBackup(false, 30), FacadeResult::Success);
    make();
    window->initUserPreferences();
    window->mAutoLock()->setChecked(row.autoLock);
    window->mAutoLockField()->setText(QString::fromUtf8(row.minutes));
    window->mAutoBackupCheckmark()->setChecked(true);
    window->mBackupDaysField()->setText(QString::fromUtf8(row.days));
    window->mPlaySoundOnLock()->setChecked(true);
    const QVariantMap before = applicationKeys();
    poster->posted.clear();

    window->ok();

    if (row.alert) {
        ASSERT_EQ(alerts->alerts().size(), 1);
        EXPECT_EQ(alerts->alerts().first().title, "Tessarin Dadi");
        EXPECT_EQ(alerts->alerts().first().message, QString::fromUtf8(row.alert));
        EXPECT_EQ(alerts->alerts().first().defaultButton, "OK");
        EXPECT_EQ(applicationKeys(), before);
        EXPECT_EQ(storedMinutes(), 7);
        EXPECT_FALSE(facade().autoBackupEnabled());
        EXPECT_EQ(facade().backupRepeatationDays(), 30);
        EXPECT_EQ(preferenceChanges, 0);
        EXPECT_TRUE(poster->posted.isEmpty());
    } else {
        EXPECT_TRUE(alerts->alerts().isEmpty());
        EXPECT_EQ(storedMinutes(), row.storedMinutes);
        std::int32_t minutes = 0;
        EXPECT_EQ(facade().autoLockEnabledWithInactiveTime(&minutes, nullptr), row.autoLock);
        EXPECT_TRUE(facade().autoBackupEnabled());
        EXPECT_EQ(facade().backupRepeatationDays(), QString::fromUtf8(row.days).toInt());
        EXPECT_EQ(store().objectForKey(SettingsKeys::kPlaySoundOnLockAndUnlock), QVariant(1));
        EXPECT_EQ(preferenceChanges, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, OkRangeTest,
    ::testing::Values(
        OkRangeRow{"ZeroMinutesGuarded", true, true, "0", "7", "Please enter an integer between 1 and 60", 0},
        OkRangeRow{"SixtyOneMinutesGuarded", true, true, "61", "7", "Please enter an integer between 1 and 60", 0},
        OkRangeRow{"TextMinutesGuarded", true, true, "soon", "7", "Please enter an integer between 1 and 60", 0},
        OkRangeRow{"SixtyMinutesGuarded", true, true, "60", "7", nullptr, 60},
        OkRangeRow{"ZeroMinutesAutoLockOff", true, false, "0", "7", nullptr, 0},
        OkRangeRow{"SixtyOneMinutesAutoLockOff", true, false, "61", "7", nullptr, 61},
        OkRangeRow{"SixtyOneMinutesWithoutPassword", false, true, "61", "7", nullptr, 61},
        OkRangeRow{"ZeroDays", false, true, "5", "0", "Please enter an integer between 1 and 365", 0},
        OkRangeRow{"ThreeHundredSixtySixDays", false, true, "5", "366", "Please enter an integer between 1 and 365", 0},
        OkRangeRow{"TextDays", false, true, "5", "x", "Please enter an integer between 1 and 365", 0},
        OkRangeRow{
            "BadMinutesAreReportedBeforeBadDays", true, true, "0", "0", "Please enter an integer between 1 and 60", 0},
        OkRangeRow{"AYearOfDays", false, true, "5", "365", nullptr, 5}),
    [](const ::testing::TestParamInfo<OkRangeRow>& testCase) { return std::string(testCase.param.name); });

// --- OK, Cancel and the close box in a modal run ---

TEST_F(OptionsWindowTest, OkStoresEveryControlSwitchesTheLoginItemAndLogsTheEdit)
{
    make();
    openAndRun(window.get(), [this] {
        window->mClearClipBoardButton()->setChecked(true);
        window->mRunOnStartupButton()->setChecked(true);
        window->mClearAfterTimeStepper()->setValue(9);
        window->atExitCheckBox()->setChecked(false);
        window->afterTimeCheckBox()->setChecked(true);
        window->mClearFiltersOnExitButton()->setChecked(true);
        window->mPlaySoundOnLock()->setChecked(false);
        window->mAutoSubmit()->setChecked(true);
        window->setRowColor(QColor(200, 10, 20));
        window->okButton()->click();
    });
    EXPECT_EQ(applicationKeys(),
        (QVariantMap{{SettingsKeys::kRunOnStartUp, 1}, {SettingsKeys::kClearClipBoard, 1},
            {SettingsKeys::kClearClipBoardTime, 9}, {SettingsKeys::kClearFiltersOnExit, 1},
            {SettingsKeys::kPlaySoundOnLockAndUnlock, 0}, {SettingsKeys::kClearClipBoardAtExit, 0},
            {SettingsKeys::kClearClipBoardAfterTime, 1}}));
    EXPECT_TRUE(facade().autoSubmitWithReturnCode(nullptr));
    EXPECT_EQ(facade().color(nullptr), QColor(200, 10, 20));
    EXPECT_EQ(preferenceChanges, 1);
    EXPECT_EQ(eventLog->events, QStringList{"Edit Settings"});
    LoginItems::waitForPendingSwitches();
    settle();
    EXPECT_TRUE(LoginItems::isLoginItem());
    EXPECT_EQ(store().objectForKey(SettingsKeys::kRunOnStartUp), QVariant(1));
    EXPECT_TRUE(window->isHidden());
}

TEST_F(OptionsWindowTest, OkWithTheBoxOffRemovesTheLoginItem)
{
    make();
    ASSERT_TRUE(LoginItems::addLoginItem(programPath()).succeeded);
    window->mRunOnStartupButton()->setChecked(false);
    window->ok();
    LoginItems::waitForPendingSwitches();
    settle();
    EXPECT_FALSE(LoginItems::isLoginItem());
    EXPECT_EQ(store().objectForKey(SettingsKeys::kRunOnStartUp), QVariant(0));
}

TEST_F(OptionsWindowTest, TheCloseBoxLogsTheEditButStoresNothing)
{
    make();
    const QVariantMap before = applicationKeys();
    openAndRun(window.get(), [this] {
        window->mPlaySoundOnLock()->setChecked(!window->mPlaySoundOnLock()->isChecked());
        window->mAutoSubmit()->setChecked(!window->mAutoSubmit()->isChecked());
        window->close();
    });
    EXPECT_EQ(eventLog->events, QStringList{"Edit Settings"});
    EXPECT_EQ(applicationKeys(), before);
    EXPECT_FALSE(facade().autoSubmitWithReturnCode(nullptr));
    EXPECT_EQ(preferenceChanges, 0);
    EXPECT_TRUE(window->isHidden());
}

TEST_F(OptionsWindowTest, CancelStoresNothingLogsNothingAndResetsTheBackupBox)
{
    ASSERT_EQ(facade().setAutoBackup(false, 12), FacadeResult::Success);
    make();
    const QVariantMap before = applicationKeys();
    openAndRun(window.get(), [this] {
        window->mAutoBackupCheckmark()->click();
        EXPECT_TRUE(window->mBackupDaysField()->isVisibleTo(window->mUserDataView()));
        window->mPlaySoundOnLock()->setChecked(!window->mPlaySoundOnLock()->isChecked());
        window->cancelButton()->click();
    });
    EXPECT_TRUE(eventLog->events.isEmpty());
    EXPECT_EQ(applicationKeys(), before);
    EXPECT_FALSE(facade().autoBackupEnabled());
    EXPECT_FALSE(window->mAutoBackupCheckmark()->isChecked());
    EXPECT_FALSE(window->mBackupDaysField()->isVisibleTo(window->mUserDataView()));
    EXPECT_EQ(preferenceChanges, 0);
}

TEST_F(OptionsWindowTest, ItsButtonsAndCloseBoxEndOnlyItsOwnRun)
{
    make();
    QDialog other;
    QTimer::singleShot(0, &other, [this] {
        window->ok();
        window->cancel();
        window->show();
        window->close();
        ModalSession::stopModalWithCode(42);
    });
    EXPECT_EQ(ModalSession::run(other), 42);
    EXPECT_TRUE(eventLog->events.isEmpty());
}

// --- Locations stay as stored ---

struct LocationRow {
    const char* name;
    const char* database; // as stored; the backup location is inside it
    bool removableDisk;
};

class KeptLocationTest : public OptionsWindowTest, public ::testing::WithParamInterface<LocationRow> {
protected:
    void TearDown() override
    {
        // Back to the fixture's store before the disk's goes.
        window.reset();
        TKUserDefaults::setStandardUserDefaultsForTesting(&store());
        data->restart();
        disk.reset();
        OptionsWindowTest::TearDown();
    }

    std::unique_ptr<TKUserDefaults> disk;
};

TEST_P(KeptLocationTest, OkKeepsTheStoredLocationsAndStillAnnouncesTheUser)
{
    const QString database = QString::fromUtf8(GetParam().database);
    const QString backup = database + QStringLiteral("Backup");
    TKUserDefaults* target = &store();
    if (GetParam().removableDisk) {
        TKUserDefaults::StartupProbes probes;
        probes.applicationFolder = QDir(homePath()).filePath(QStringLiteral("stick/Tessarin Dadi"));
        QDir().mkpath(probes.applicationFolder);
        probes.isOnRemovableVolume = [](const QString&) { return true; };
        probes.isWritableFolder = [](const QString&) { return true; };
        disk = std::make_unique<TKUserDefaults>(probes);
        ASSERT_TRUE(disk->isAppLuachedFromRemovableDisk());
        target = disk.get();
    }
    // The entry as an earlier start stored it.
    QVariantMap preferences = store().valueForKey(kUser_Preference).toMap();
    QVariantList users = preferences.value(kUsers).toList();
    QVariantMap entry = users.first().toMap();
    entry.insert(kDataBaseLocation, database);
    entry.insert(kBackupLocation, backup);
    users[0] = entry;
    preferences.insert(kUsers, users);
    target->setValue(preferences, kUser_Preference);
    TKUserDefaults::setStandardUserDefaultsForTesting(target);
    data->restart();
    ASSERT_FALSE(facade().dataBaseLocation(nullptr).startsWith(database));

    make();
    window->ok();
    const QVariantMap stored = target->valueForKey(kUser_Preference).toMap().value(kUsers).toList().first().toMap();
    EXPECT_EQ(stored.value(kDataBaseLocation).toString(), database);
    EXPECT_EQ(stored.value(kBackupLocation).toString(), backup);
    EXPECT_EQ(poster->posted, QStringList{kDefaultUserChangedNotification});
}

INSTANTIATE_TEST_SUITE_P(Locations, KeptLocationTest,
    ::testing::Values(
        LocationRow{"Home", "~/Library/Tessarin Dadi/", false}, LocationRow{"RemovableDisk", "%@/", true}),
    [](const ::testing::TestParamInfo<LocationRow>& testCase) { return std::string(testCase.param.name); });

// --- Columns ---

TEST_F(OptionsWindowTest, UnchangedColumnsAskNothing)
{
    make();
    window->initUserPreferences();
    window->ok();
    EXPECT_TRUE(alerts->alerts().isEmpty());
}

struct ColumnAnswerRow {
    const char* name;
    int answer;
    bool everyType;
};

class ColumnQuestionTest : public OptionsWindowTest, public ::testing::WithParamInterface<ColumnAnswerRow> { };

TEST_P(ColumnQuestionTest, AChangedCellAsksWhereTheColumnsGo)
{
    FixedTypeHost host;
    host.typeName = QStringLiteral("Web Logins");
    ASSERT_EQ(facade().setShowColumnsInListView(0x0403, QString()), FacadeResult::Success);
    make();
    window->initUserPreferences();
    ASSERT_EQ(window->mShowColumnMatrix()->columnSet(), 0x0403);
    window->mShowColumnMatrix()->cellAt(2, 2)->click(); // Notes
    alerts->answerNext(GetParam().answer);
    window->ok();

    ASSERT_EQ(alerts->alerts().size(), 1);
    const FakeAlertPresenter::Alert question = alerts->alerts().first();
    EXPECT_EQ(question.title, "Tessarin Dadi");
    EXPECT_EQ(question.message, "Do you want the current column settings to be applied to all Types?");
    EXPECT_EQ(question.defaultButton, "No");
    EXPECT_EQ(question.otherButton, "Yes");
    const std::uint16_t chosen = 0x0403 | 4096;
    EXPECT_EQ(facade().showColumnsInListViewReturnCode(nullptr, QStringLiteral("Web Logins")), chosen);
    EXPECT_EQ(facade().showColumnsInListViewReturnCode(nullptr, OptionsWindowHooks::allTypesName()),
        GetParam().everyType ? chosen : 0x0403);
    for (const QVariant& type : facade().typesForEditing(false)) {
        const QString name = type.toMap().value(QStringLiteral("Name")).toString();
        if (name == host.typeName)
            continue;
        EXPECT_EQ(facade().showColumnsInListViewReturnCode(nullptr, name), GetParam().everyType ? chosen : 0x0403)
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ColumnQuestionTest,
    ::testing::Values(ColumnAnswerRow{"NoKeepsThemToTheType", kAlertDefaultReturn, false},
        ColumnAnswerRow{"YesGivesThemToEveryType", kAlertOtherReturn, true}),
    [](const ::testing::TestParamInfo<ColumnAnswerRow>& testCase) { return std::string(testCase.param.name); });

TEST(ShowColumnMatrixTest, EachCellStandsForOneBitAndTheSetGoesBothWays)
{
    ShowColumnMatrix matrix;
    std::uint16_t every = 0;
    for (int row = 0; row < ShowColumnMatrix::kRows; ++row) {
        for (int column = 0; column < ShowColumnMatrix::kColumns; ++column) {
            const std::uint16_t bit = ShowColumnMatrix::bitAt(row, column);
            EXPECT_EQ(bit == 0, matrix.cellAt(row, column) == nullptr);
            EXPECT_EQ(every & bit, 0) << row << "," << column;
            every |= bit;
            if (bit == 0)
                continue;
            matrix.setColumnSet(bit);
            EXPECT_EQ(matrix.columnSet(), bit);
            EXPECT_TRUE(matrix.cellAt(row, column)->isChecked());
        }
    }
    EXPECT_EQ(every, 0x3FFF);
    EXPECT_EQ(ShowColumnMatrix::bitAt(4, 2), 0);
    EXPECT_EQ(ShowColumnMatrix::bitAt(0, 0), 1024);
    EXPECT_EQ(ShowColumnMatrix::bitAt(2, 0), 1);
    EXPECT_EQ(ShowColumnMatrix::bitAt(3, 2), 8192);
    matrix.setColumnSet(9223);
    EXPECT_EQ(matrix.columnSet(), 9223);
}

// --- Panes ---

TEST_F(OptionsWindowTest, TheTableHeaderOpensTheShowColumnsPane)
{
    make();
    openAndRun(nullptr, [this] {
        EXPECT_EQ(window->mActiveContentView()->currentWidget(), window->mShowColumnsView());
        const QAction* checked = nullptr;
        for (const QAction* action : window->toolbarItems())
            if (action->isChecked())
                checked = action;
        ASSERT_NE(checked, nullptr);
        EXPECT_EQ(checked->text(), "Show Columns");
        window->cancel();
    });
}

TEST_F(OptionsWindowTest, SwitchingPanesSizesTheWindowToThePaneAndKeepsItsTop)
{
    make();
    window->show();
    settle();
    window->move(40, 120);
    settle();
    const int top = window->geometry().top();
    for (QAction* item : window->toolbarItems()) {
        item->trigger();
        QWidget* pane = window->mToolBarViews().value(item->data().toInt());
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(window->mActiveContentView()->currentWidget(), pane) << item->text().toStdString();
        EXPECT_EQ(window->height(), pane->height() + 129) << item->text().toStdString();
        EXPECT_EQ(window->width(), pane->width());
        EXPECT_EQ(window->geometry().top(), top) << item->text().toStdString();
        EXPECT_EQ(window->mActiveContentView()->geometry(), QRect(0, 78, pane->width(), pane->height()));
    }
    // The account pane's height follows the method.
    setSyncMethod(SyncMethod::kWiFiOnly);
    window->toolbarItems().last()->trigger();
    window->accountPane().layoutForStoredMethod();
    settle();
    EXPECT_EQ(window->height(), 584 + 129);
    setSyncMethod(SyncMethod::kNone);
    window->accountPane().layoutForStoredMethod();
    settle();
    EXPECT_EQ(window->height(), 354 + 129);
    EXPECT_EQ(window->geometry().top(), top);
}

QStringList optionsWidgetNames(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                 : widget->objectName());
    return names;
}

// Whichever pane the toolbar shows while the window runs, Tab walks that pane and the buttons in reading order,
// and the keyboard is in the pane, not in one hidden with the pane left.
TEST_F(OptionsWindowTest, TabFollowsReadingOrderAfterEveryPaneChange)
{
    make();
    openAndRun(nullptr, [this] {
        QList<QAction*> items = window->toolbarItems();
        // The account pane again after its method changed what it shows.
        items << items.last();
        for (qsizetype index = 0; index < items.size(); ++index) {
            if (index == items.size() - 1) {
                setSyncMethod(SyncMethod::kWiFiOnly);
                window->accountPane().layoutForStoredMethod();
            } else {
                items.at(index)->trigger();
            }
            QApplication::processEvents();
            const std::string pane = items.at(index)->text().toStdString();
            // Of a set of radio buttons with one checked, Tab stops at the checked one (arrows choose among them).
            QList<QWidget*> expected = ReadingOrder::tabStops(*window);
            expected.removeIf([](QWidget* widget) {
                const auto* radio = qobject_cast<QRadioButton*>(widget);
                if (radio == nullptr || radio->isChecked())
                    return false;
                if (radio->group() != nullptr) {
                    return radio->group()->exclusive() && radio->group()->checkedButton() != nullptr;
                }
                if (!radio->autoExclusive())
                    return false;
                const QList<QRadioButton*> set =
                    radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
                return std::any_of(set.begin(), set.end(),
                    [](const QRadioButton* other) { return other->autoExclusive() && other->isChecked(); });
            });
            ASSERT_FALSE(expected.isEmpty()) << pane;
            QWidget* start = QApplication::focusWidget();
            ASSERT_NE(start, nullptr) << pane;
            EXPECT_TRUE(start->isVisible()) << pane << ": the keyboard is in a hidden widget";
            EXPECT_TRUE(window->mActiveContentView()->currentWidget()->isAncestorOf(start)
                || window->findChild<QWidget*>(QStringLiteral("buttonBar"))->isAncestorOf(start))
                << pane << ": the keyboard is neither in the pane shown nor on its buttons";
            // Once round from where the keyboard is, as a person pressing Tab meets them.
            QList<QWidget*> walked;
            for (qsizetype step = 0; step < expected.size(); ++step) {
                walked << QApplication::focusWidget();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            EXPECT_EQ(QApplication::focusWidget(), start) << pane << ": Tab does not come round";
            const qsizetype first = walked.indexOf(expected.first());
            ASSERT_GE(first, 0) << pane;
            std::rotate(walked.begin(), walked.begin() + first, walked.end());
            EXPECT_EQ(optionsWidgetNames(walked).join(QStringLiteral(" -> ")).toStdString(),
                optionsWidgetNames(expected).join(QStringLiteral(" -> ")).toStdString())
                << pane << ": Tab does not follow reading order";
        }
        window->cancel();
    });
}

struct ToolbarRow {
    const char* name;
    bool removable;
    QStringList identifiers;
};

class ToolbarTest : public OptionsWindowTest, public ::testing::WithParamInterface<ToolbarRow> { };

TEST_P(ToolbarTest, TagsAreIndexesOfTheItemsAndTheirPanes)
{
    // A store that finds the program on a removable disk, or on a fixed one.
    TKUserDefaults::StartupProbes probes;
    probes.applicationFolder = QDir(homePath()).filePath(QStringLiteral("stick/Tessarin Dadi"));
    QDir().mkpath(probes.applicationFolder);
    probes.isOnRemovableVolume = [removable = GetParam().removable](const QString&) { return removable; };
    probes.isWritableFolder = [](const QString&) { return true; };
    TKUserDefaults disk(probes);
    ASSERT_EQ(disk.isAppLuachedFromRemovableDisk(), GetParam().removable);
    TKUserDefaults::setStandardUserDefaultsForTesting(&disk);
    make();
    TKUserDefaults::setStandardUserDefaultsForTesting(&store());

    const QStringList expected = GetParam().identifiers;
    EXPECT_EQ(window->mIdentifiers(), expected);
    const QList<QAction*> items = window->toolbarItems();
    ASSERT_EQ(items.size(), expected.size());
    const QList<QWidget*> panes = {window->mSecurityView(), window->mUserDataView(), window->mFormatView(),
        window->mShowColumnsView(), window->mSyncWithCloudView()};
    const QStringList all = TKOptionsWindowController::toolbarIdentifiers(false);
    for (int index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items[index]->objectName(), expected[index]);
        // Read by a person: the backup pane is "Backup", never its stored name "DBackup".
        EXPECT_EQ(items[index]->text(),
            expected[index] == QStringLiteral("DBackup") ? QStringLiteral("Backup") : expected[index]);
        EXPECT_EQ(items[index]->data().toInt(), index);
        EXPECT_EQ(window->mToolBarViews().value(index), panes[all.indexOf(expected[index])]);
        EXPECT_EQ(window->mActiveContentView()->widget(index), window->mToolBarViews().value(index));
    }
    EXPECT_EQ(window->mActiveContentView()->indexOf(window->mUserDataView()) >= 0, !GetParam().removable);
}

INSTANTIATE_TEST_SUITE_P(Disks, ToolbarTest,
    ::testing::Values(ToolbarRow{"FixedDisk", false, {"Security", "DBackup", "Format", "Show Columns", "Account"}},
        ToolbarRow{"RemovableDisk", true, {"Security", "Format", "Show Columns", "Account"}}),
    [](const ::testing::TestParamInfo<ToolbarRow>& testCase) { return std::string(testCase.param.name); });

// --- The account pane ---

struct AccountChangeRow {
    const char* name;
    int from;
    int to;
    const char* fromTitle;
    const char* toTitle;
    int paneHeight;
    bool wifiSectionShown;
};

class AccountChangeTest : public OptionsWindowTest, public ::testing::WithParamInterface<AccountChangeRow> { };

TEST_P(AccountChangeTest, TheOptionsWindowConfirmsAChangeWithItsOwnTextsAndHeights)
{
    const AccountChangeRow& row = GetParam();
    protectWithPassword();
    setSyncMethod(row.from);
    make();
    window->show();
    window->toolbarItems().last()->trigger();
    settle();
    SyncMethodChoice& account = window->accountPane();
    QAbstractButton* target = row.to == SyncMethod::kNone ? account.mDoNotSyncMe() : account.mSyncOnlyWifi();
    bool asked = false;
    QTimer::singleShot(0, window.get(), [&] {
        QDialog* dialog = account.modalWindow();
        ASSERT_NE(dialog, nullptr);
        asked = true;
        EXPECT_EQ(qobject_cast<QLabel*>(SyncMethodChoice::viewWithTag(*dialog, 1))->text(), row.fromTitle);
        EXPECT_EQ(qobject_cast<QLabel*>(SyncMethodChoice::viewWithTag(*dialog, 2))->text(), row.toTitle);
        auto* password = qobject_cast<QLineEdit*>(SyncMethodChoice::viewWithTag(*dialog, 5));
        password->setText(QStringLiteral("not the password"));
        account.okModalWindow();
        ASSERT_EQ(alerts->alerts().size(), 1);
        EXPECT_EQ(alerts->alerts().first().message, "Please enter a valid password");
        EXPECT_TRUE(dialog->isVisible());
        password->setText(kPassword);
        account.okModalWindow();
    });
    target->click();
    settle();

    EXPECT_TRUE(asked);
    EXPECT_EQ(store().getSyncObjectForKey(SettingsKeys::kSyncMethod).toInt(), row.to);
    EXPECT_TRUE(target->isChecked());
    EXPECT_EQ(account.mSyncView()->isVisibleTo(window->mSyncWithCloudView()), row.wifiSectionShown);
    // The account pane is shown, so the window took its new height.
    EXPECT_EQ(window->mSyncWithCloudView()->height(), row.paneHeight);
    EXPECT_EQ(window->height(), row.paneHeight + 129);
}

INSTANTIATE_TEST_SUITE_P(Changes, AccountChangeTest,
    ::testing::Values(
        AccountChangeRow{"WifiToNone", SyncMethod::kWiFiOnly, SyncMethod::kNone,
            "Keep Tessarin local and sync through Wi-Fi network", "I don't need Tessarin Sync", 354, false},
        AccountChangeRow{"NoneToWifi", SyncMethod::kNone, SyncMethod::kWiFiOnly, "I don't need Tessarin Sync",
            "Keep Tessarin local and sync through Wi-Fi network", 584, true}),
    [](const ::testing::TestParamInfo<AccountChangeRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(OptionsWindowTest, OpeningShowsTheMethodStoredSinceTheWindowWasMade)
{
    setSyncMethod(SyncMethod::kNone);
    make();
    settle();
    setSyncMethod(SyncMethod::kWiFiOnly);
    openAndRun(window.get(), [this] {
        EXPECT_TRUE(window->accountPane().mSyncOnlyWifi()->isChecked());
        EXPECT_FALSE(window->accountPane().mDoNotSyncMe()->isChecked());
        EXPECT_TRUE(window->accountPane().mSyncView()->isVisibleTo(window->mSyncWithCloudView()));
        window->cancel();
    });
}

TEST_F(OptionsWindowTest, TheRecordTableHeaderOpensTheSharedWindow)
{
    TSNTableHeaderView::optionsPanel().install(&TKOptionsWindowController::tableHeaderOpener());
    OptionsPanelOpener* opener = TSNTableHeaderView::optionsPanel().get();
    TKOptionsWindowController& shared = TKOptionsWindowController::sharedOptionsWindowController();
    EXPECT_EQ(&shared, &TKOptionsWindowController::sharedOptionsWindowController());
    QTimer::singleShot(0, &shared, [&shared] {
        EXPECT_TRUE(shared.isVisible());
        EXPECT_EQ(shared.mActiveContentView()->currentWidget(), shared.mShowColumnsView());
        shared.cancel();
    });
    opener->orderFrontOptionsPanel(nullptr);
    TSNTableHeaderView::optionsPanel().install(nullptr);
    EXPECT_TRUE(shared.isHidden());
}

// --- Controls ---

// Every count of minutes shown reads as a person writes it: "1 minute", "42 minutes".
struct MinuteCountPlace {
    const char* name;
    // Sets the count as a person does there and answers the text as read, number and words together.
    std::function<QString(TKOptionsWindowController& options, int minutes)> shown;
};

class MinuteCountTextTest : public OptionsWindowTest, public ::testing::WithParamInterface<MinuteCountPlace> { };

TEST_P(MinuteCountTextTest, OneMinuteIsSingularAndOtherCountsPlural)
{
    make();
    EXPECT_EQ(GetParam().shown(*window, 1), QStringLiteral("1 minute"));
    EXPECT_EQ(GetParam().shown(*window, 2), QStringLiteral("2 minutes"));
    EXPECT_EQ(GetParam().shown(*window, 42), QStringLiteral("42 minutes"));
    EXPECT_EQ(GetParam().shown(*window, 1), QStringLiteral("1 minute")); // and back
}

// The words after a number typed into the field, the number first.
QString optionsTestMinuteCountTyped(QLineEdit& field, const QLabel& label, int minutes)
{
    field.clear();
    QTest::keyClicks(&field, QString::number(minutes));
    const QString words = label.text();
    const QString suffix = QStringLiteral(" of inactivity");
    EXPECT_TRUE(words.endsWith(suffix)) << words.toStdString();
    return field.text() + QLatin1Char(' ') + words.chopped(suffix.size());
}

INSTANTIATE_TEST_SUITE_P(Places, MinuteCountTextTest,
    ::testing::Values(MinuteCountPlace{"OptionsClearClipboardAfter",
                          [](TKOptionsWindowController& options, int minutes) {
                              options.mClearAfterTimeStepper()->setValue(minutes);
                              const QString title = options.afterTimeCheckBox()->text();
                              EXPECT_TRUE(title.startsWith(QStringLiteral("After "))) << title.toStdString();
                              return title.mid(6);
                          }},
        MinuteCountPlace{"OptionsAutoLock",
            [](TKOptionsWindowController& options, int minutes) {
                return optionsTestMinuteCountTyped(*options.mAutoLockField(), *options.mAutolockLabel(), minutes);
            }},
        MinuteCountPlace{"SettingsAutoLock",
            [](TKOptionsWindowController&, int minutes) {
                TSNGeneralSettingsViewController pane;
                return optionsTestMinuteCountTyped(*pane.autolockValueLabel(), *pane.autolockLabel(), minutes);
            }}),
    [](const ::testing::TestParamInfo<MinuteCountPlace>& testCase) { return std::string(testCase.param.name); });

// --- The settings the Options window and the Settings screen both show ---

// Each setting, stored as 0 or 1 or not at all, shows the same in the Options window, the General pane and the Sync
// pane (a setting never stored shows its first-run value), and OK in the Options window stores what it showed.
struct SharedSettingCase {
    std::string name;
    const QString* key;
    const char* optionsControl;
    const char* generalControl; // none: the General pane does not show it
    const char* syncControl; // none: the Sync pane does not show it
    std::optional<int> stored; // none: never stored
};

class SharedSettingTest : public OptionsWindowTest, public ::testing::WithParamInterface<SharedSettingCase> { };

TEST_P(SharedSettingTest, EveryWindowShowsTheStoredValueAndOkKeepsIt)
{
    const SharedSettingCase& c = GetParam();
    store().removeObjectForKey(*c.key);
    if (c.stored)
        store().setValue(*c.stored, *c.key);
    const int expected = c.stored.value_or(ApplicationSettings::firstRunValue(*c.key));
    // A box shows on or off; the stepper shows the minutes.
    const auto shown = [](QWidget* root, const char* name) {
        QWidget* control = root->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        if (auto* box = qobject_cast<QCheckBox*>(control))
            return box->isChecked() ? 1 : 0;
        if (auto* stepper = qobject_cast<QSpinBox*>(control))
            return stepper->value();
        return -1;
    };

    if (c.generalControl != nullptr) {
        TSNGeneralSettingsViewController general;
        EXPECT_EQ(shown(&general, c.generalControl), expected) << "General pane";
    }
    if (c.syncControl != nullptr) {
        TSNSyncSettingsViewController sync;
        sync.show();
        settle();
        EXPECT_EQ(shown(&sync, c.syncControl), expected) << "Sync pane";
    }
    make();
    openAndRun(window.get(), [&] {
        EXPECT_EQ(shown(window.get(), c.optionsControl), expected) << "Options window";
        window->okButton()->click();
    });
    LoginItems::waitForPendingSwitches();
    settle();
    EXPECT_EQ(store().objectForKey(*c.key), QVariant(expected));
}

std::vector<SharedSettingCase> sharedSettingCases()
{
    struct Row {
        const char* name;
        const QString* key;
        const char* options;
        const char* general;
        const char* sync;
        std::vector<int> values;
    };
    const Row rows[] = {
        {"run_on_start_up", &SettingsKeys::kRunOnStartUp, "mRunOnStartupButton", "startupCheckButton", nullptr, {0, 1}},
        {"play_sound", &SettingsKeys::kPlaySoundOnLockAndUnlock, "mPlaySoundOnLock", "lockUnlockCheckButton",
            "mPlaySoundOnLock", {0, 1}},
        {"clear_clipboard", &SettingsKeys::kClearClipBoard, "mClearClipBoardButton", nullptr, nullptr, {0, 1}},
        {"clear_clipboard_time", &SettingsKeys::kClearClipBoardTime, "mClearAfterTimeStepper", nullptr, nullptr,
            {7, 60}},
        {"clear_clipboard_at_exit", &SettingsKeys::kClearClipBoardAtExit, "atExitCheckBox", "clearClipboardCheckButton",
            "atExitCheckBox", {0, 1}},
        {"clear_clipboard_after_time", &SettingsKeys::kClearClipBoardAfterTime, "afterTimeCheckBox", nullptr,
            "afterTimeCheckBox", {0, 1}},
        {"clear_filters_on_exit", &SettingsKeys::kClearFiltersOnExit, "mClearFiltersOnExitButton",
            "clearFilterCheckButton", "mClearFiltersOnExitButton", {0, 1}},
    };
    std::vector<SharedSettingCase> cases;
    for (const Row& row : rows) {
        cases.push_back({std::string(row.name) + "_never_stored", row.key, row.options, row.general, row.sync, {}});
        for (const int value : row.values)
            cases.push_back({std::string(row.name) + "_stored_" + std::to_string(value), row.key, row.options,
                row.general, row.sync, value});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Settings, SharedSettingTest, ::testing::ValuesIn(sharedSettingCases()),
    [](const ::testing::TestParamInfo<SharedSettingCase>& testCase) { return testCase.param.name; });

TEST_F(OptionsWindowTest, EverySharedSettingIsInTheTable)
{
    QStringList inTable;
    for (const SharedSettingCase& c : sharedSettingCases())
        inTable << *c.key;
    inTable.removeDuplicates();
    EXPECT_EQ(inTable, ApplicationSettings::keys());
}

TEST_F(OptionsWindowTest, AutoLockControlsShowOnlyForAPassword)
{
    make();
    openAndRun(window.get(), [this] {
        EXPECT_FALSE(window->mAutoLock()->isVisibleTo(window->mSecurityView()));
        EXPECT_FALSE(window->mAutoLockField()->isVisibleTo(window->mSecurityView()));
        window->cancel();
    });
    window.reset();
    protectWithPassword();
    make();
    openAndRun(window.get(), [this] {
        EXPECT_TRUE(window->mAutoLock()->isVisibleTo(window->mSecurityView()));
        EXPECT_TRUE(window->mAutoLockField()->isVisibleTo(window->mSecurityView()));
        EXPECT_TRUE(window->mAutolockLabel()->isVisibleTo(window->mSecurityView()));
        window->cancel();
    });
}

TEST_F(OptionsWindowTest, TheChosenFontIsDescribedShownAndStored)
{
    make();
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(13.6);
    window->changeFont(chosen);
    EXPECT_EQ(window->mFontNameField()->text(), "DejaVu Sans - 13 pt size");
    EXPECT_EQ(window->mFontNameField()->font().family(), chosen.family());
    window->ok();
    ASSERT_TRUE(facade().font(nullptr).has_value());
    EXPECT_EQ(facade().font(nullptr)->family(), chosen.family());
}

TEST_F(OptionsWindowTest, TheBackupControlsFollowTheStoreAndTheBox)
{
    ASSERT_EQ(facade().setAutoBackup(true, 0), FacadeResult::Success);
    make();
    EXPECT_TRUE(window->mAutoBackupCheckmark()->isChecked());
    EXPECT_EQ(window->mBackupDaysField()->text(), "1");
    EXPECT_EQ(window->mBackupNoteLabel()->text(), TSNSyncSettingsViewController::backupNote(facade().getCurrentUser()));
    window->mAutoBackupCheckmark()->click();
    for (QWidget* control : {static_cast<QWidget*>(window->mBackupLabelOne()),
             static_cast<QWidget*>(window->mBackupDaysField()), static_cast<QWidget*>(window->mBackupLabelTwo())})
        EXPECT_FALSE(control->isVisibleTo(window->mUserDataView()));
}

// --- Sync mode ---

struct OptionsSyncModeRow {
    const char* name;
    QVariant stored; // invalid: absent
    int tag;
    QVariant storedAfter;
};

class OptionsSyncModeTest : public OptionsWindowTest, public ::testing::WithParamInterface<OptionsSyncModeRow> { };

TEST_P(OptionsSyncModeTest, BothMatricesShowTheStoredMode)
{
    store().setValue(GetParam().stored, SettingsKeys::kSelectedSyncMode);
    make();
    EXPECT_EQ(window->mSyncModeMatrix()->selectedTag(), GetParam().tag);
    EXPECT_EQ(window->mSyncDefaultMatrix()->selectedTag(), GetParam().tag);
    EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode), GetParam().storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, OptionsSyncModeTest,
    ::testing::Values(OptionsSyncModeRow{"AbsentBecomesTwoWay", QVariant(), 2, QVariant(2)},
        OptionsSyncModeRow{"ZeroIsDesktopOverrides", QVariant(0), 3, QVariant(0)},
        OptionsSyncModeRow{"OneIsDeviceOverrides", QVariant(1), 1, QVariant(1)}),
    [](const ::testing::TestParamInfo<OptionsSyncModeRow>& testCase) { return std::string(testCase.param.name); });

TEST_F(OptionsWindowTest, ChoosingACellStoresItsModeAndSelectsItInBothMatrices)
{
    make();
    window->mSyncDefaultMatrix()->cellWithTag(SyncModeSetting::kDesktopOverridesDeviceTag)->click();
    EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode), QVariant(0));
    EXPECT_EQ(window->mSyncModeMatrix()->selectedTag(), 3);
    window->mSyncModeMatrix()->cellWithTag(SyncModeSetting::kDeviceOverridesDesktopTag)->click();
    EXPECT_EQ(store().objectForKey(SettingsKeys::kSelectedSyncMode), QVariant(1));
    EXPECT_EQ(window->mSyncDefaultMatrix()->selectedTag(), 1);
}

TEST_F(OptionsWindowTest, TheEndOfADeviceSynchronisationSelectsTheStoredModeAgain)
{
    store().setValue(1, SettingsKeys::kSelectedSyncMode);
    make();
    ASSERT_EQ(window->mSyncModeMatrix()->selectedTag(), 1);
    // The synchronisation turned the one-way mode back to two-way.
    store().setValue(2, SettingsKeys::kSelectedSyncMode);
    NotificationCenter::defaultCenter().post(SettingsKeys::kSynchCompletedNotification);
    settle();
    EXPECT_EQ(window->mSyncModeMatrix()->selectedTag(), 2);
    EXPECT_EQ(window->mSyncDefaultMatrix()->selectedTag(), 2);
}

TEST_F(OptionsWindowTest, SyncModeAnswersZeroWhileNothingIsStoredAndStoresNothing)
{
    EXPECT_EQ(TKOptionsWindowController::syncMode(), 0);
    EXPECT_FALSE(store().objectForKey(SettingsKeys::kSelectedSyncMode).isValid());
    store().setValue(1, SettingsKeys::kSelectedSyncMode);
    EXPECT_EQ(TKOptionsWindowController::syncMode(), 1);
}

// --- The mailed backup while no mail relay is installed ---

// Each box that turns the mailed backup on says plainly that it is not available yet and stays off.
struct UnavailableBackupBox {
    const char* name;
    bool optionsWindow; // else the settings screen's Sync pane
};

class MailedBackupUnavailableTest : public OptionsWindowTest,
                                    public ::testing::WithParamInterface<UnavailableBackupBox> { };

TEST_P(MailedBackupUnavailableTest, TickingTheBoxSaysSoAndLeavesItOff)
{
    hooks->mailsBackups = false;
    ASSERT_EQ(facade().setAutoBackup(false, 7), FacadeResult::Success);
    std::unique_ptr<TSNSyncSettingsViewController> pane;
    QCheckBox* box = nullptr;
    QWidget* days = nullptr;
    if (GetParam().optionsWindow) {
        box = make().mAutoBackupCheckmark();
        days = window->mBackupDaysField();
    } else {
        pane = std::make_unique<TSNSyncSettingsViewController>();
        box = pane->mAutoBackupCheckmark();
        days = pane->mBackupDaysField();
    }
    box->click();
    settle();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(days->isVisibleTo(days->window()));
    ASSERT_EQ(alerts->alerts().size(), 1);
    // The relay is there; only the service is missing, and that is what the person hears.
    EXPECT_EQ(alerts->alerts().first().message,
        QStringLiteral("No cloud service is configured, so backups cannot be mailed."));
    EXPECT_FALSE(facade().autoBackupEnabled());

    // With a relay the same press turns it on and says nothing.
    hooks->mailsBackups = true;
    box->click();
    settle();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(alerts->alerts().size(), 1);

    // Without any relay the feature itself is missing.
    box->click();
    settle();
    SettingsScreenHooks::setMailedBackup(nullptr);
    box->click();
    settle();
    EXPECT_FALSE(box->isChecked());
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().last().message, QStringLiteral("Mailed backups are not available yet."));
}

INSTANTIATE_TEST_SUITE_P(Boxes, MailedBackupUnavailableTest,
    ::testing::Values(UnavailableBackupBox{"options_window", true}, UnavailableBackupBox{"sync_pane", false}),
    [](const ::testing::TestParamInfo<UnavailableBackupBox>& testCase) { return std::string(testCase.param.name); });

} // namespace
