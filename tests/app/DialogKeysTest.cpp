// Every dialog, sheet and alert of the application answers the keyboard as a Linux desktop does and opens over the
// window it belongs to: Return presses the default button, Escape cancels, Tab walks the fields in reading order,
// and the window opens centred on its owner.
#include "ControllerFixture.h"

#include "app/AboutBox.h"
#include "app/DedupeSheet.h"
#include "app/ImportExportPanels.h"
#include "app/MainWindow.h"
#include "app/MenuItemTags.h"
#include "app/ShareRecordsPasswordWindow.h"
#include "app/StartupPromptPanels.h"
#include "app/TKResetDatabaseWindowController.h"
#include "app/TSNRemindersTableController.h"
#include "editors/CustomFieldsPanel.h"
#include "editors/IconPanel.h"
#include "editors/TKCategoryEditWindowController.h"
#include "editors/TSNMoveRecordsWindowController.h"
#include "lock/PasswordPanel.h"
#include "lock/StartupPasswordPanel.h"
#include "lock/SyncLockPanel.h"
#include "lock/TKOptionsWindowController.h"
#include "lock/TKPasswordWindowController.h"
#include "lock/TSNPatternSetPasswordWindowController.h"
#include "platform/CloudSettings.h"
#include "widgets/MenuValidator.h"
#include "widgets/ModalSession.h"
#include "widgets/QtAlertPresenter.h"
#include "widgets/ReadingOrder.h"
#include "widgets/RevealablePasswordField.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

namespace {

// What Escape does in a dialog.
enum class EscapeKey {
    EndsTheRun, // the run ends with the cancel (abort) response
    EmitsCancel, // the dialog hands its cancel to its owner (the signal named in the case), which ends the run
    DoesNothing, // the dialog's only way out is Quit: a stray Escape must not end the application
};

class DialogKeysTest;

struct DialogCase {
    const char* name;
    // Opens the dialog over the test's owner window as the application opens it; returns when the run ends.
    std::function<void(DialogKeysTest&)> open;
    EscapeKey escape = EscapeKey::EndsTheRun;
    const char* cancelSignal = nullptr; // with EmitsCancel, as SIGNAL() spells it
    // What a person does before the default button can be pressed (a row chosen).
    std::function<void(QWidget& dialog)> prepare = {};
    // False where Return belongs to a list that edits its row with it; the default button is there all the same.
    bool returnPressesDefault = true;
};

QString describe(const QWidget* widget)
{
    if (widget == nullptr)
        return QStringLiteral("(none)");
    const QString name =
        widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return name + QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    return name;
}

QStringList describeAll(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << describe(widget);
    return names;
}

class DialogKeysTest : public ControllerFixture, public ::testing::WithParamInterface<DialogCase> {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        // Off the screen's centre, so that a window centred on the screen is told apart from one centred on it.
        owner.setWindowTitle(QStringLiteral("Owner"));
        owner.setGeometry(100, 70, 520, 400);
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }

    // Runs the case's dialog once, acting on it with `act` as soon as it is shown; answers the run's response as
    // far as the test saw it.
    void openAndAct(const std::function<void(QWidget& dialog)>& act)
    {
        const int depth = ModalSession::depth();
        bool acted = false;
        std::function<void()> poll;
        poll = [&] {
            QWidget* dialog = ModalSession::innermostWindow();
            if (ModalSession::depth() <= depth || dialog == nullptr || !dialog->isVisible()) {
                soon(poll);
                return;
            }
            acted = true;
            // The offscreen platform keeps a hidden window as its focus window, so a window shown again is told
            // nothing: what a window system does on showing it is done here.
            if (QGuiApplication::focusWindow() == dialog->windowHandle() && QApplication::activeWindow() != dialog)
                QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
                << "the dialog does not take the keyboard; " << describe(QApplication::activeWindow()).toStdString()
                << " has it";
            act(*dialog);
            // A press that the dialog hands to its owner leaves it open: the test is that owner.
            if (ModalSession::depth() > depth && !ModalSession::innermostHasEnded())
                ModalSession::abortModal();
        };
        soon(poll);
        GetParam().open(*this);
        EXPECT_TRUE(acted) << "the dialog never ran modally";
    }

