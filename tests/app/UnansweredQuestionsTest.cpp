// A question that ends without a press (Escape, its close button, SIGTERM, power-off, the lock panel's Quit over it,
// the tenth wrong password) runs none of its buttons' work: nothing is deleted, reset or imported.
#include "ControllerFixture.h"
#include "LaterCommandFakes.h"

#include "app/RecordBrowser/RecordListModel.h"
#include "app/TKResetDatabaseWindowController.h"
#include "editors/EditorScreenSupport.h"
#include "editors/TKCategoryEditWindowController.h"
#include "editors/TKCategoryTableView.h"
#include "editors/TSNAttachmentsCellView.h"
#include "lock/LockPanel.h"
#include "model/SettingsKeys.h"
#include "platform/SystemEvents.h"
#include "support/WidgetNamed.h"
#include "widgets/QtAlertPresenter.h"
#include "widgets/TSNRecordListCellView.h"

#include <QDBusConnection>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {

const QString kQuestionsPassword = QStringLiteral("Correct-Horse-7");

enum class EndWay { Escape, CloseButton, TermSignal, PowerOff, LockPanelQuit, TenthWrongPassword };

struct DestructiveQuestion {
    const char* name;
    // A part of the question's text, for the path a file hand-over names.
    std::function<QString(const QString& path)> question;
    // Asks the question (its work runs on the answer that runs it); answers whether anything changed.
    std::function<bool(RecordingController& controller, const QString& path)> ask;
};

class UnansweredQuestionsTest : public ControllerFixture,
                                public ::testing::WithParamInterface<std::tuple<DestructiveQuestion, EndWay>> {
protected:
    void TearDown() override
    {
        setAlertPresenter(m_previousPresenter);
        ControllerFixture::TearDown();
    }

    // Acts once on what is up: the question is ended the row's way; the lock panel is quit or given a wrong
    // password; the lock panel's own alerts are acknowledged.
    void actOnWhatIsUp(RecordingController& controller, EndWay way, const QString& question)
    {
        QWidget* up = QApplication::activeModalWidget();
        if (auto* panel = qobject_cast<LockPanel*>(up); panel != nullptr && panel->isVisible()) {
            if (way == EndWay::LockPanelQuit) {
                controller.lockFlow().lockPanelQuit();
            } else if (!panel->isWaiting() && !m_signingIn) {
                // Posted: the alerts it brings up run their own loops, in which this timer must fire again.
                m_signingIn = true;
                QTimer::singleShot(0, panel, [this, panel] {
                    panel->setPasswordText(QStringLiteral("wrong-one"));
                    Q_EMIT panel->signInRequested();
                    m_signingIn = false;
                });
            }
            return;
        }
        auto* alert = qobject_cast<AlertDialog*>(up);
        if (alert == nullptr || !alert->isVisible())
            return;
        if (!alert->findChild<QLabel*>(QStringLiteral("messageLabel"))->text().contains(question)) {
            alert->findChild<QPushButton*>(QStringLiteral("defaultButton"))->click();
            return;
        }
        if (m_questionEnded)
            return;
        m_questionEnded = true;
        switch (way) {
        case EndWay::Escape:
            QTest::keyClick(alert, Qt::Key_Escape);
            break;
        case EndWay::CloseButton:
            alert->close();
            break;
        case EndWay::TermSignal:
            std::raise(SIGTERM);
            break;
        case EndWay::PowerOff:
            systemEvents.powerOff();
            break;
        case EndWay::LockPanelQuit:
        case EndWay::TenthWrongPassword:
            // As the auto-lock does: the lock panel comes up over the question.
            QTimer::singleShot(0, &controller, [&controller] { controller.lockFlow().displayLockPanel(); });
            break;
        }
    }

    AlertPresenter* m_previousPresenter = nullptr;
    bool m_questionEnded = false;
    bool m_signingIn = false;
};

