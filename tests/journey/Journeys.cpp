#include "Journeys.h"

#include "app/ImportExportPanels.h"
#include "app/MailPanels.h"
#include "app/MainWindow.h"
#include "app/RecordsReceivedPanel.h"
#include "app/ShareRecordsSheet.h"
#include "app/StartupWizardWindow.h"
#include "app/TKDatabaseSyncWindowController.h"
#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardViewController.h"
#include "app/TSNLeftPaneCellView.h"
#include "app/TSNLeftPaneViewController.h"
#include "cloud-standin/StandInService.h"
#include "cloud/TSNRequestManager.h"
#include "editors/DetailsTextField.h"
#include "editors/TSNAttachmentsCellView.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/CloudSignInPanel.h"
#include "lock/LockPanel.h"
#include "lock/SyncModeSetting.h"
#include "lock/TSNSettingsViewController.h"
#include "model/LocalizedNames.h"
#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "model/TSNUID.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "support/PatternDrawing.h"
#include "support/WidgetNamed.h"
#include "widgets/RevealablePasswordField.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

using Journey::Step;

namespace {

QString journeyPassword()
{
    return QString::fromLatin1(kJourneyPassword);
}

// The window with that object name when it is on screen with nothing in front of it.
QWidget* frontWindow(const QString& objectName)
{
    QWidget* window = Journey::shownWindow(objectName);
    return window != nullptr && QApplication::activeModalWidget() == window ? window : nullptr;
}

// The main window on screen and active, no other window in front of it.
bool mainWindowInFront()
{
    MainWindow* window = Journey::mainWindow();
    return window != nullptr && window->isVisible() && QApplication::activeWindow() == window
        && QApplication::activeModalWidget() == nullptr;
}

qsizetype storedRecords()
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().mItems().size();
}

