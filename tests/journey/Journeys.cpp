#include "Journeys.h"

#include "app/MainWindow.h"
#include "app/StartupWizardWindow.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"
#include "model/SettingsKeys.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <map>

using Journey::Step;

namespace {

QString journeyPassword()
{
    return QString::fromLatin1(kJourneyPassword);
}

// The set-up window when it shows the page.
StartupWizardWindow* setupWindowOn(StartupWizardWindow::Page page)
{
    auto* window = qobject_cast<StartupWizardWindow*>(Journey::shownWindow(QStringLiteral("startupWizardWindow")));
    // Only while nothing (an alert) is in front of it.
    return window != nullptr && window->page() == page && QApplication::activeModalWidget() == window ? window
                                                                                                      : nullptr;
}

Step chooseSyncMethod(int method)
{
    return {"choose sync method " + std::to_string(method),
        [] { return setupWindowOn(StartupWizardWindow::Page::SyncMethod) != nullptr; },
        [method] {
            QWidget* window = setupWindowOn(StartupWizardWindow::Page::SyncMethod);
            Journey::click(Journey::part<QRadioButton>(window, QStringLiteral("syncMethod%1").arg(method)));
            Journey::click(Journey::part<QPushButton>(window, QStringLiteral("continueButton")));
        }};
}

// The first-start password window: the password typed twice (or the "not now" box ticked), the sample records
// box as asked, then Return.
Step firstStartPassword(bool withPassword, bool sampleRecords)
{
    return {withPassword ? "set master password" : "no master password now",
        [] { return Journey::shownWindow(QStringLiteral("mStartupPasswordPanel")) != nullptr; },
        [withPassword, sampleRecords] {
            QWidget* panel = Journey::shownWindow(QStringLiteral("mStartupPasswordPanel"));
            auto* confirm = Journey::part<QLineEdit>(panel, QStringLiteral("mStartupConfirmPasswordField"));
            if (withPassword) {
                Journey::typeInto(
                    Journey::part<QLineEdit>(panel, QStringLiteral("mStartupNewPasswordField")), journeyPassword());
                Journey::typeInto(confirm, journeyPassword());
            } else {
                Journey::click(Journey::part<QCheckBox>(panel, QStringLiteral("mStartupConfirmButton")));
            }
            auto* samples = Journey::part<QCheckBox>(panel, QStringLiteral("mSampleRecordsButton"));
            if (samples->isChecked() != sampleRecords)
                Journey::click(samples);
            Journey::pressReturn(withPassword ? static_cast<QWidget*>(confirm) : samples);
        }};
}

Step finishSetup()
{
    return {"finish set-up", [] { return setupWindowOn(StartupWizardWindow::Page::Final) != nullptr; },
        [] {
            Journey::click(Journey::part<QPushButton>(
                setupWindowOn(StartupWizardWindow::Page::Final), QStringLiteral("finishButton")));
        }};
}

// The set-up's last page closed with its close box, as a person who stops there would.
Step closeSetupWindow()
{
    return {"close the set-up window", [] { return setupWindowOn(StartupWizardWindow::Page::Final) != nullptr; },
        [] { setupWindowOn(StartupWizardWindow::Page::Final)->close(); }};
}

Step unlock(const QString& password)
{
    return {"unlock",
        [] {
            auto* panel = qobject_cast<LockPanel*>(Journey::shownWindow(QStringLiteral("mLockPanel")));
            return panel != nullptr && !panel->isWaiting() && Journey::shownAlertMessage().isEmpty();
        },
        [password] {
            QWidget* panel = Journey::shownWindow(QStringLiteral("mLockPanel"));
            auto* field = Journey::part<QLineEdit>(panel, QStringLiteral("mPasswordField"));
            Journey::typeInto(field, password);
            Journey::pressReturn(field);
        }};
}

// Answers the alert on screen whose message holds the text with its default button.
Step answerAlert(const QString& containing)
{
    return {"answer alert: " + containing.toStdString(),
        [containing] { return Journey::shownAlertMessage().contains(containing); },
        [] {
            Journey::click(Journey::part<QPushButton>(
                Journey::shownWindow(QStringLiteral("alertPanel")), QStringLiteral("defaultButton")));
        }};
}

// The main window on screen and active, no other window in front of it; its records are reported.
Step mainWindowShown()
{
    return {"main window shown",
        [] {
            MainWindow* window = Journey::mainWindow();
            return window != nullptr && window->isVisible() && QApplication::activeWindow() == window
                && QApplication::activeModalWidget() == nullptr;
        },
        [] {
            MainWindow* window = Journey::mainWindow();
            const qsizetype stored = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().mItems().size();
            QAbstractItemModel* shown = window->mColumnViewDescriptionTable->model();
            Journey::report("RECORDS stored " + std::to_string(stored) + " shown "
                + std::to_string(shown ? shown->rowCount() : -1));
        }};
}

// A menu command of the main window, by its text, through its keyboard shortcut.
Step menuKeys(const char* name, QKeyCombination keys)
{
    return {std::string("keys for ") + name,
        [] {
            MainWindow* window = Journey::mainWindow();
            return window != nullptr && window->isVisible() && QApplication::activeWindow() == window
                && QApplication::activeModalWidget() == nullptr;
        },
        [keys] { QTest::keyClick(Journey::mainWindow(), keys.key(), keys.keyboardModifiers()); }};
}

Step quitWithKeys()
{
    return menuKeys("Quit", Qt::CTRL | Qt::Key_Q);
}

const std::map<std::string, std::vector<Step> (*)()>& journeys()
{
    static const std::map<std::string, std::vector<Step> (*)()> named{
        {"first start, no synchronisation, a password",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kNone), firstStartPassword(true, true),
                    finishSetup(), mainWindowShown(), quitWithKeys()};
            }},
        {"first start, Wi-Fi synchronisation, no password",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kWiFiOnly), firstStartPassword(false, true),
                    finishSetup(), mainWindowShown(), quitWithKeys()};
            }},
        {"first start, cloud synchronisation refused, then none",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kCloud),
                    answerAlert(QStringLiteral("No cloud service is configured")), chooseSyncMethod(SyncMethod::kNone),
                    firstStartPassword(true, true), finishSetup(), mainWindowShown(), quitWithKeys()};
            }},
        {"first start, set-up window closed at its end",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kNone), firstStartPassword(true, true),
                    closeSetupWindow(), mainWindowShown(), quitWithKeys()};
            }},
        {"later start, the set-up resumed",
            [] {
                return std::vector<Step>{unlock(journeyPassword()), finishSetup(), mainWindowShown(), quitWithKeys()};
            }},
        {"later start, password",
            [] {
                return std::vector<Step>{unlock(journeyPassword()), mainWindowShown(), quitWithKeys()};
            }},
        {"later start, wrong then right password, lock and unlock",
            [] {
                return std::vector<Step>{unlock(QStringLiteral("not-the-password")), answerAlert(QString()),
                    unlock(journeyPassword()), mainWindowShown(), menuKeys("Lock", Qt::CTRL | Qt::Key_L),
                    unlock(journeyPassword()), mainWindowShown(), quitWithKeys()};
            }},
    };
    return named;
}

} // namespace

std::vector<Step> journeyNamed(const std::string& name)
{
    const auto found = journeys().find(name);
    return found == journeys().end() ? std::vector<Step>{} : found->second();
}
