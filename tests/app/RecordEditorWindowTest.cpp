// The record editor window in the application: the older-editor interface and the details pane reach it with every
// member, a copy it stores goes to the event log, printing paints its record straight onto the printer, and
// locking ends a window that is up.
#include "ControllerFixture.h"

#include "app/LaterCommands.h"
#include "app/RecordEditorWindowHooks.h"
#include "editors/DetailsRecordEditor.h"
#include "editors/DetailsWindowHost.h"
#include "editors/TKDetailsWindowController.h"
#include "facade/StoredItemKeys.h"
#include "support/PdfPrintService.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class RecordEditorWindowTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useFixtureData();
        m_window = std::make_unique<TKDetailsWindowController>(nullptr, &facade());
        controller = &makeAwakeController();
        controller->installRecordEditorWindow(*m_window);
    }
    void TearDown() override
    {
        // The controller's holder empties the slots before the window goes.
        endController();
        m_window.reset();
        ControllerFixture::TearDown();
    }

    // Does `step` once the window is up.
    void whenUp(std::function<void()> step)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            m_window.get(), &TKDetailsWindowController::windowRunStarted, m_window.get(), [connection, step] {
                QObject::disconnect(*connection);
                step();
            });
    }

    QVariantMap recordTitled(const QString& title) { return data->storedRecord(title); }

    QStringList eventNames() const
    {
        QStringList names;
        for (const QVariant& entry : eventLog->logArrary())
            names << entry.toMap().value(QStringLiteral("Event")).toString();
        return names;
    }

    std::unique_ptr<TKDetailsWindowController> m_window;
    RecordingController* controller = nullptr;
};

TEST_F(RecordEditorWindowTest, OlderEditorInterfaceForwardsEveryMember)
{
    OlderRecordEditor* editor = LaterCommands::olderRecordEditor().get();
    ASSERT_NE(editor, nullptr);

    whenUp([this] { m_window->okButton()->click(); });
    const std::optional<OlderRecordEditor::Edited> edited =
        editor->orderFrontDetailsWindowWithInfo(recordTitled(QStringLiteral("Car insurance")), -1);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->operation, OlderRecordEditor::kOperationOK);
    EXPECT_EQ(edited->record.value(fieldKey(0)).toString(), QStringLiteral("Car insurance"));

    whenUp([this] { m_window->cancelButton()->click(); });
    EXPECT_FALSE(editor->orderFrontDetailsWindowWithInfo(recordTitled(QStringLiteral("Car insurance")), 0));

    editor->setCustomizing(true);
    EXPECT_TRUE(m_window->isCustomizing());
    editor->setCustomizing(false);
    EXPECT_FALSE(m_window->isCustomizing());
    editor->setShouldHideControls(true);
    EXPECT_TRUE(m_window->shouldHideControls());
}

TEST_F(RecordEditorWindowTest, DetailsPaneGetsTheDeleteAndEditAnswers)
{
    DetailsRecordEditor* editor = DetailsRecordEditor::slot().get();
    ASSERT_NE(editor, nullptr);
    whenUp([this] { m_window->deleteButton()->click(); });
    DetailsRecordEditor::Outcome outcome =
        editor->orderFrontDetailsWindowWithInfo(recordTitled(QStringLiteral("Car insurance")), -1);
    EXPECT_EQ(outcome.result, DetailsRecordEditor::kResultDeleted);
    EXPECT_FALSE(outcome.record);

    whenUp([this] {
        m_window->valueCell(2)->setText(QStringLiteral("Policy 5"));
        m_window->okButton()->click();
    });
    outcome = editor->orderFrontDetailsWindowWithInfo(recordTitled(QStringLiteral("Car insurance")), -1);
    EXPECT_EQ(outcome.result, DetailsRecordEditor::kOperationEdit);
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->value(fieldKey(1)).toString(), QStringLiteral("Policy 5"));
}

TEST_F(RecordEditorWindowTest, StoredCopyIsLoggedOnce)
{
    const qsizetype before = facade().numberOfRecords();
    whenUp([this] {
        m_window->duplicateButton()->click();
        m_window->duplicateButton()->click();
        m_window->cancelButton()->click();
    });
    int code = -1;
    EXPECT_FALSE(m_window->orderFrontDetailsWindowWithInfo(recordTitled(QStringLiteral("Car insurance")), &code));
    EXPECT_EQ(facade().numberOfRecords(), before + 1);
    EXPECT_EQ(eventNames().count(QStringLiteral("Duplicate Record")), 1);
}

TEST_F(RecordEditorWindowTest, PrintPaintsTheRecordWithoutWritingAnyOtherFile)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("record.pdf"));
    PdfPrintService printer(pdf);
    const auto filesUnderHome = [this] {
        QStringList files;
        QDirIterator walk(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files << walk.next();
        files.sort();
        return files;
    };
    const QStringList before = filesUnderHome();
    whenUp([this] {
        m_window->valueCell(1)->setText(QStringLiteral("Printed Policy Card"));
        m_window->printRecord();
        m_window->cancelButton()->click();
    });
    int code = -1;
    (void)m_window->orderFrontDetailsWindowWithInfo(recordTitled(QStringLiteral("Car insurance")), &code);
    EXPECT_EQ(printer.requests, 1);
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(reader.readAllStandardOutput()).contains(QStringLiteral("Printed Policy Card")));
    EXPECT_EQ(filesUnderHome(), before);
}

TEST_F(RecordEditorWindowTest, LockingEndsAWindowThatIsUp)
{
    bool wasUp = false;
    whenUp([this, &wasUp] {
        wasUp = m_window->isVisible();
        m_window->valueCell(1)->setText(QStringLiteral("half typed"));
        controller->closeRecordEditorWindow();
    });
    int code = -1;
    EXPECT_FALSE(m_window->orderFrontDetailsWindowWithInfo(recordTitled(QStringLiteral("Car insurance")), &code));
    EXPECT_TRUE(wasUp);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(data->storedRecord(QStringLiteral("half typed")).isEmpty());
}

} // namespace