    void expectCentredOnOwner(const QWidget& dialog)
    {
        const QRect frame = dialog.frameGeometry();
        const QRect area = owner.frameGeometry();
        const QRect screen = owner.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frame.topLeft())) << "the dialog's title bar is off the screen";
        // Centred along each axis, unless the screen's edge stops it.
        if (frame.left() > screen.left() && frame.right() < screen.right()) {
            EXPECT_NEAR(frame.center().x(), area.center().x(), 1) << "not centred across its owner";
        }
        if (frame.top() > screen.top() && frame.bottom() < screen.bottom()) {
            EXPECT_NEAR(frame.center().y(), area.center().y(), 1) << "not centred along its owner";
        }
    }

    // The widgets Tab visits from the first focus on, once round.
    static QList<QWidget*> tabCycle(QWidget& dialog)
    {
        QList<QWidget*> cycle;
        QWidget* current = QApplication::focusWidget();
        for (int step = 0; step < 80 && current != nullptr && current->window() == &dialog; ++step) {
            if (cycle.contains(current))
                break;
            cycle << current;
            QTest::keyClick(current, Qt::Key_Tab);
            if (QApplication::focusWidget() == current) {
                if (ReadingOrder::tabStops(dialog).size() > 1)
                    ADD_FAILURE() << "Tab stays in " << describe(current).toStdString();
                break;
            }
            current = QApplication::focusWidget();
        }
        return cycle;
    }

    // Once round, Tab visits what the window shows in reading order (its first line again after its last).
    static void expectReadingOrder(QWidget& dialog, QList<QWidget*> cycle)
    {
        const QList<QWidget*> expected = ReadingOrder::tabStops(dialog);
        const qsizetype first = expected.isEmpty() ? -1 : cycle.indexOf(expected.first());
        if (first > 0)
            std::rotate(cycle.begin(), cycle.begin() + first, cycle.end());
        EXPECT_EQ(describeAll(cycle).join(QStringLiteral(" -> ")).toStdString(),
            describeAll(expected).join(QStringLiteral(" -> ")).toStdString())
            << "Tab does not follow reading order";
    }

    static QPushButton* defaultButton(QWidget& dialog)
    {
        QPushButton* found = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible()) {
                EXPECT_EQ(found, nullptr) << "two default buttons: " << describe(found).toStdString() << ", "
                                          << describe(button).toStdString();
                found = button;
            }
        }
        return found;
    }

    // Where Return is typed: the first text field Tab reaches, else where the focus is.
    static QWidget* returnTarget(const QList<QWidget*>& cycle)
    {
        for (QWidget* widget : cycle) {
            if (qobject_cast<QLineEdit*>(widget) != nullptr)
                return widget;
        }
        return cycle.isEmpty() ? QApplication::focusWidget() : cycle.first();
    }

    TessarinDataBaseWrapper& wrapper() { return data->wrapper(); }
    TKUserDefaults& store() { return data->store(); }
    TKEventLoggerWindowController& log() { return *eventLog; }

    QWidget owner;
};

template <typename Dialog, typename... Arguments> std::function<void(DialogKeysTest&)> runOwned(Arguments... arguments)
{
    return [arguments...](DialogKeysTest& test) {
        Dialog dialog(arguments..., &test.owner);
        (void)ModalSession::run(dialog);
    };
}

TEST_P(DialogKeysTest, ReturnPressesTheDefaultButtonEscapeCancelsTabReadsInOrderAndItOpensOverItsOwner)
{
    openAndAct([this](QWidget& dialog) {
        expectCentredOnOwner(dialog);
        const QList<QWidget*> cycle = tabCycle(dialog);
        EXPECT_FALSE(cycle.isEmpty()) << "nothing in the dialog takes the focus";
        expectReadingOrder(dialog, cycle);

        QPushButton* button = defaultButton(dialog);
        ASSERT_NE(button, nullptr) << "no default button";
        if (!GetParam().returnPressesDefault)
            return;
        if (GetParam().prepare)
            GetParam().prepare(dialog);
        QWidget* target = GetParam().prepare ? QApplication::focusWidget() : returnTarget(cycle);
        ASSERT_NE(target, nullptr);
        target->setFocus();
        if (qobject_cast<QPushButton*>(target) != nullptr && target != button)
            button->setFocus(); // a focused button takes Return itself
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1) << "Return in " << describe(QApplication::focusWidget()).toStdString()
                                      << " does not press " << describe(button).toStdString();
    });

    openAndAct([&](QWidget& dialog) {
        QPushButton* button = defaultButton(dialog);
        std::unique_ptr<QSignalSpy> pressed;
        if (button != nullptr)
            pressed = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
        std::unique_ptr<QSignalSpy> cancelled;
        if (GetParam().cancelSignal != nullptr)
            cancelled = std::make_unique<QSignalSpy>(&dialog, GetParam().cancelSignal);
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog, Qt::Key_Escape);
        if (pressed) {
            EXPECT_EQ(pressed->count(), 0) << "Escape pressed the default button";
        }
        switch (GetParam().escape) {
        case EscapeKey::EndsTheRun:
            EXPECT_TRUE(ModalSession::innermostHasEnded()) << "Escape leaves the dialog open";
            break;
        case EscapeKey::EmitsCancel:
            ASSERT_TRUE(cancelled);
            EXPECT_EQ(cancelled->count(), 1) << "Escape does not cancel";
            break;
        case EscapeKey::DoesNothing:
            EXPECT_FALSE(ModalSession::innermostHasEnded());
            EXPECT_TRUE(dialog.isVisible());
            break;
        }
    });
}