TEST_P(UnansweredQuestionsTest, NothingIsDeletedResetOrImported)
{
    const auto& [row, way] = GetParam();
    useFixtureData(kQuestionsPassword);
    chooseSyncMethod(SyncMethod::kNone);
    ASSERT_TRUE(facade().decryptWrapperWithPassword(kQuestionsPassword));
    std::optional<LogindSystemEvents> termSignal;
    if (way == EndWay::TermSignal) {
        termSignal.emplace(QDBusConnection(QStringLiteral("no bus")), true);
        SystemEvents::setSharedForTesting(&*termSignal);
    }
    RecordingController& controller = makeShownController();
    if (way == EndWay::TenthWrongPassword) {
        ASSERT_EQ(facade().setNumberofAttemptsLeft(9, facade().getDefaultUser()), FacadeResult::Success);
        // The lock-out's own deletion is a setting of its own; here only the question's work is looked for.
        setStored(SettingsKeys::kClearDataOnAccountLock, QVariant(0));
    }
    FakeImportCommands imports;
    FacadeResult code = FacadeResult::Success;
    const QString databasePath = facade().databaseFilePathForUser(facade().getDefaultUser(), &code);
    const qsizetype recordCount = facade().mItems().size();
    lockPanelAnswer.reset();
    leaveEventLoops = true;
    m_previousPresenter = setAlertPresenter(&QtAlertPresenter::shared());
    QTimer actor;
    const QString path = homePath(QStringLiteral("handed-over.qrf"));
    QObject::connect(&actor, &QTimer::timeout,
        [&, way = way, question = row.question(path)] { actOnWhatIsUp(controller, way, question); });
    actor.start(5);

    const bool changed = row.ask(controller, path);
    actor.stop();
    // The quit left the application's loops; the next exec() runs them again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    SystemEvents::setSharedForTesting(&systemEvents);

    EXPECT_TRUE(m_questionEnded);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(QFile::exists(databasePath));
    EXPECT_EQ(facade().mItems().size(), recordCount);
    EXPECT_TRUE(imports.qrfImports.isEmpty());
    EXPECT_TRUE(controller.mimportFileName().isEmpty());
    const bool quits = way != EndWay::Escape && way != EndWay::CloseButton;
    EXPECT_EQ(leaves, quits ? 1 : 0);
}

// A question whose text does not depend on the path.
std::function<QString(const QString&)> questionTextOf(const QString& text)
{
    return [text](const QString&) { return text; };
}

const DestructiveQuestion kLogout{"Logout",
    questionTextOf(
        QStringLiteral("Are you sure you want to log out? This operation will completely delete all Tessarin "
                       "Dadi data on this system. Your records will remain on the cloud server.")),
    [](RecordingController& controller, const QString&) {
        controller.resetTessarin(QStringLiteral("Logout"));
        return false; // the checks of every row look at the files
    }};

const DestructiveQuestion kOpenedFile{"OpenedFileImport",
    [](const QString& path) { return QStringLiteral("Do you want to import the file %1?").arg(path); },
    [](RecordingController& controller, const QString& path) {
        controller.applicationOpenFile(path);
        return false; // the checks of every row look at the import
    }};

const DestructiveQuestion kDeleteRecord{"DeleteSelectedRecord",
    questionTextOf(QStringLiteral("Are you really sure you want to delete the selected record(s)?")),
    [](RecordingController& controller, const QString&) {
        widgetNamed<QListView>(controller.mainWindow(), "mColumnViewDescriptionTable")
            ->selectionModel()
            ->setCurrentIndex(controller.recordListModel()->index(0), QItemSelectionModel::ClearAndSelect);
        controller.deleteSelected();
        return false; // the checks of every row count the records
    }};

// The type and category screens' question, its answer standing for their deletion.
const DestructiveQuestion kEditorDeletion{"EditorScreenDeletion",
    questionTextOf(QStringLiteral("Delete the category \"Business\"?")), [](RecordingController&, const QString&) {
        return confirmEditorDeletion(QStringLiteral("Delete the category \"Business\"?"));
    }};