// The set-up window when it shows the page, with nothing (an alert) in front of it.
StartupWizardWindow* setupWindowOn(StartupWizardWindow::Page page)
{
    auto* window = qobject_cast<StartupWizardWindow*>(frontWindow(QStringLiteral("startupWizardWindow")));
    return window != nullptr && window->page() == page ? window : nullptr;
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

// The account the cloud journeys use: TD_JOURNEY_ACCOUNT, set by the test that runs the service.
QString journeyAccount()
{
    const QString account = qEnvironmentVariable("TD_JOURNEY_ACCOUNT");
    return account.isEmpty() ? QStringLiteral("journey@example.org") : account;
}

// The set-up window's cloud account page: the account's e-mail address typed, then Sign in or Create account.
Step cloudAccountPage(bool newAccount)
{
    return {newAccount ? "create the cloud account" : "sign in to the cloud account",
        [] { return setupWindowOn(StartupWizardWindow::Page::CloudAccount) != nullptr; },
        [newAccount] {
            QWidget* window = setupWindowOn(StartupWizardWindow::Page::CloudAccount);
            Journey::typeInto(Journey::part<QLineEdit>(window, QStringLiteral("accountEmailField")), journeyAccount());
            Journey::click(Journey::part<QPushButton>(
                window, newAccount ? QStringLiteral("createAccountButton") : QStringLiteral("signInButton")));
        }};
}

// The first-start password window: the password typed twice (or the "not now" box ticked), the sample records
// box as asked, then Return.
Step firstStartPassword(bool withPassword, bool sampleRecords)
{
    return {withPassword ? "set master password" : "no master password now",
        [] { return frontWindow(QStringLiteral("mStartupPasswordPanel")) != nullptr; },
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
            auto* panel = qobject_cast<LockPanel*>(frontWindow(QStringLiteral("mLockPanel")));
            return panel != nullptr && !panel->isWaiting();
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

// The main window in front; the records stored and those its list shows are reported.
Step mainWindowShown()
{
    return {"main window shown", mainWindowInFront, [] {
                QAbstractItemModel* shown =
                    widgetNamed<QListView>(Journey::mainWindow(), "mColumnViewDescriptionTable")->model();
                Journey::report("RECORDS stored " + std::to_string(storedRecords()) + " shown "
                    + std::to_string(shown ? shown->rowCount() : -1));
            }};
}

// A second launch of the application hands the running one more files than it takes: it reports how the launch
// ended and each line it wrote on standard error.
Step secondLaunchWithTooManyFiles()
{
    return {"a second launch with too many files", [] { return true; },
        [] {
            QStringList files;
            for (qsizetype i = 0; i <= SingleInstance::kMaxPaths; ++i)
                files << QStringLiteral("/tmp/handed-over-%1.qrf").arg(i);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("TD_JOURNEY"));
            environment.insert(QStringLiteral("TD_JOURNEY_PLAIN_LAUNCH"), QStringLiteral("1"));
            QProcess second;
            second.setProcessEnvironment(environment);
            second.start(QCoreApplication::applicationFilePath(), files);
            // This instance has to answer while the second one runs.
            QElapsedTimer waited;
            waited.start();
            while (!second.waitForFinished(10) && second.state() != QProcess::NotRunning && waited.elapsed() < 90000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            Journey::report("HANDOVER status " + std::to_string(second.exitCode()) + " "
                + (second.exitStatus() == QProcess::NormalExit ? "exited" : "crashed"));
            const QStringList said =
                QString::fromLocal8Bit(second.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
            for (const QString& line : said)
                Journey::report("HANDOVER said " + line.toStdString());
        }};
}

// The record details view beside the list.
TSNRecordDetailsViewController* detailsView()
{
    MainWindow* window = Journey::mainWindow();
    return window ? window->findChild<TSNRecordDetailsViewController*>(QStringLiteral("recordDetailsView")) : nullptr;
}

// The first row of the kind the details view shows (rows it replaced linger hidden until they are deleted).
template <class Row> Row* shownRow()
{
    for (auto* row : detailsView()->findChildren<Row*>()) {
        if (row->isVisible())
            return row;
    }
    return nullptr;
}

// The editor open in a field of the details view, if any.
QLineEdit* editedField()
{
    auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return focus != nullptr && detailsView()->isAncestorOf(focus) ? focus : nullptr;
}

// As a click into the field does (its editor opens when it takes the focus); a synthetic click on the offscreen
// platform can land on the scroll area the rows lie in.
void clickInto(DetailsTextField* field)
{
    field->setFocus(Qt::MouseFocusReason);
}

// Types into the field whose editor is open and ends its editing with Return, which hands the text to the record.
Step typeIntoOpenField(const std::string& name, const QString& text)
{
    return {name, [] { return editedField() != nullptr; },
        [text] {
            QLineEdit* field = editedField();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        }};
}

// New Record (Ctrl+N) with the details view showing a record; `before` keeps the count of stored records.
Step newRecordStep(const std::shared_ptr<qsizetype>& before, const std::string& title)
{
    return {"new record " + title,
        [] {
            TSNRecordDetailsViewController* view = detailsView();
            return mainWindowInFront() && view != nullptr && !view->isAdding();
        },
        [before] {
            *before = storedRecords();
            QTest::keyClick(Journey::mainWindow(), Qt::Key_N, Qt::ControlModifier);
        }};
}

// The title field of the new record, once the details view shows it.
Step clickIntoNewTitle()
{
    return {"click into its title",
        [] {
            TSNRecordDetailsViewController* view = detailsView();
            return view != nullptr && view->isAdding() && shownRow<TSNDetailsHeaderCellView>() != nullptr;
        },
        [] { clickInto(shownRow<TSNDetailsHeaderCellView>()->valueField()); }};
}

// Save pressed once no field is being typed into (or at once, `whileTyping`); done once the database holds one
// record more.
std::vector<Step> saveNewRecord(const std::shared_ptr<qsizetype>& before, const std::string& title, bool whileTyping)
{
    return {
        {"save it", [whileTyping] { return detailsView()->isAdding() && (whileTyping || editedField() == nullptr); },
            [] { Journey::click(Journey::part<QPushButton>(detailsView(), QStringLiteral("saveButton"))); }},
        {"record stored " + title,
            [before] {
                TSNRecordDetailsViewController* view = detailsView();
                return view != nullptr && !view->isAdding() && storedRecords() == *before + 1;
            },
            [] { Journey::report("ADDED stored " + std::to_string(storedRecords())); }}};
}

bool detailsEditing();
Step answerFilePanel(const QString& path);

// The file chosen with the attachment row's Attach File in the record being added or edited, as a person picks it
// in the open panel.
std::vector<Step> attachFile(const QString& path)
{
    const auto attachRow = [] {
        TSNRecordDetailsViewController* view = detailsView();
        return view != nullptr && detailsEditing() ? shownRow<TSNAttachmentsCellView>() : nullptr;
    };
    const QString name = QFileInfo(path).fileName();
    return {{"attach a file",
                [attachRow] {
                    TSNAttachmentsCellView* row = attachRow();
                    return row != nullptr && editedField() == nullptr && row->attachDetachButton()->isVisible();
                },
                [attachRow] { Journey::click(attachRow()->attachDetachButton()); }},
        answerFilePanel(path),
        {"file attached",
            [attachRow, name] {
                TSNAttachmentsCellView* row = attachRow();
                return row != nullptr && row->attachmentDictionary().value(kAttachmentName).toString() == name;
            },
            [name] {
                Journey::report("ATTACHED " + name.toStdString());
                // On the offscreen platform no window is made active when the open panel closes.
                Journey::mainWindow()->activateWindow();
            }}};
}

// A new record through New Record (Ctrl+N): the type chosen `typeSteps` entries down the details view's type
// pop-up, the title typed into the field that has the keyboard, the file attached when one is named, then Save; done
// once the database holds it.
std::vector<Step> addRecord(int typeSteps, const QString& title, const QString& attachment = QString())
{
    auto before = std::make_shared<qsizetype>(0);
    std::vector<Step> steps{
        newRecordStep(before, title.toStdString()),
        {"choose its type",
            [] {
                TSNRecordDetailsViewController* view = detailsView();
                return view != nullptr && view->isAdding();
            },
            [typeSteps] {
                auto* types = Journey::part<QComboBox>(detailsView(), QStringLiteral("typesPopupButton"));
                for (int i = 0; i < typeSteps; ++i)
                    QTest::keyClick(types, Qt::Key_Down);
            }},
        clickIntoNewTitle(),
        typeIntoOpenField("type its title", title),
        {"click into its first detail",
            [] {
                TSNRecordDetailsViewController* view = detailsView();
                return view != nullptr && view->isAdding() && editedField() == nullptr
                    && shownRow<TSNDetailsFieldCellView>() != nullptr;
            },
            [] { clickInto(shownRow<TSNDetailsFieldCellView>()->valueField()); }},
        typeIntoOpenField("type its detail", title + QStringLiteral(" detail")),
    };
    if (!attachment.isEmpty()) {
        const std::vector<Step> attaching = attachFile(attachment);
        steps.insert(steps.end(), attaching.begin(), attaching.end());
    }
    const std::vector<Step> saving = saveNewRecord(before, title.toStdString(), false);
    steps.insert(steps.end(), saving.begin(), saving.end());
    return steps;
}

// A new record typed from the keyboard alone: its title, Tab, its first detail, Tab, its second detail, then Save
// with the keyboard still in that field. Each Tab must land in the next field's editor, the text typed before it
// kept.
std::vector<Step> addRecordWithTab(const QString& title, const QStringList& details)
{
    auto before = std::make_shared<qsizetype>(0);
    std::vector<Step> steps{newRecordStep(before, title.toStdString()), clickIntoNewTitle()};
    QStringList texts{title};
    texts << details;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString text = texts.at(i);
        const bool last = i + 1 == texts.size();
        steps.push_back(
            {"type " + text.toStdString() + (last ? "" : ", then Tab"), [] { return editedField() != nullptr; },
                [text, last] {
                    QLineEdit* field = editedField();
                    QTest::keyClicks(field, text);
                    if (!last)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }});
    }
    const std::vector<Step> saving = saveNewRecord(before, title.toStdString(), true);
    steps.insert(steps.end(), saving.begin(), saving.end());
    return steps;
}

// Whether the details view is editing its record (its Save and Cancel bar is up).
bool detailsEditing()
{
    QWidget* bar = Journey::part<QWidget>(detailsView(), QStringLiteral("detailsSaveCancelActionBar"));
    return bar != nullptr && bar->isVisible();
}

// The record the list shows alone, chosen with a click; in the details view the text is appended to its title and
// saved.
std::vector<Step> editTheOneShown(const QString& appended)
{
    return {{"choose the record shown",
                [] {
                    QAbstractItemModel* shown =
                        widgetNamed<QListView>(Journey::mainWindow(), "mColumnViewDescriptionTable")->model();
                    return mainWindowInFront() && shown != nullptr && shown->rowCount() == 1;
                },
                [] {
                    QListView* list = widgetNamed<QListView>(Journey::mainWindow(), "mColumnViewDescriptionTable");
                    const QRect row = list->visualRect(list->model()->index(0, 0));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
                }},
        {"click into its title",
            [] {
                return mainWindowInFront() && !detailsView()->recordDictionary().isEmpty()
                    && shownRow<TSNDetailsHeaderCellView>() != nullptr;
            },
            [] { clickInto(shownRow<TSNDetailsHeaderCellView>()->valueField()); }},
        typeIntoOpenField("change its title", appended),
        {"save the change", [] { return detailsEditing() && editedField() == nullptr; },
            [] { Journey::click(Journey::part<QPushButton>(detailsView(), QStringLiteral("saveButton"))); }},
        {"change stored", [] { return !detailsEditing(); },
            [] {
                Journey::report("EDITED "
                    + detailsView()->recordDictionary().value(QStringLiteral("Field 1")).toString().toStdString());
            }}};
}

// Types the text into the search field; the list then shows the matching records, which are reported; then the
// search is cleared.
std::vector<Step> search(const QString& text)
{
    return {{"search " + text.toStdString(), [] { return mainWindowInFront(); },
                [text] {
                    Journey::typeInto(
                        widgetNamed<QLineEdit>(Journey::mainWindow(), QStringLiteral("mSearchField")), text);
                }},
        {"search shown", [] { return mainWindowInFront(); },
            [text] {
                QAbstractItemModel* shown =
                    widgetNamed<QListView>(Journey::mainWindow(), "mColumnViewDescriptionTable")->model();
                Journey::report("FOUND " + text.toStdString() + " " + std::to_string(shown ? shown->rowCount() : -1));
            }},
        {"search cleared", [] { return mainWindowInFront(); },
            [] {
                Journey::typeInto(
                    widgetNamed<QLineEdit>(Journey::mainWindow(), QStringLiteral("mSearchField")), QString());
            }}};
}

// The pattern the journeys draw: seven dots, 1-2-3-6-5-4-7.
const std::vector<int> kJourneyPattern{1, 2, 3, 6, 5, 4, 7};

// The pattern drawn on the set-pattern window's grid, then Continue (Confirm the second time).
Step drawNewPattern(const char* name, const char* button)
{
    return {name,
        [button] {
            QWidget* window = frontWindow(QStringLiteral("PatternSetPasswordWindow"));
            auto* next = Journey::part<QPushButton>(window, QStringLiteral("mContinueButton"));
            return next != nullptr && next->text() == QString::fromLatin1(button);
        },
        [] {
            QWidget* window = frontWindow(QStringLiteral("PatternSetPasswordWindow"));
            drawOnGrid(*window->findChild<TSNPatternView*>(), kJourneyPattern);
            Journey::click(Journey::part<QPushButton>(window, QStringLiteral("mContinueButton")));
        }};
}

// The first-start password window's sample records box and "Set Pattern…", the pattern drawn and confirmed.
std::vector<Step> firstStartPattern()
{
    return {{"open the pattern window", [] { return frontWindow(QStringLiteral("mStartupPasswordPanel")) != nullptr; },
                [] {
                    QWidget* panel = frontWindow(QStringLiteral("mStartupPasswordPanel"));
                    // The sample records come with the password the pattern sets.
                    Journey::click(Journey::part<QCheckBox>(panel, QStringLiteral("mSampleRecordsButton")));
                    Journey::click(Journey::part<QPushButton>(panel, QStringLiteral("startupPatternButton")));
                }},
        drawNewPattern("draw the new pattern", "Continue"), drawNewPattern("draw it again", "Confirm")};
}

Step unlockWithPattern()
{
    return {"unlock with the pattern",
        [] {
            auto* panel = qobject_cast<LockPanel*>(frontWindow(QStringLiteral("mLockPanel")));
            return panel != nullptr && !panel->isWaiting() && panel->patternView() != nullptr
                && panel->patternView()->isVisible();
        },
        [] {
            auto* panel = qobject_cast<LockPanel*>(Journey::shownWindow(QStringLiteral("mLockPanel")));
            drawOnGrid(*panel->patternView(), kJourneyPattern);
        }};
}

// While locked nothing of the records is on screen: the lock panel is in front and the main window is hidden (the
// journey gets stuck otherwise).
Step lockedShowsNoRecords()
{
    return {"locked with the main window hidden",
        [] {
            return frontWindow(QStringLiteral("mLockPanel")) != nullptr && Journey::mainWindow() != nullptr
                && !Journey::mainWindow()->isVisible();
        },
        [] {}};
}

// A command of the main window's menus through its keyboard shortcut.
Step menuKeys(const char* name, QKeyCombination keys)
{
    return {std::string("keys for ") + name, mainWindowInFront,
        [keys] { QTest::keyClick(Journey::mainWindow(), keys.key(), keys.keyboardModifiers()); }};
}

Step quitWithKeys()
{
    return menuKeys("Quit", Qt::CTRL | Qt::Key_Q);
}

// --- Export and import through the File menu ---

// One exchange format: its commands and panels, and where its file lies in the folder the test names in
// TD_JOURNEY_FILES (outside the home, so a fresh home can import it).
struct ExchangeFormat {
    const char* name;
    const char* exportCommand;
    // The name typed into the save panel, and the file then chosen in the open panel.
    const char* savedAs;
    const char* importedFrom;
    const char* importCommand;
    // The password panel of the import and its field; none for a plain format.
    const char* importPasswordPanel;
    const char* importPasswordField;
    const char* importedItemsPanel;
};

const ExchangeFormat kExchangeFormats[] = {
    {"qRF", "qRF File…", "records.zip", "records.zip", "qRF File…", "mqrfImportPasswordPanel",
        "mqrfImportPasswordField", "mImportedItemsPanel"},
    {"CSV", "CSV File…", "records.csv", "records.csv", "CSV File…", nullptr, nullptr, "mImportedItemsPanel"},
    {"sQRF", "sQRF File…", "records", "records.sqrf.zip", "qRF File…", "importSQRFPasswordPanel", "txtSqrfPassword",
        "mImportedSQRFItemsPanel"},
};

const ExchangeFormat& exchangeFormat(const char* name)
{
    return *std::find_if(std::begin(kExchangeFormats), std::end(kExchangeFormats),
        [name](const ExchangeFormat& format) { return std::string(format.name) == name; });
}

QString exchangeFile(const char* name)
{
    return QDir(qEnvironmentVariable("TD_JOURNEY_FILES")).filePath(QString::fromUtf8(name));
}

// The command of the File menu's submenu, chosen as a person opening the menus would (each menu told it is about to
// show, so its items are brought up to date first).
Step fileMenuCommand(const char* submenu, const char* command)
{
    return {std::string("File > ") + submenu + " > " + command, mainWindowInFront, [submenu, command] {
                QMenu* file = widgetNamed<QMenu>(Journey::mainWindow(), "mFileMenu");
                Q_EMIT file->aboutToShow();
                for (QAction* entry : file->actions()) {
                    if (entry->menu() == nullptr || entry->text() != QString::fromUtf8(submenu))
                        continue;
                    Q_EMIT entry->menu()->aboutToShow();
                    for (QAction* item : entry->menu()->actions()) {
                        if (item->text() == QString::fromUtf8(command)) {
                            Journey::report(std::string("COMMAND ") + (item->isEnabled() ? "enabled" : "disabled"));
                            item->trigger();
                        }
                    }
                }
            }};
}

// A command of the File menu itself, chosen as a person opening the menu would (the menu told it is about to show,
// so its items are brought up to date first).
Step fileMenuItem(const char* command)
{
    return {std::string("File > ") + command, mainWindowInFront, [command] {
                QMenu* file = widgetNamed<QMenu>(Journey::mainWindow(), "mFileMenu");
                Q_EMIT file->aboutToShow();
                for (QAction* item : file->actions()) {
                    if (item->text() == QString::fromUtf8(command)) {
                        Journey::report(std::string("COMMAND ") + (item->isEnabled() ? "enabled" : "disabled"));
                        item->trigger();
                    }
                }
            }};
}

// A row of the left pane clicked with the mouse.
Step leftPaneRowClicked(int row)
{
    return {
        "left pane row " + std::to_string(row), mainWindowInFront, [row] {
            QListView* pane =
                widgetNamed<TSNLeftPaneViewController>(Journey::mainWindow(), "leftPaneViewController")->tableView();
            const QRect rect = pane->visualRect(pane->model()->index(row, 0));
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        }};
}

// Answers the alert on screen whose message holds the text with its button of that title.
Step answerAlertWith(const QString& containing, const QString& button)
{
    return {"answer alert: " + containing.toStdString() + " with " + button.toStdString(),
        [containing] { return Journey::shownAlertMessage().contains(containing); },
        [button] {
            for (QPushButton* each : Journey::shownWindow(QStringLiteral("alertPanel"))->findChildren<QPushButton*>()) {
                if (each->text() == button) {
                    Journey::click(each);
                    return;
                }
            }
        }};
}

// The dashboard a user without the cloud sees: the password-health panel in the main window's content area. The
// alert's loop may hand the driver a turn after the alert closed but before the screen is placed, so the step waits
// for the panel; a panel that never shows leaves the journey without its report line.
Step dashboardShown()
{
    return {"dashboard shown",
        [] {
            if (!mainWindowInFront())
                return false;
            auto* health = Journey::mainWindow()->findChild<QWidget*>(QStringLiteral("feedbackContainerView"));
            return health != nullptr && health->isVisible();
        },
        [] { Journey::report("DASHBOARD health shown"); }};
}

// With nothing left in front of it, the main window clicked on as a person would to take it to the front: on the
// offscreen platform no window is made active when the last panel over it closes.
Step backToMainWindow()
{
    return {"back to the main window",
        [] {
            MainWindow* window = Journey::mainWindow();
            return window != nullptr && window->isVisible() && QApplication::activeModalWidget() == nullptr;
        },
        [] { Journey::mainWindow()->activateWindow(); }};
}

// The open or save panel on screen: the path typed into its name field, then Return.
Step answerFilePanel(const QString& path)
{
    return {"file panel: " + path.toStdString(),
        [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [path] {
            auto* field = Journey::part<QLineEdit>(QApplication::activeModalWidget(), QStringLiteral("fileNameEdit"));
            // The panel may have closed since it was seen (its row rebuilt behind it): the next step reports that.
            if (field == nullptr)
                return;
            Journey::typeInto(field, path);
            Journey::pressReturn(field);
        }};
}

// The panel in front: the password typed into each of its fields named, then its OK.
Step answerPasswordPanel(const char* panelName, std::vector<const char*> fields)
{
    return {std::string("password panel ") + panelName,
        [panelName] { return frontWindow(QString::fromLatin1(panelName)) != nullptr; },
        [panelName, fields] {
            QWidget* panel = frontWindow(QString::fromLatin1(panelName));
            for (const char* field : fields)
                Journey::typeInto(Journey::part<QLineEdit>(panel, QString::fromLatin1(field)), journeyPassword());
            Journey::click(qobject_cast<ExchangePanel*>(panel)->okButton());
        }};
}

// Each stored record, one line each in title order: its title and its next two fields.
Step reportRecords()
{
    return {"records reported", mainWindowInFront, [] {
                std::vector<std::string> lines;
                for (const QVariant& entry : TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().mItems()) {
                    const QVariantMap record = entry.toMap();
                    lines.push_back("RECORD " + record.value(fieldKey(0)).toString().toStdString() + " | "
                        + record.value(fieldKey(1)).toString().toStdString() + " | "
                        + record.value(fieldKey(2)).toString().toStdString());
                }
                std::sort(lines.begin(), lines.end());
                for (const std::string& line : lines)
                    Journey::report(line);
            }};
}

// A first start with the sample records and two records of other types added; they are reported and exported in
// the format through the File menu.
std::vector<Step> exportJourney(const char* formatName)
{
    const ExchangeFormat& format = exchangeFormat(formatName);
    std::vector<Step> steps{
        chooseSyncMethod(SyncMethod::kNone), firstStartPassword(true, true), finishSetup(), mainWindowShown()};
    for (const auto& [typeSteps, title] : std::vector<std::pair<int, QString>>{
             {1, QStringLiteral("Harbour bank")}, {3, QStringLiteral("Lighthouse note")}}) {
        const std::vector<Step> adding = addRecord(typeSteps, title);
        steps.insert(steps.end(), adding.begin(), adding.end());
    }
    steps.insert(steps.end(),
        {reportRecords(), fileMenuCommand("Export", format.exportCommand),
            answerFilePanel(exchangeFile(format.savedAs))});
    if (format.importPasswordPanel != nullptr) {
        steps.push_back(answerPasswordPanel(
            "mqrfExportPasswordPanel", {"mqrfExportNewPasswordField", "mqrfExportConfirmPasswordField"}));
    }
    steps.insert(steps.end(),
        {answerAlert(QStringLiteral("Export completed successfully.")), backToMainWindow(), quitWithKeys()});
    return steps;
}

// File > Back Up… chosen from the menu; the backup is saved where the qRF export goes, so that the qRF import reads
// it back; what the database holds is reported first.
std::vector<Step> backupJourney()
{
    std::vector<Step> steps{chooseSyncMethod(SyncMethod::kNone), firstStartPassword(true, true), finishSetup(),
        mainWindowShown(), reportRecords(), fileMenuItem("Back Up…"), answerFilePanel(exchangeFile("records.zip")),
        answerPasswordPanel(
            "mqrfExportPasswordPanel", {"mqrfExportNewPasswordField", "mqrfExportConfirmPasswordField"}),
        backToMainWindow(),
        {"backup written", mainWindowInFront,
            [] {
                Journey::report(
                    std::string("BACKUP ") + (QFileInfo::exists(exchangeFile("records.zip")) ? "written" : "missing"));
            }},
        quitWithKeys()};
    return steps;
}

// A first start without sample records; the backup written before is restored with File > Restore…, answered Yes
// and the backup's password, what the database then holds reported.
std::vector<Step> restoreJourney()
{
    return {chooseSyncMethod(SyncMethod::kNone), firstStartPassword(true, false), finishSetup(), mainWindowShown(),
        fileMenuItem("Restore…"), answerFilePanel(exchangeFile("records.zip")),
        answerAlertWith(QStringLiteral("restore the selected database"), QStringLiteral("Yes")),
        answerPasswordPanel("mqrfImportPasswordPanel", {"mqrfImportPasswordField"}), backToMainWindow(),
        mainWindowShown(), reportRecords(), quitWithKeys()};
}

// A first start without sample records; the file exported before is imported through the File menu, what the
// database then holds reported.
std::vector<Step> importJourney(const char* formatName)
{
    const ExchangeFormat& format = exchangeFormat(formatName);
    std::vector<Step> steps{chooseSyncMethod(SyncMethod::kNone), firstStartPassword(true, false), finishSetup(),
        mainWindowShown(), fileMenuCommand("Import", format.importCommand),
        answerFilePanel(exchangeFile(format.importedFrom))};
    if (format.importPasswordPanel != nullptr)
        steps.push_back(answerPasswordPanel(format.importPasswordPanel, {format.importPasswordField}));
    const char* imported = format.importedItemsPanel;
    steps.push_back({"imported items shown", [imported] { return frontWindow(QString::fromLatin1(imported)); },
        [imported] {
            Journey::click(qobject_cast<ExchangePanel*>(frontWindow(QString::fromLatin1(imported)))->okButton());
        }});
    steps.insert(steps.end(), {backToMainWindow(), mainWindowShown(), reportRecords(), quitWithKeys()});
    return steps;
}

// --- A second user ---

const QString kSecondUserTitle = QStringLiteral("Second user's locker");
const QString kSecondUserPassword = QStringLiteral("Second-Harbour-9");

// Through the facade, as the users editor names users only: a second user with a master password of
// its own, whose database holds one record (a copy of the first user's first record, retitled); the first user stays
// the current one.
Step addSecondUserThroughTheFacade()
{
    return {"second user added", mainWindowInFront, [] {
                TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
                const QString first = facade.getCurrentUser();
                QVariantMap record = facade.mItems().value(0).toMap();
                record.insert(kItemUID, TSNUID::uniqueUID());
                record.insert(fieldKey(0), kSecondUserTitle);
                const QStringList before = facade.getUsers();
                const bool added = facade.addUser(QStringLiteral("Second")) == FacadeResult::Success;
                QString second;
                for (const QString& user : facade.getUsers()) {
                    if (!before.contains(user))
                        second = user;
                }
                const bool made = added && facade.setCurrentUser(second) == FacadeResult::Success
                    && facade.setPassword(kSecondUserPassword, QString(), false) == FacadeResult::Success
                    && facade.addRecordWithDictionary(record) == FacadeResult::Success
                    && facade.setCurrentUser(first) == FacadeResult::Success;
                Journey::report(std::string("SECOND USER ") + (made ? "made" : "not made"));
            }};
}

// Edit > Edit Users chosen from the menu; in the users editor a user is added with its add button and the editor
// closed with Done. The number of users before and after is reported.
std::vector<Step> addUserThroughTheUsersEditor()
{
    const auto users = [] { return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getUsers().size(); };
    const auto editor = [] { return frontWindow(QStringLiteral("TKCategoryEditWindowController")); };
    return {{"Edit > Edit Users", mainWindowInFront,
                [users] {
                    Journey::report("USERS before " + std::to_string(users()));
                    QMenu* edit = widgetNamed<QMenu>(Journey::mainWindow(), "mEditMenu");
                    Q_EMIT edit->aboutToShow();
                    for (QAction* item : edit->actions()) {
                        if (item->text() == QStringLiteral("Edit Users")) {
                            Journey::report(std::string("COMMAND ") + (item->isEnabled() ? "enabled" : "disabled"));
                            item->trigger();
                        }
                    }
                }},
        {"add a user", [editor] { return editor() != nullptr; },
            [editor] { Journey::click(Journey::part<QPushButton>(editor(), QStringLiteral("addButton"))); }},
        {"close the users editor", [editor] { return editor() != nullptr; },
            [editor] { Journey::click(Journey::part<QPushButton>(editor(), QStringLiteral("doneButton"))); }},
        backToMainWindow(),
        {"users counted", mainWindowInFront, [users] { Journey::report("USERS after " + std::to_string(users())); }}};
}

// The lock panel's user pop-up at start-up: the user other than the one it offers first, picked with the keyboard.
Step chooseTheOtherUser()
{
    return {"choose the other user",
        [] {
            auto* panel = qobject_cast<LockPanel*>(frontWindow(QStringLiteral("mLockPanel")));
            auto* users = Journey::part<QComboBox>(panel, QStringLiteral("mUserPopupButton"));
            return panel != nullptr && !panel->isWaiting() && users != nullptr && users->count() == 2
                && users->isEnabled();
        },
        [] {
            QWidget* panel = Journey::shownWindow(QStringLiteral("mLockPanel"));
            auto* users = Journey::part<QComboBox>(panel, QStringLiteral("mUserPopupButton"));
            users->setFocus();
            QTest::keyClick(users, users->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
            Journey::report("CHOSEN " + users->currentText().toStdString());
        }};
}

// --- A cloud user's first start, against the stand-in service the test runs ---

// The sync-method page ended with Escape, as a person who closes it would.
Step escapeTheSetupWindow()
{
    return {"Escape on the set-up window",
        [] { return setupWindowOn(StartupWizardWindow::Page::SyncMethod) != nullptr; },
        [] {
            QTest::keyClick(setupWindowOn(StartupWizardWindow::Page::SyncMethod), Qt::Key_Escape);
            Journey::report("SETUP escaped");
        }};
}

// The cloud sign-in panel: whether it offers the sample records reported, the account's password typed, then
// Return.
Step cloudSignIn()
{
    return {"cloud sign-in", [] { return frontWindow(QStringLiteral("mInitialSetPwdLockPanel")) != nullptr; },
        [] {
            auto* panel = qobject_cast<CloudSignInPanel*>(frontWindow(QStringLiteral("mInitialSetPwdLockPanel")));
            Journey::report("SIGN IN as " + panel->emailLabel()->text().toStdString());
            Journey::report(
                panel->sampleRecordsButton()->isVisible() ? "SAMPLE RECORDS offered" : "SAMPLE RECORDS not offered");
            QLineEdit* field = panel->passwordField()->secureField();
            Journey::typeInto(field, journeyPassword());
            Journey::pressReturn(field);
        }};
}

// The two-factor prompt: an alert with a text field under it and "Resend Code" beside its OK.
QWidget* twoFactorPrompt()
{
    QWidget* alert = frontWindow(QStringLiteral("alertPanel"));
    auto* resend = Journey::part<QPushButton>(alert, QStringLiteral("otherButton"));
    return resend != nullptr && resend->text() == QStringLiteral("Resend Code")
            && Journey::part<QLineEdit>(alert, QStringLiteral("accessoryField")) != nullptr
        ? alert
        : nullptr;
}

// The prompt ended with Escape while its field holds a code: the code must not be sent.
Step escapeTheTwoFactorPrompt(const QString& code)
{
    return {"Escape on the two-factor prompt", [] { return twoFactorPrompt() != nullptr; },
        [code] {
            QWidget* alert = twoFactorPrompt();
            Journey::typeInto(Journey::part<QLineEdit>(alert, QStringLiteral("accessoryField")), code);
            QTest::keyClick(alert, Qt::Key_Escape);
            Journey::report("TWO FACTOR escaped");
        }};
}

// The code is read once the prompt shows: a mailed one arrives with the sign-in that asks for it.
Step answerTheTwoFactorPrompt(const std::function<QString()>& code)
{
    return {"two-factor code", [] { return twoFactorPrompt() != nullptr; },
        [code] {
            QWidget* alert = twoFactorPrompt();
            Journey::typeInto(Journey::part<QLineEdit>(alert, QStringLiteral("accessoryField")), code());
            Journey::click(Journey::part<QPushButton>(alert, QStringLiteral("defaultButton")));
            Journey::report("TWO FACTOR answered");
        }};
}

// The database's numbers of types, categories and records, as one line: "TYPES n CATEGORIES n RECORDS n".
void reportTypesAndCategories()
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    Journey::report("TYPES " + std::to_string(facade.typesForEditing(true).size()) + " CATEGORIES "
        + std::to_string(facade.categoriesForEditing(true).size()) + " RECORDS " + std::to_string(storedRecords()));
}

// The account's first download made the types: the main window in front with types to choose from.
Step typesArrived()
{
    return {"types made after the first download",
        [] {
            return mainWindowInFront()
                && !TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().typesForEditing(true).isEmpty();
        },
        reportTypesAndCategories};
}

// What the database holds now, the main window in front: its numbers of types, categories and records.
Step defaultSetReported()
{
    return {"types and categories reported", mainWindowInFront, reportTypesAndCategories};
}

// New Record (Ctrl+N) and the web logins type chosen in its type pop-up with the arrow keys, as a person picks one:
// the number of types offered, the type, the labels of its fields and which of them are masked, as the details view
// shows them.
std::vector<Step> newRecordShown()
{
    auto before = std::make_shared<qsizetype>(0);
    return {newRecordStep(before, "new record"),
        {"choose the next type",
            [] {
                TSNRecordDetailsViewController* view = detailsView();
                return view != nullptr && view->isAdding() && shownRow<TSNDetailsFieldCellView>() != nullptr;
            },
            [] {
                auto* types = Journey::part<QComboBox>(detailsView(), QStringLiteral("typesPopupButton"));
                Journey::report("NEW RECORD types offered " + std::to_string(types->count()));
                const int wanted = types->findText(LocalizedNames::webLogins(), Qt::MatchStartsWith);
                const int from = types->currentIndex();
                for (int step = 0; wanted >= 0 && step < std::abs(wanted - from); ++step)
                    QTest::keyClick(types, wanted > from ? Qt::Key_Down : Qt::Key_Up);
            }},
        {"new record shown",
            [] {
                TSNRecordDetailsViewController* view = detailsView();
                return view != nullptr && view->isAdding() && shownRow<TSNDetailsFieldCellView>() != nullptr;
            },
            [] {
                auto* types = Journey::part<QComboBox>(detailsView(), QStringLiteral("typesPopupButton"));
                std::string line = "NEW RECORD type " + (types ? types->currentText().toStdString() : "?");
                for (TSNDetailsFieldCellView* row : detailsView()->findChildren<TSNDetailsFieldCellView*>()) {
                    if (row->isVisible())
                        line += " | " + row->getLabel().toStdString() + (row->isMasked() ? " masked" : " clear");
                }
                Journey::report(line);
            }}};
}

// The device sync's direction (TD_DEVICE_SYNC_MODE: 0 desktop overrides device, 1 device overrides desktop, 2 two-way)
// chosen as a person chooses it: Settings in the left pane, then the option in the Wi-Fi sync's mode cells.
std::vector<Step> deviceSyncModeChosen()
{
    const int mode = qEnvironmentVariableIntValue("TD_DEVICE_SYNC_MODE");
    const int tag = mode == 0 ? SyncModeSetting::kDesktopOverridesDeviceTag
        : mode == 1           ? SyncModeSetting::kDeviceOverridesDesktopTag
                              : SyncModeSetting::kTwoWayTag;
    const auto cells = [] {
        auto* matrix = Journey::mainWindow() ? Journey::mainWindow()->findChild<SyncModeMatrix*>() : nullptr;
        return matrix != nullptr && matrix->isVisible() ? matrix : nullptr;
    };
    const auto settingsList = [] {
        auto* list = Journey::mainWindow()
            ? Journey::mainWindow()->findChild<QAbstractItemView*>(QStringLiteral("settingsTableView"))
            : nullptr;
        return list != nullptr && list->isVisible() ? list : nullptr;
    };
    // Each turn walks on from what is on screen (Settings, its sync row, the mode's cell) until the mode is stored: a
    // screen laid out again or left between the look and the click takes a person one more click, and the journey
    // too.
    auto lastClick = std::make_shared<QElapsedTimer>();
    auto cellClicked = std::make_shared<bool>(false);
    const Step settingsRow = leftPaneRowClicked(TSNLeftPaneCellView::kSettingsRow);
    const auto modeStored = [settingsList, cells, lastClick, cellClicked, settingsRow, tag, mode] {
        if (*cellClicked && SyncModeSetting::syncMode(TKUserDefaults::standardUserDefaults()) == mode)
            return true;
        if (!mainWindowInFront() || (lastClick->isValid() && lastClick->elapsed() < 500))
            return false;
        lastClick->start();
        if (SyncModeMatrix* shown = cells()) {
            Journey::click(shown->cellWithTag(tag));
            *cellClicked = true;
        } else if (QAbstractItemView* list = settingsList()) {
            const QRect rect = list->visualRect(list->model()->index(TSNSettingsViewController::kSyncRow, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        } else {
            settingsRow.act();
        }
        return false;
    };
    return {{"device sync mode chosen", modeStored,
                [] {
                    Journey::report("SYNC MODE "
                        + std::to_string(SyncModeSetting::syncMode(TKUserDefaults::standardUserDefaults())));
                }},
        leftPaneRowClicked(TSNLeftPaneCellView::kRecordsRow)};
}

// The port the application listens on for the device peer's mode (a Wi-Fi edition or a handheld), as a person finds
// it: in the debug log.
QString loggedListenerPort(const QString& mode)
{
    QFile log(QDir(Paths::applicationFolder()).filePath(QStringLiteral("DebugLog.txt")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QHash<QString, QString> lines{
        {QStringLiteral("wifi-iphone"), QStringLiteral("listening for the iPhone edition on port (\\d+)")},
        {QStringLiteral("wifi-android"), QStringLiteral("listening for the Android edition on port (\\d+)")},
        {QStringLiteral("handheld-blackberry"), QStringLiteral("the BlackBerry server listens on port (\\d+)")},
        {QStringLiteral("handheld-windows-phone"), QStringLiteral("the Windows Phone server listens on port (\\d+)")},
    };
    const QRegularExpression line(lines.value(mode, QStringLiteral("listening for the iPhone edition on port (\\d+)")));
    QString port;
    for (const QRegularExpressionMatch& match : line.globalMatch(QString::fromUtf8(log.readAll())))
        port = match.captured(1);
    return port;
}

// The device peer (TD_DEVICE_PEER, its state folder TD_DEVICE_PEER_STATE, its mode TD_DEVICE_PEER_MODE) started as a
// person starts it against the running application, with the password given; the application asks for the master
// password, which the person types; each line the peer prints is reported after "PEER ".
std::vector<Step> devicePeerSyncs(const QString& password)
{
    auto peer = std::make_shared<QProcess>();
    const QString mode = qEnvironmentVariable("TD_DEVICE_PEER_MODE");
    return {{"device peer starts",
                [mode] {
                    MainWindow* window = Journey::mainWindow();
                    return window != nullptr && window->isVisible() && QApplication::activeModalWidget() == nullptr
                        && !loggedListenerPort(mode).isEmpty();
                },
                [peer, mode, password] {
                    peer->setProcessChannelMode(QProcess::MergedChannels);
                    peer->start(qEnvironmentVariable("TD_DEVICE_PEER"),
                        {QStringLiteral("--state"), qEnvironmentVariable("TD_DEVICE_PEER_STATE"),
                            QStringLiteral("sync"), QStringLiteral("--mode"), mode, QStringLiteral("--port"),
                            loggedListenerPort(mode), QStringLiteral("--password"), password});
                }},
        // A device of a user other than the one open: the person types that user's password when asked (a device of
        // the open user is checked against its master password without asking).
        {"sync password typed when asked",
            [peer] {
                return frontWindow(QStringLiteral("mSyncLockPanel")) != nullptr
                    || peer->state() == QProcess::NotRunning;
            },
            [] {
                if (QWidget* panel = frontWindow(QStringLiteral("mSyncLockPanel"))) {
                    Journey::report("SYNC PASSWORD asked");
                    Journey::typeInto(
                        Journey::part<QLineEdit>(panel, QStringLiteral("mSyncPasswordField")), journeyPassword());
                    Journey::click(Journey::part<QPushButton>(panel, QStringLiteral("syncLockPanelOKButton")));
                }
            }},
        {"device peer done", [peer] { return peer->state() == QProcess::NotRunning; },
            [peer] {
                for (const QByteArray& line : peer->readAll().split('\n')) {
                    if (!line.trimmed().isEmpty())
                        Journey::report("PEER " + line.toStdString());
                }
            }}};
}

// The results sheet a two-way sync shows closed with Done: the sync reported its end on the main thread before the
// peer had its last answer, so the sheet is up by now when it comes at all.
Step syncResultsClosed()
{
    return {"sync results closed",
        [] {
            MainWindow* window = Journey::mainWindow();
            return frontWindow(QStringLiteral("SyncResultsWindowController")) != nullptr
                || (window != nullptr && window->isVisible() && QApplication::activeModalWidget() == nullptr);
        },
        [] {
            if (QWidget* sheet = frontWindow(QStringLiteral("SyncResultsWindowController"))) {
                Journey::report("SYNC RESULTS shown");
                Journey::click(Journey::part<QPushButton>(sheet, QStringLiteral("doneButton")));
            }
            // On the offscreen platform no window becomes active when the last panel over it closes.
            Journey::mainWindow()->activateWindow();
        }};
}

// --- Two installations of one cloud account, against the stand-in the test runs ---

bool hasRecordTitled(const QString& title)
{
    const QVariantList records = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().mItems();
    return std::any_of(records.begin(), records.end(),
        [&title](const QVariant& record) { return record.toMap().value(fieldKey(0)).toString() == title; });
}

// The left pane's "Last Sync:" text.
QString lastSyncText()
{
    auto* field =
        Journey::mainWindow() ? Journey::mainWindow()->findChild<QLabel*>(QStringLiteral("_lastSyncField")) : nullptr;
    return field ? field->text() : QString();
}

bool lastSyncShown()
{
    const QString text = lastSyncText();
    return text.startsWith(QStringLiteral("Last Sync:"))
        && !text.mid(QStringLiteral("Last Sync:").size()).trimmed().isEmpty();
}

// The toolbar's Sync button pressed once the passes before it have ended (one pass runs at a time; a press during
// one starts none), then the pass waited for: nothing queued, a newer last sync time, and the left pane's "Last
// Sync:" showing it. Should the press still have met a pass ending, it is pressed again once all is quiet, as a
// person would.
std::vector<Step> syncWithTheButton()
{
    struct Wait {
        std::int64_t before = 0;
        bool sawWork = false;
        QElapsedTimer quiet;
    };
    auto wait = std::make_shared<Wait>();
    const auto press = [wait] {
        wait->before = TSNRequestManager::sharedRequestManager().getLastSyncTime();
        wait->sawWork = false;
        wait->quiet.invalidate();
        Journey::click(widgetNamed<QToolButton>(Journey::mainWindow(), "_syncButton"));
    };
    return {{"press Sync",
                [] {
                    QToolButton* button = widgetNamed<QToolButton>(Journey::mainWindow(), "_syncButton");
                    return mainWindowInFront() && button->isVisible() && button->isEnabled() && lastSyncShown()
                        && TSNRequestManager::sharedRequestManager().numberOfCurrentlyRunningOperation() == 0;
                },
                press},
        // The pass has run when requests were queued (or the time moved) and all is quiet again, "Last Sync:"
        // showing when.
        {"synchronised",
            [wait, press] {
                TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
                const bool idle = mainWindowInFront() && manager.numberOfCurrentlyRunningOperation() == 0;
                wait->sawWork = wait->sawWork || !idle || manager.getLastSyncTime() > wait->before;
                if (!idle) {
                    wait->quiet.invalidate();
                    return false;
                }
                if (!wait->quiet.isValid())
                    wait->quiet.start();
                if (wait->sawWork)
                    return wait->quiet.elapsed() > 2500 && lastSyncShown();
                if (wait->quiet.elapsed() > 5000) {
                    Journey::report("SYNC pressed again");
                    press();
                }
                return false;
            },
            [] { Journey::report("SYNCED " + lastSyncText().simplified().toStdString()); }}};
}

// The steps given, then Sync pressed and its pass waited for, then Quit.
std::vector<Step> syncedAndQuit(std::vector<Step> steps)
{
    const std::vector<Step> sync = syncWithTheButton();
    steps.insert(steps.end(), sync.begin(), sync.end());
    steps.push_back(quitWithKeys());
    return steps;
}

Step recordArrives(const QString& title)
{
    return {"record arrives: " + title.toStdString(), [title] { return mainWindowInFront() && hasRecordTitled(title); },
        [title] { Journey::report("ARRIVED " + title.toStdString()); }};
}

Step recordGone(const QString& title)
{
    return {"record gone: " + title.toStdString(), [title] { return mainWindowInFront() && !hasRecordTitled(title); },
        [title] { Journey::report("GONE " + title.toStdString()); }};
}

// The record found by its title, the text appended to its title in the details view and saved.
std::vector<Step> editRecordTitled(const QString& title, const QString& appended)
{
    const std::vector<Step> found = search(title);
    std::vector<Step> steps{found.front()};
    const std::vector<Step> edited = editTheOneShown(appended);
    steps.insert(steps.end(), edited.begin(), edited.end());
    steps.push_back(found.back());
    return steps;
}

// The record found by its title, chosen, and deleted with Delete Record… and its question answered Yes.
std::vector<Step> deleteRecordTitled(const QString& title)
{
    const std::vector<Step> found = search(title);
    const std::vector<Step> edited = editTheOneShown(QString());
    return {found.front(), edited.front(), menuKeys("Delete Record", Qt::CTRL | Qt::Key_Backspace),
        answerAlertWith(QStringLiteral("delete the selected record"), QStringLiteral("Yes")), backToMainWindow(),
        found.back()};
}

const QString kCloudRecordTitle = QStringLiteral("Harbour bank");
// The record with an attachment the device journey adds on the desktop.
const QString kDeviceRecordTitle = QStringLiteral("Tide table");
const QString kCloudRecordEdit = QStringLiteral(" renewed");

// The file the attachment journeys attach (TD_JOURNEY_ATTACHMENT, written by the test).
QString journeyAttachment()
{
    return qEnvironmentVariable("TD_JOURNEY_ATTACHMENT");
}

// The attachment of the record at the index, once its file is here and opens with the record's key: its name and
// its text as the person would read it after saving it out.
std::optional<std::pair<QString, QByteArray>> savedAttachment(qsizetype index)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const QVariantMap record = facade.mItems().value(index).toMap();
    if (!record.contains(kKeyAttachment))
        return std::nullopt;
    const QString saved = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("saved-attachment"));
    QFile::remove(saved);
    QFile file(saved);
    if (!facade.downloadAttachmentof(std::uint32_t(index), saved) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return std::make_pair(record.value(kKeyAttachment).toMap().value(kAttachmentName).toString(), file.readAll());
}

// The record's attachment, once it reads as savedAttachment() reads it.
Step attachmentArrives(const QString& title)
{
    const auto readable = [title]() -> std::optional<std::pair<QString, QByteArray>> {
        const QVariantList records = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().mItems();
        for (qsizetype index = 0; index < records.size(); ++index) {
            if (records.at(index).toMap().value(fieldKey(0)).toString() == title)
                return savedAttachment(index);
        }
        return std::nullopt;
    };
    return {"attachment arrives: " + title.toStdString(),
        [readable] { return mainWindowInFront() && readable().has_value(); },
        [readable] {
            const auto [name, text] = *readable();
            Journey::report("ATTACHMENT " + name.toStdString() + " | " + text.toStdString());
        }};
}

// Each record's attachment that reads, one line each in title order: its record's title, its name and its text.
Step reportAttachments()
{
    return {"attachments reported", mainWindowInFront, [] {
                const QVariantList records = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().mItems();
                std::vector<std::string> lines;
                for (qsizetype index = 0; index < records.size(); ++index) {
                    if (const auto attachment = savedAttachment(index))
                        lines.push_back("ATTACHMENT "
                            + records.at(index).toMap().value(fieldKey(0)).toString().toStdString() + " | "
                            + attachment->first.toStdString() + " | " + attachment->second.toStdString());
                }
                std::sort(lines.begin(), lines.end());
                for (const std::string& line : lines)
                    Journey::report(line);
            }};
}

// --- File sync with a second database file ---

// The person's second database file: beside the home, under the same password.
QString otherDatabaseFile()
{
    return QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("Chart room.tdb"));
}
const QString kOtherFileRecordTitle = QStringLiteral("Chart room locker");
const QString kDeskRecordTitle = QStringLiteral("Desk drawer");

// The second file opened as file sync opens it, unlocked with the person's password; none when it cannot be.
std::unique_ptr<TessarinDataBaseWrapper> openOtherDatabaseFile()
{
    auto other = TessarinDataBaseWrapper::initWithFilePath(otherDatabaseFile());
    if (!other->decryptWrapperWithPassword(journeyPassword()))
        return nullptr;
    return other;
}

// The second file made from a copy of the person's own, with a record of its own added through the application's
// own calls, as another installation of the person's would have it.
Step otherDatabaseFileMade()
{
    return {"second database file made", mainWindowInFront, [] {
                TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
                FacadeResult code = FacadeResult::Success;
                const QString own = facade.databaseFilePathForUser(facade.getDefaultUser(), &code);
                QFile::remove(otherDatabaseFile());
                const std::unique_ptr<TessarinDataBaseWrapper> other =
                    QFile::copy(own, otherDatabaseFile()) ? openOtherDatabaseFile() : nullptr;
                QVariantMap record{{kRecordTypeUID, kUnfiledUIDText}, {kRecordCategoryUID, kUnfiledUIDText}};
                for (int i = 0; i < 10; ++i)
                    record.insert(fieldKey(i), i == 0 ? kOtherFileRecordTitle : QString());
                const bool made = other != nullptr && other->addNewItem(record) == FacadeResult::Success;
                Journey::report(made ? "OTHER FILE made" : "OTHER FILE not made");
            }};
}

// The second file's records, one line each in title order: its title.
Step reportOtherFileRecords()
{
    return {"second file's records reported", mainWindowInFront, [] {
                const std::unique_ptr<TessarinDataBaseWrapper> other = openOtherDatabaseFile();
                if (other == nullptr) {
                    Journey::report("OTHER FILE locked");
                    return;
                }
                std::vector<std::string> lines;
                for (const QVariant& entry : other->mItems())
                    lines.push_back("OTHER RECORD " + entry.toMap().value(fieldKey(0)).toString().toStdString());
                std::sort(lines.begin(), lines.end());
                for (const std::string& line : lines)
                    Journey::report(line);
            }};
}

// File > File Sync…, Add File with the second file chosen in the open panel, Check All to tick its row, Sync Now, and
// OK once the run is over; its row's outcome is reported.
std::vector<Step> fileSyncWithTheOtherFile()
{
    const auto sheet = [] {
        return qobject_cast<TKDatabaseSyncWindowController*>(
            frontWindow(QStringLiteral("DatabaseSyncWindowController")));
    };
    return {fileMenuItem("File Sync…"),
        {"file sync: Add File", [sheet] { return sheet() != nullptr; },
            [sheet] { Journey::click(sheet()->mAddFileButton); }},
        answerFilePanel(otherDatabaseFile()),
        {"file sync: Check All",
            [sheet] {
                TKDatabaseSyncWindowController* shown = sheet();
                return shown != nullptr && shown->rows().count() == 1;
            },
            [sheet] { Journey::click(sheet()->mCheckAllButton); }},
        {"file sync: Sync Now",
            [sheet] {
                TKDatabaseSyncWindowController* shown = sheet();
                return shown != nullptr && shown->rows().row(0).enabled && shown->mSyncNowButton->isEnabled();
            },
            [sheet] { Journey::click(sheet()->mSyncNowButton); }},
        {"file sync: OK once synchronised",
            [sheet] {
                TKDatabaseSyncWindowController* shown = sheet();
                return shown != nullptr && !shown->isRunning() && shown->mOKButton->isEnabled();
            },
            [sheet] {
                Journey::report("FILE SYNC " + sheet()->rows().progress(0).toString().toStdString());
                Journey::click(sheet()->mOKButton);
            }},
        backToMainWindow()};
}

// --- Records shared between two accounts, against the stand-in the test runs ---

// The account the shared records go to (TD_JOURNEY_RECIPIENT) and the share's own password.
QString journeyRecipient()
{
    return qEnvironmentVariable("TD_JOURNEY_RECIPIENT");
}
const QString kSharePassword = QStringLiteral("Gangway-Share-4");

// The record found by its title and chosen, then File > Share Securely… sent to the recipient with the share's
// password typed twice; done once the sending was confirmed.
std::vector<Step> shareRecordTitled(const QString& title)
{
    const std::vector<Step> found = search(title);
    const std::vector<Step> chosen = editTheOneShown(QString());
    return {found.front(), chosen.front(), fileMenuItem("Share Securely…"),
        {"share sheet", [] { return frontWindow(QStringLiteral("mShareRecordsPanel")) != nullptr; },
            [] {
                QWidget* sheet = frontWindow(QStringLiteral("mShareRecordsPanel"));
                Journey::typeInto(
                    Journey::part<QLineEdit>(sheet, QStringLiteral("mShareRecipientEmailField")), journeyRecipient());
                for (const char* field : {"mShareRecordsPasswordField", "mShareRecordsConfirmPasswordField"})
                    Journey::typeInto(Journey::part<QLineEdit>(sheet, QString::fromLatin1(field)), kSharePassword);
                Journey::click(qobject_cast<ShareRecordsSheet*>(sheet)->okButton());
            }},
        answerAlert(QStringLiteral("1 record was shared")), backToMainWindow(), found.back()};
}

// File > Records Received…: the first package chosen in the list and imported with the share's password; done once
// the import was confirmed.
std::vector<Step> acceptReceivedRecords()
{
    const auto outline = []() -> QTreeView* {
        QWidget* panel = Journey::shownWindow(QStringLiteral("mRecordsReceivedPanel"));
        auto* view = Journey::part<QTreeView>(panel, QStringLiteral("mRecordsReceivedOutlineView"));
        return view != nullptr && view->model() != nullptr && view->model()->rowCount() > 0 ? view : nullptr;
    };
    return {fileMenuItem("Records Received…"),
        {"received package chosen and imported", [outline] { return outline() != nullptr; },
            [outline] {
                QTreeView* view = outline();
                Journey::report("RECEIVED " + view->model()->index(0, 0).data().toString().toStdString());
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(view->model()->index(0, 0)).center());
                Journey::click(qobject_cast<RecordsReceivedPanel*>(view->window())->importButton());
            }},
        // The question is the prompt's title; its field takes the password.
        {"share password",
            [] {
                QWidget* alert = frontWindow(QStringLiteral("alertPanel"));
                auto* question = Journey::part<QLabel>(alert, QStringLiteral("titleLabel"));
                return question != nullptr && question->text().contains(QStringLiteral("password to import"))
                    && Journey::part<QLineEdit>(alert, QStringLiteral("accessoryField")) != nullptr;
            },
            [] {
                QWidget* alert = frontWindow(QStringLiteral("alertPanel"));
                Journey::typeInto(Journey::part<QLineEdit>(alert, QStringLiteral("accessoryField")), kSharePassword);
                Journey::click(Journey::part<QPushButton>(alert, QStringLiteral("defaultButton")));
            }},
        answerAlert(QStringLiteral("1 shared record was received")), backToMainWindow()};
}

// The person opens the activation link of the mail while the application still asks about it: the account in the
// stand-in's state folder (the outbox's parent) is activated, as its activate command does.
Step accountActivatedFromTheMail()
{
    return {"account activated",
        [] { return Journey::shownAlertMessage().contains(QStringLiteral("activation link")); },
        [] {
            const QDir state = QFileInfo(qEnvironmentVariable("TD_JOURNEY_OUTBOX")).dir();
            StandInService service(state.filePath(QStringLiteral("standin.sqlite")), {});
            Journey::report(service.activate(journeyAccount()) ? "ACTIVATED" : "NOT ACTIVATED");
        }};
}

// The pass that follows the activation has run: "Last Sync:" shows it, and the requests have been quiet a while
// (its upload follows the download). The type pop-up's entries are then reported, as a person reads them.
Step typesShownAfterTheFirstPass()
{
    auto quiet = std::make_shared<QElapsedTimer>();
    return {"types shown after the first pass",
        [quiet] {
            TSNRequestManager& manager = TSNRequestManager::sharedRequestManager();
            if (!mainWindowInFront() || manager.numberOfCurrentlyRunningOperation() != 0
                || manager.getLastSyncTime() <= 0 || !lastSyncShown()) {
                quiet->invalidate();
                return false;
            }
            if (!quiet->isValid())
                quiet->start();
            return quiet->elapsed() > 2500;
        },
        [] {
            auto* types = widgetNamed<QComboBox>(Journey::mainWindow(), "mTypesPopup");
            std::string line = "POPUP TYPES";
            for (int i = 0; i < types->count(); ++i)
                line += " [" + types->itemText(i).toStdString() + "]";
            Journey::report(line);
            reportTypesAndCategories();
        }};
}

// --- The account's other screens and mails, against the stand-in the test runs ---

// The stand-in's outbox (TD_JOURNEY_OUTBOX): the texts of its mails, oldest first.
QStringList outboxMails()
{
    QStringList mails;
    const QDir outbox(qEnvironmentVariable("TD_JOURNEY_OUTBOX"));
    for (const QString& name : outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile mail(outbox.filePath(name));
        if (mail.open(QIODevice::ReadOnly))
            mails.append(QString::fromUtf8(mail.readAll()));
    }
    return mails;
}

// The sign-in code of the newest mail that carries one, as a person copies it from the mail.
QString mailedSignInCode()
{
    const QRegularExpression code(QStringLiteral("code to finish signing in to \\S+ is (\\d+)"));
    QString found;
    for (const QString& mail : outboxMails()) {
        const QRegularExpressionMatch match = code.match(mail);
        if (match.hasMatch())
            found = match.captured(1);
    }
    return found;
}

template <class Screen> Screen* shownScreen()
{
    Screen* screen = Journey::mainWindow() ? Journey::mainWindow()->findChild<Screen*>() : nullptr;
    return screen != nullptr && screen->isVisible() ? screen : nullptr;
}

// The dashboard from the left pane; once the account's records are counted as wanted, its tiles are reported. A
// change saved just before may still wait in the upload queue: other figures are asked for again by a new visit, as
// a person would.
std::vector<Step> dashboardFigures(const std::function<bool(int)>& wanted)
{
    auto visited = std::make_shared<QElapsedTimer>();
    const Step visit = leftPaneRowClicked(TSNLeftPaneCellView::kDashboardRow);
    return {{visit.name, visit.ready,
                [visited, act = visit.act] {
                    visited->start();
                    act();
                }},
        {"dashboard figures shown",
            [visited, wanted, act = visit.act] {
                auto* dashboard = shownScreen<TSNDashboardViewController>();
                if (!mainWindowInFront() || dashboard == nullptr)
                    return false;
                // The tiles show a dash until the figures came.
                bool counted = false;
                const int records = dashboard->midRecordsCountField()->text().toInt(&counted);
                if (counted && !wanted(records) && visited->elapsed() > 2000) {
                    visited->restart();
                    leftPaneRowClicked(TSNLeftPaneCellView::kRecordsRow).act();
                    act();
                }
                return counted && wanted(records);
            },
            [] {
                auto* dashboard = shownScreen<TSNDashboardViewController>();
                Journey::report("DASHBOARD categories " + dashboard->midCategoriesCountField()->text().toStdString()
                    + " types " + dashboard->midTypesCountField()->text().toStdString() + " records "
                    + dashboard->midRecordsCountField()->text().toStdString());
            }}};
}

Step masterBackupShown()
{
    return {"master backup shown",
        [] {
            auto* backups = shownScreen<TSNBackupViewController>();
            return mainWindowInFront() && backups != nullptr && backups->masterBackupHolder()->isVisible();
        },
        [] {
            auto* backups = shownScreen<TSNBackupViewController>();
            Journey::report("MASTER " + backups->masterBackupDateLabel()->text().toStdString());
        }};
}

Step backupScreenButton(const char* name)
{
    return {std::string("backups screen: ") + name,
        [name] {
            auto* backups = shownScreen<TSNBackupViewController>();
            auto* button = Journey::part<QPushButton>(backups, QString::fromLatin1(name));
            return mainWindowInFront() && button != nullptr && button->isVisible() && button->isEnabled();
        },
        [name] {
            Journey::click(
                Journey::part<QPushButton>(shownScreen<TSNBackupViewController>(), QString::fromLatin1(name)));
        }};
}

// The current rows made the master backup on the backups screen.
std::vector<Step> masterBackupMade()
{
    return {leftPaneRowClicked(TSNLeftPaneCellView::kBackupRow), backupScreenButton("backupSaveButton"),
        masterBackupShown(), leftPaneRowClicked(TSNLeftPaneCellView::kRecordsRow)};
}

// The master backup restored on the backups screen, the question answered Yes.
std::vector<Step> masterBackupRestored()
{
    return {leftPaneRowClicked(TSNLeftPaneCellView::kBackupRow), masterBackupShown(),
        backupScreenButton("masterBackupRestoreButton"),
        answerAlertWith(QStringLiteral("restore"), QStringLiteral("Yes")),
        answerAlert(QStringLiteral("have been restored")), backToMainWindow(),
        leftPaneRowClicked(TSNLeftPaneCellView::kRecordsRow)};
}

// Email Records… of the File menu: every record, the file's password twice, the address typed and Send; done once
// the mail is in the outbox.
std::vector<Step> recordsMailed(const QString& to)
{
    auto before = std::make_shared<qsizetype>(0);
    return {fileMenuItem("Email Records…"),
        {"email panel", [] { return frontWindow(QStringLiteral("mqRFEmailPanel")) != nullptr; },
            [before] {
                *before = outboxMails().size();
                auto* panel = qobject_cast<QRFEmailPanel*>(frontWindow(QStringLiteral("mqRFEmailPanel")));
                Journey::click(panel->okButton());
            }},
        answerPasswordPanel(
            "mqrfExportPasswordPanel", {"mqrfExportNewPasswordField", "mqrfExportConfirmPasswordField"}),
        {"mail panel", [] { return frontWindow(QStringLiteral("mSingleRecordEmailPanel")) != nullptr; },
            [to] {
                auto* panel =
                    qobject_cast<SingleRecordEmailPanel*>(frontWindow(QStringLiteral("mSingleRecordEmailPanel")));
                Journey::report("MAIL attachment " + panel->attachmentLabel()->text().toStdString());
                Journey::typeInto(panel->toField(), to);
                Journey::click(panel->sendButton());
            }},
        {"mail in the outbox", [before] { return outboxMails().size() > *before; }, [] { Journey::report("MAILED"); }},
        backToMainWindow()};
}

const std::map<std::string, std::vector<Step> (*)()>& journeys()
{
    static const std::map<std::string, std::vector<Step> (*)()> named{
        {"cloud, first start, an account created and a record added and synchronised",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(true),
                    firstStartPassword(true, true), finishSetup(), mainWindowShown()};
                for (const std::vector<Step>& part : {addRecord(1, kCloudRecordTitle), syncWithTheButton()})
                    steps.insert(steps.end(), part.begin(), part.end());
                steps.insert(steps.end(), {reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, an account created and a record with an attachment added and synchronised",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(true),
                    firstStartPassword(true, false), finishSetup(), mainWindowShown(), typesArrived()};
                for (const std::vector<Step>& part :
                    {addRecord(1, kCloudRecordTitle, journeyAttachment()), syncWithTheButton()})
                    steps.insert(steps.end(), part.begin(), part.end());
                steps.insert(steps.end(), {reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, signed in to the account, the attachment arrives",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(false), cloudSignIn(),
                    recordArrives(kCloudRecordTitle)};
                const std::vector<Step> synced = syncWithTheButton();
                steps.insert(steps.end(), synced.begin(), synced.end());
                steps.insert(steps.end(), {attachmentArrives(kCloudRecordTitle), reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, an account created and a record shared with another account",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(true),
                    firstStartPassword(true, false), finishSetup(), mainWindowShown(), typesArrived()};
                for (const std::vector<Step>& part :
                    {addRecord(1, kCloudRecordTitle), shareRecordTitled(kCloudRecordTitle)})
                    steps.insert(steps.end(), part.begin(), part.end());
                steps.insert(steps.end(), {reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, signed in to the other account, the shared record accepted",
            [] {
                std::vector<Step> steps{
                    chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(false), cloudSignIn(), typesArrived()};
                const std::vector<Step> accepted = acceptReceivedRecords();
                steps.insert(steps.end(), accepted.begin(), accepted.end());
                steps.insert(steps.end(), {recordArrives(kCloudRecordTitle), reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, signed in to the account, the record edited and synchronised",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(false), cloudSignIn(),
                    recordArrives(kCloudRecordTitle)};
                for (const std::vector<Step>& part :
                    {syncWithTheButton(), editRecordTitled(kCloudRecordTitle, kCloudRecordEdit), syncWithTheButton()})
                    steps.insert(steps.end(), part.begin(), part.end());
                steps.insert(steps.end(), {reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, later start, the edit arrives and the record is deleted",
            [] {
                std::vector<Step> steps{unlock(journeyPassword()), mainWindowShown()};
                for (const std::vector<Step>& part :
                    {syncWithTheButton(), std::vector<Step>{recordArrives(kCloudRecordTitle + kCloudRecordEdit)},
                        deleteRecordTitled(kCloudRecordTitle + kCloudRecordEdit), syncWithTheButton()})
                    steps.insert(steps.end(), part.begin(), part.end());
                steps.insert(steps.end(), {reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, later start, the deletion arrives",
            [] {
                std::vector<Step> steps{unlock(journeyPassword()), mainWindowShown()};
                const std::vector<Step> synced = syncWithTheButton();
                steps.insert(steps.end(), synced.begin(), synced.end());
                steps.insert(
                    steps.end(), {recordGone(kCloudRecordTitle + kCloudRecordEdit), reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, an account created without sample records, its screens and a mailed export",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(true),
                    firstStartPassword(true, false), finishSetup(), mainWindowShown(), typesArrived()};
                // The saved record goes to the account by itself.
                for (const std::vector<Step>& part :
                    {addRecord(1, kCloudRecordTitle), dashboardFigures([](int records) { return records > 0; }),
                        masterBackupMade(), recordsMailed(QStringLiteral("deck@example.org"))})
                    steps.insert(steps.end(), part.begin(), part.end());
                steps.insert(steps.end(), {reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, an account created without sample records, not yet activated",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(true),
                    firstStartPassword(true, false), finishSetup(),
                    // The pass that starts with the main window finds the account waiting for its activation.
                    answerAlert(QStringLiteral("activation link")), backToMainWindow(), mainWindowShown(),
                    defaultSetReported(), quitWithKeys()};
            }},
        {"cloud, first start, an account created without sample records, activated before the question is answered",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(true),
                    firstStartPassword(true, false), finishSetup(), accountActivatedFromTheMail(),
                    answerAlert(QStringLiteral("activation link")), backToMainWindow(), typesShownAfterTheFirstPass(),
                    quitWithKeys()};
            }},
        {"cloud, first start, signed in to the account, its types reported",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(false), cloudSignIn(),
                    typesArrived(), quitWithKeys()};
            }},
        {"cloud, later start, the record deleted and the master backup restored",
            [] {
                std::vector<Step> steps{unlock(journeyPassword()), mainWindowShown()};
                for (const std::vector<Step>& part : {deleteRecordTitled(kCloudRecordTitle), syncWithTheButton(),
                         std::vector<Step>{recordGone(kCloudRecordTitle)}, masterBackupRestored()})
                    steps.insert(steps.end(), part.begin(), part.end());
                steps.insert(steps.end(), {recordArrives(kCloudRecordTitle), reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"cloud, first start, signed in with the mailed code",
            [] {
                return std::vector<Step>{chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(false), cloudSignIn(),
                    answerTheTwoFactorPrompt(mailedSignInCode), typesArrived(), quitWithKeys()};
            }},
        {"cloud, later start, synced with the button",
            [] {
                return syncedAndQuit({unlock(journeyPassword()), mainWindowShown()});
            }},
        {"cloud, later start, the mailed code asked for, synced with the button",
            [] {
                return syncedAndQuit({unlock(journeyPassword()), answerTheTwoFactorPrompt(mailedSignInCode),
                    backToMainWindow(), mainWindowShown()});
            }},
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
        {"first start, cloud synchronisation with an account, Escape on the set-up and the code",
            [] {
                std::vector<Step> steps{escapeTheSetupWindow(),
                    answerAlertWith(QStringLiteral("how you want to synchronise"), QStringLiteral("Choose")),
                    chooseSyncMethod(SyncMethod::kCloud), cloudAccountPage(false), cloudSignIn(),
                    escapeTheTwoFactorPrompt(qEnvironmentVariable("TD_JOURNEY_TWO_FACTOR_CODE")),
                    answerTheTwoFactorPrompt([] { return qEnvironmentVariable("TD_JOURNEY_TWO_FACTOR_CODE"); }),
                    typesArrived()};
                const std::vector<Step> record = newRecordShown();
                steps.insert(steps.end(), record.begin(), record.end());
                steps.push_back(quitWithKeys());
                return steps;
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
        {"later start, three records added, searched and one edited",
            [] {
                std::vector<Step> steps{unlock(journeyPassword()), mainWindowShown()};
                for (const auto& [typeSteps, title] :
                    std::vector<std::pair<int, QString>>{{1, QStringLiteral("Harbour bank")},
                        {2, QStringLiteral("Quay card")}, {3, QStringLiteral("Lighthouse note")}}) {
                    const std::vector<Step> adding = addRecord(typeSteps, title);
                    steps.insert(steps.end(), adding.begin(), adding.end());
                }
                const std::vector<Step> found = search(QStringLiteral("Quay"));
                steps.insert(steps.end(), found.begin(), found.end() - 1);
                const std::vector<Step> edited = editTheOneShown(QStringLiteral(" renewed"));
                steps.insert(steps.end(), edited.begin(), edited.end());
                steps.push_back(found.back());
                steps.push_back(quitWithKeys());
                return steps;
            }},
        {"later start, a record typed with Tab",
            [] {
                std::vector<Step> steps{unlock(journeyPassword()), mainWindowShown()};
                const std::vector<Step> adding = addRecordWithTab(
                    QStringLiteral("Ferry pass"), {QStringLiteral("Pier 4"), QStringLiteral("Deck B")});
                steps.insert(steps.end(), adding.begin(), adding.end());
                steps.insert(steps.end(), {reportRecords(), quitWithKeys()});
                return steps;
            }},
        {"first start, no synchronisation, a pattern",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kNone)};
                const std::vector<Step> pattern = firstStartPattern();
                steps.insert(steps.end(), pattern.begin(), pattern.end());
                steps.insert(steps.end(), {finishSetup(), mainWindowShown(), quitWithKeys()});
                return steps;
            }},
        {"later start, pattern",
            [] {
                return std::vector<Step>{unlockWithPattern(), mainWindowShown(), quitWithKeys()};
            }},
        {"later start, password",
            [] {
                return std::vector<Step>{unlock(journeyPassword()), mainWindowShown(), quitWithKeys()};
            }},
        {"later start, password, a second launch with too many files",
            [] {
                return std::vector<Step>{
                    unlock(journeyPassword()), mainWindowShown(), secondLaunchWithTooManyFiles(), quitWithKeys()};
            }},
        {"later start, wrong then right password, lock and unlock",
            [] {
                return std::vector<Step>{unlock(QStringLiteral("not-the-password")), answerAlert(QString()),
                    unlock(journeyPassword()), mainWindowShown(), menuKeys("Lock", Qt::CTRL | Qt::Key_L),
                    lockedShowsNoRecords(), unlock(journeyPassword()), mainWindowShown(), quitWithKeys()};
            }},
        {"first start, records exported as qRF", [] { return exportJourney("qRF"); }},
        {"first start, records exported as CSV", [] { return exportJourney("CSV"); }},
        {"first start, records exported as sQRF", [] { return exportJourney("sQRF"); }},
        {"first start, records imported from qRF", [] { return importJourney("qRF"); }},
        {"first start, records imported from CSV", [] { return importJourney("CSV"); }},
        {"first start, records imported from sQRF", [] { return importJourney("sQRF"); }},
        {"first start, records backed up", [] { return backupJourney(); }},
        {"first start, records restored from the backup", [] { return restoreJourney(); }},
        {"later start, a second user added",
            [] {
                return std::vector<Step>{
                    unlock(journeyPassword()), mainWindowShown(), addSecondUserThroughTheFacade(), quitWithKeys()};
            }},
        {"later start, a user added in the users editor",
            [] {
                std::vector<Step> steps{unlock(journeyPassword()), mainWindowShown()};
                const std::vector<Step> adding = addUserThroughTheUsersEditor();
                steps.insert(steps.end(), adding.begin(), adding.end());
                steps.push_back(quitWithKeys());
                return steps;
            }},
        {"later start, the dashboard and sharing without a cloud service",
            [] {
                const QString notConfigured = QStringLiteral("not configured");
                return std::vector<Step>{unlock(journeyPassword()), mainWindowShown(),
                    leftPaneRowClicked(TSNLeftPaneCellView::kDashboardRow),
                    answerAlertWith(QStringLiteral("available only for cloud sync users"), QStringLiteral("No")),
                    backToMainWindow(), dashboardShown(), fileMenuItem("Share Securely…"), answerAlert(notConfigured),
                    backToMainWindow(), quitWithKeys()};
            }},
        {"first start, Wi-Fi synchronisation, a password, a device peer syncs after a wrong password",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kWiFiOnly), firstStartPassword(true, true),
                    finishSetup(), mainWindowShown()};
                const std::vector<Step> adding = addRecord(1, kDeviceRecordTitle, journeyAttachment());
                steps.insert(steps.end(), adding.begin(), adding.end());
                steps.push_back(reportRecords());
                const std::vector<Step> mode = deviceSyncModeChosen();
                steps.insert(steps.end(), mode.begin(), mode.end());
                for (const QString& password : {QStringLiteral("not-the-password"), journeyPassword()}) {
                    const std::vector<Step> sync = devicePeerSyncs(password);
                    steps.insert(steps.end(), sync.begin(), sync.end());
                    steps.push_back(syncResultsClosed());
                }
                steps.insert(steps.end(), {reportRecords(), reportAttachments(), quitWithKeys()});
                return steps;
            }},
        {"first start, no synchronisation, a password, a second file synchronised with File Sync",
            [] {
                std::vector<Step> steps{chooseSyncMethod(SyncMethod::kNone), firstStartPassword(true, true),
                    finishSetup(), mainWindowShown(), otherDatabaseFileMade()};
                for (const std::vector<Step>& more : {addRecord(1, kDeskRecordTitle), fileSyncWithTheOtherFile()})
                    steps.insert(steps.end(), more.begin(), more.end());
                steps.insert(steps.end(), {reportRecords(), reportOtherFileRecords(), quitWithKeys()});
                return steps;
            }},
        {"later start, password, the records reported",
            [] {
                return std::vector<Step>{unlock(journeyPassword()), mainWindowShown(), reportRecords(),
                    reportOtherFileRecords(), quitWithKeys()};
            }},
        {"later start, the second user chosen",
            [] {
                return std::vector<Step>{chooseTheOtherUser(), unlock(kSecondUserPassword), mainWindowShown(),
                    reportRecords(), quitWithKeys()};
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