// The first-run panel: Tab goes from the new password to its confirmation and on to the hint; the Show boxes beside
// them are clicked, not tabbed through.
TEST_F(ControllerFixture, FirstRunPanelTabsFromThePasswordToItsConfirmationAndTheHint)
{
    StartupPasswordPanel panel;
    QStringList visited;
    bool acted = false;
    std::function<void()> poll;
    poll = [&] {
        if (!panel.isVisible()) {
            soon(poll);
            return;
        }
        acted = true;
        QApplication::setActiveWindow(&panel);
        panel.newPassword()->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 3; ++step) {
            visited << describe(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        visited << describe(QApplication::focusWidget());
        for (int step = 0; step < 2; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            visited << describe(QApplication::focusWidget());
        }
        ModalSession::abortModal();
    };
    soon(poll);
    (void)ModalSession::run(panel);
    ASSERT_TRUE(acted);
    EXPECT_EQ(visited.join(QStringLiteral(" -> ")).toStdString(),
        "mStartupNewPasswordField -> mStartupConfirmPasswordField -> mStartupHintField -> "
        "mStartupConfirmButton \"Don't set a master password now\" -> mStartupHintField -> "
        "mStartupConfirmPasswordField");
}

// File › the master password item, chosen from the menu, is named by the window it opens: "Change Master
// Password…" over a database with a password, "Set Master Password…" over one without. In that window Tab goes from
// each password to the next, so password, Tab, password fills the confirmation; the Show boxes are clicked, not
// tabbed through.
class MasterPasswordItemTest : public ControllerFixture, public ::testing::WithParamInterface<bool> { };

TEST_P(MasterPasswordItemTest, IsNamedByItsWindowWhereTabGoesFromPasswordToPassword)
{
    const bool hasPassword = GetParam();
    const QString current = QStringLiteral("Correct-Horse-7");
    const QString typed = QStringLiteral("Blue-Kettle-4");
    CloudSettings::setForTesting(CloudSettings()); // a local installation: nothing asks a service for the hint
    useFixtureData(hasPassword ? current : QString());
    TKController& controller = makeShownController();
    QAction* item = controller.mainWindow()->menuItemWithTag(MenuItemTags::kSetPasswordMenuItemTag);
    ASSERT_NE(item, nullptr);
    controller.menuValidator().validateAll();
    EXPECT_EQ(
        item->text(), hasPassword ? QStringLiteral("Change Master Password…") : QStringLiteral("Set Master Password…"));

    QString title;
    QStringList visited;
    QString confirmation;
    bool acted = false;
    std::function<void()> poll;
    poll = [&] {
        auto* panel = qobject_cast<PasswordPanel*>(QApplication::activeModalWidget());
        if (panel == nullptr || !panel->isVisible()) {
            soon(poll);
            return;
        }
        acted = true;
        title = panel->windowTitle();
        QApplication::setActiveWindow(panel);
        const auto typeThenTab = [&visited](const QString& text) {
            visited << describe(QApplication::focusWidget());
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        };
        if (hasPassword)
            typeThenTab(current);
        typeThenTab(typed);
        typeThenTab(typed);
        visited << describe(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited << describe(QApplication::focusWidget());
        confirmation = panel->confirmPassword()->text();
        panel->cancelButton()->click();
    };
    soon(poll);
    item->trigger();
    ASSERT_TRUE(acted);
    EXPECT_EQ(title, hasPassword ? QStringLiteral("Change Master Password") : QStringLiteral("Set Master Password"));
    EXPECT_EQ(confirmation, typed);
    const QString walk = QStringLiteral("mNewPasswordField -> mConfirmPasswordField -> mHintField -> "
                                        "mConfirmPasswordField");
    EXPECT_EQ(
        visited.join(QStringLiteral(" -> ")), hasPassword ? QStringLiteral("mOldPasswordField -> ") + walk : walk);
}

INSTANTIATE_TEST_SUITE_P(
    Databases, MasterPasswordItemTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& testCase) {
        return std::string(testCase.param ? "WithAPassword" : "WithoutAPassword");
    });

void runAlertQuestion(DialogKeysTest&)
{
    (void)QtAlertPresenter::shared().runAlert(QStringLiteral("Tessarin Dadi"),
        QStringLiteral("Are you sure you want to delete the selected record?"), QStringLiteral("Delete"),
        QStringLiteral("Cancel"), QString());
}

void runAlertWithPassword(DialogKeysTest&)
{
    AlertAccessory accessory;
    accessory.kind = AlertAccessory::Kind::SecureText;
    (void)QtAlertPresenter::shared().runAlertWithAccessory(QStringLiteral("Tessarin Dadi"),
        QStringLiteral("Enter the password of the file."), QStringLiteral("OK"), QStringLiteral("Cancel"), QString(),
        accessory);
}

void runExchangePanel(DialogKeysTest& test, ExchangePanel* ImportExportPanels::*panel)
{
    ImportExportPanels panels(&test.owner);
    (void)ModalSession::run(*(panels.*panel));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeysTest,
    ::testing::Values(DialogCase{"AlertQuestion", runAlertQuestion},
        DialogCase{"AlertWithPassword", runAlertWithPassword}, DialogCase{"AboutBox", runOwned<AboutBox>()},
        DialogCase{"PasswordPanel", runOwned<PasswordPanel>(), EscapeKey::EmitsCancel, SIGNAL(cancelRequested())},
        DialogCase{"StartupPasswordPanel", runOwned<StartupPasswordPanel>(), EscapeKey::DoesNothing},
        DialogCase{"LockPanel", runOwned<LockPanel>(), EscapeKey::DoesNothing},
        DialogCase{"SyncLockPanel", runOwned<SyncLockPanel>(), EscapeKey::EmitsCancel, SIGNAL(quitRequested())},
        DialogCase{
            "LegacyPasswordPanel", runOwned<LegacyPasswordPanel>(), EscapeKey::EmitsCancel, SIGNAL(cancelRequested())},
        // Its one button dismisses it; Escape does the same.
        DialogCase{"TipOfTheDay", runOwned<TipOfTheDayPanel>(), EscapeKey::EmitsCancel, SIGNAL(okRequested())},
        DialogCase{"ShareRecordsPassword", runOwned<ShareRecordsPasswordWindow>()},
        DialogCase{"RemoveDuplicates", runOwned<DedupeSheet>()},
        DialogCase{"ImportSQRFPassword",
            [](DialogKeysTest& test) { runExchangePanel(test, &ImportExportPanels::importSQRFPasswordPanel); }},
        DialogCase{"ImportQRFPassword",
            [](DialogKeysTest& test) { runExchangePanel(test, &ImportExportPanels::mqrfImportPasswordPanel); }},
        DialogCase{"ExportQRFPassword",
            [](DialogKeysTest& test) { runExchangePanel(test, &ImportExportPanels::mqrfExportPasswordPanel); }},
        DialogCase{"ImportedItems",
            [](DialogKeysTest& test) { runExchangePanel(test, &ImportExportPanels::mImportedItemsPanel); }},
        DialogCase{"ImportedSQRFSummary",
            [](DialogKeysTest& test) { runExchangePanel(test, &ImportExportPanels::mImportedSQRFItemsPanel); }},
        DialogCase{"PasswordGenerator", runOwned<TKPasswordWindowController>(nullptr)},
        DialogCase{"Options",
            [](DialogKeysTest& test) {
                TKOptionsWindowController window(&test.owner);
                window.orderFrontOptionsPanel(nullptr);
            }},
        DialogCase{.name = "EditCategories",
            .open = runOwned<TKCategoryEditWindowController>(nullptr),
            .returnPressesDefault = false},
        DialogCase{"CustomFields", runOwned<CustomFieldsPanel>()},
        DialogCase{"Icons",
            [](DialogKeysTest& test) {
                IconPanel panel(&test.owner);
                (void)panel.runForIcon(0);
            }},
        DialogCase{.name = "MoveRecords",
            .open =
                [](DialogKeysTest& test) {
                    TSNMoveRecordsWindowController window(TSNMoveRecordsWindowController::kCategoriesList, &test.owner);
                    (void)ModalSession::run(window);
                },
            .prepare =
                [](QWidget& dialog) {
                    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("tableView"));
                    list->setCurrentRow(0);
                    list->setFocus();
                }},
        DialogCase{"Reminders",
            [](DialogKeysTest& test) {
                TSNRemindersTableController window(test.wrapper(), &test.owner);
                (void)ModalSession::run(window);
            }},
        DialogCase{"ResetDatabase",
            [](DialogKeysTest& test) {
                TKResetDatabaseWindowController window(test.wrapper(), &test.owner);
                window.configureUI();
                (void)ModalSession::run(window);
            }},
        DialogCase{"SetPattern",
            [](DialogKeysTest& test) {
                TSNPatternSetPasswordWindowController window(test.wrapper(), test.store(), &test.owner);
                window.configureUI();
                (void)ModalSession::run(window);
            }},
        DialogCase{"EventLog", [](DialogKeysTest& test) { test.log().displayEventLogger(); }}),
    [](const ::testing::TestParamInfo<DialogCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