// The ticked records' Delete of the action bar.
const DestructiveQuestion kDeleteTicked{"DeleteTickedRecords",
    questionTextOf(QStringLiteral("Are you really sure you want to delete the selected record(s)?")),
    [](RecordingController& controller, const QString&) {
        controller.setEditingRecordsList(true);
        TSNRecordListCellView cell;
        cell.setRecordDictionary(controller.recordListModel()->index(0).data(RecordListModel::RecordRole).toMap(), 0);
        controller.recordListCellView(&cell, true);
        controller.deleteSlectedRecords();
        return false; // the checks of every row count the records
    }};

// The categories and types sheet: deleting a category (its records move to Unfiled).
const DestructiveQuestion kSheetCategory{"SheetDeleteCategory",
    questionTextOf(QStringLiteral("Deleting a category will cause all entries")),
    [](RecordingController&, const QString&) {
        TKCategoryEditWindowController sheet(&TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
        sheet.chooseListForSender(QString(), TKCategoryEditWindowController::kEditCategoriesTag);
        sheet.reloadData();
        const int rows = sheet.numberOfRowsInTableView();
        for (int row = 0; row < rows; ++row)
            if (sheet.nameOfRow(row) == QStringLiteral("Business"))
                sheet.tableView()->selectRow(row);
        sheet.deleteSelectedEntry();
        return sheet.numberOfRowsInTableView() != rows;
    }};

// The details view's attachment row: Delete drops the attachment.
const DestructiveQuestion kAttachmentRow{"DeleteAttachment",
    questionTextOf(QStringLiteral("Are you sure you want to delete attachment?")),
    [](RecordingController&, const QString&) {
        TSNAttachmentsCellView cell;
        cell.setAttachmentDictionary(QVariantMap{{TSNAttachmentsCellView::kNameKey, QStringLiteral("deed.pdf")}});
        cell.deleteAttachment();
        return cell.attachmentDictionary().isEmpty();
    }};

// The reset wizard's erase of the current user: Continue erases.
const DestructiveQuestion kResetWizardErase{"ResetWizardErase",
    questionTextOf(QStringLiteral("This will erase the data for this user.")),
    [](RecordingController&, const QString&) {
        TKResetDatabaseWindowController wizard(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper());
        wizard.configureUI();
        wizard.chooseArchiveOrErase(TKResetDatabaseWindowController::kEraseRow);
        wizard.chooseUsers(TKResetDatabaseWindowController::kCurrentUserRow);
        wizard.mNextButton->click();
        return false; // the checks of every row look at the database file
    }};

std::string endWayName(EndWay way)
{
    switch (way) {
    case EndWay::Escape:
        return "Escape";
    case EndWay::CloseButton:
        return "CloseButton";
    case EndWay::TermSignal:
        return "TermSignal";
    case EndWay::PowerOff:
        return "PowerOff";
    case EndWay::LockPanelQuit:
        return "LockPanelQuit";
    case EndWay::TenthWrongPassword:
        return "TenthWrongPassword";
    }
    return "Unknown";
}

std::vector<DestructiveQuestion> destructiveQuestions()
{
    return {kLogout, kOpenedFile, kDeleteRecord, kDeleteTicked, kEditorDeletion, kSheetCategory, kAttachmentRow,
        kResetWizardErase};
}

INSTANTIATE_TEST_SUITE_P(Questions, UnansweredQuestionsTest,
    ::testing::Combine(::testing::ValuesIn(destructiveQuestions()),
        ::testing::Values(EndWay::Escape, EndWay::CloseButton, EndWay::TermSignal, EndWay::PowerOff,
            EndWay::LockPanelQuit, EndWay::TenthWrongPassword)),
    [](const ::testing::TestParamInfo<std::tuple<DestructiveQuestion, EndWay>>& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + endWayName(std::get<1>(testCase.param));
    });

} // namespace
