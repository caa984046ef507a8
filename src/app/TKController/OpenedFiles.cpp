// Work handed in from outside: files another program (or a second launch) asks the application to open, and the
// request that starts a new web-login record from a text. Both may come before start-up has finished; they are then
// held and replayed at its end.
#include "app/TKController.h"

#include "app/RecordBrowser/FilterBar.h"

#include "app/LaterCommands.h"
#include "app/MainWindow.h"
#include "app/TKEventLoggerWindowController.h"
#include "facade/CloudHooks.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TSNUID.h"
#include "platform/AlertPresenter.h"
#include "portable/RecordDate.h"
#include "widgets/ModalSession.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>

#include <utility>

namespace {

const QString kAddRecordEvent = QStringLiteral("Add Record");

} // namespace

QDateTime TKController::currentDateTime() const
{
    return m_wallClock ? m_wallClock() : QDateTime::currentDateTime();
}

bool TKController::applicationOpenFile(const QString& path)
{
    const int answer = TKRunAlertPanel(kProductAlertTitle,
        QStringLiteral("%1 %2?").arg(QStringLiteral("Do you want to import the file"), path), QStringLiteral("Yes"),
        QStringLiteral("No"));
    if (answer != kAlertDefaultReturn)
        return true;
    // Nothing is imported into a locked database: the file waits for the end of start-up or for the unlock.
    if (m_appDidFinishLaunching && !m_shouldLockInfoDisplay)
        importFile(path);
    else
        m_importFileName = path;
    // The cloud client queues its own download after a pause and returns at once, so nothing outlives the facade.
    CloudHooks::downloadSyncData();
    return true;
}

void TKController::importHeldFile()
{
    if (!m_importFileName.isEmpty())
        importFile(std::exchange(m_importFileName, QString()));
}

void TKController::importFile(const QString& path)
{
    noteStep(QStringLiteral("importFile"));
    importFileByExtension(path);
    initCategoryUIControl();
    initTypesUIControl();
    // The contextual submenus of categories and types are rebuilt by the menus when they open.
    updateTables();
}

void TKController::importFileByExtension(const QString& path)
{
    ImportCommands* commands = LaterCommands::importCommands().get();
    if (commands == nullptr)
        return;
    // Exactly these extensions, as typed: "QRF" or "CSV" import nothing.
    const QString extension = QFileInfo(path).suffix();
    if (extension == QLatin1String("qrf"))
        commands->importQRFFile(path, false);
    else if (extension == QLatin1String("csv"))
        commands->importCSVFile(path, m_importedItems);
}

void TKController::addNewRec(const QVariantList& directParameter)
{
    if (directParameter.isEmpty())
        return;
    const QVariantList details{directParameter.first().toString()};
    if (!m_appDidFinishLaunching) {
        m_aeNewItemDetails = details;
        return;
    }
    if (ModalSession::depth() > 0 || QApplication::activeModalWidget() != nullptr) {
        // Another window needs an answer first; the text is dropped.
        if (m_mainWindow != nullptr)
            m_mainWindow->raise();
        return;
    }
    openNewDialogWithDict(details);
}

QVariantMap TKController::newWebLoginRecordWithText(const QString& text)
{
    QString category;
    QString categoryUID;
    if (const FilterBar* bar = m_browser->filterBar()) {
        const QVariantList entries = m_browser->getFilteredCategores(false);
        const int index = bar->chosenCategoryEntry();
        if (index >= 0 && index < entries.size()) {
            const QVariantMap entry = entries.at(index).toMap();
            category = entry.value(kItemName).toString();
            // Only a stored category has a UID here; "All", "Local Only" and "Favorites" give none.
            const QString uid = entry.value(kItemUID).toString();
            if (uid != kLocalOnlyUID && uid != kFavoriteUID)
                categoryUID = uid;
        }
    }
    const QDateTime now = currentDateTime();
    return QVariantMap{
        {QStringLiteral("Category"), category},
        {QStringLiteral("CategoryUID"), categoryUID},
        {QStringLiteral("TypeUID"), TSNUID::kWebLoginUID},
        {fieldKey(3), text},
        {fieldKey(9), QString::fromStdString(FormatRecordDate(std::time_t(now.toSecsSinceEpoch())))},
    };
}

void TKController::openNewDialogWithDict(const QVariantList& details)
{
    noteStep(QStringLiteral("openNewDialogWithDict"));
    const QVariantMap record = newWebLoginRecordWithText(details.value(0).toString());
    if (m_mainWindow != nullptr) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    const std::optional<OlderRecordEditor::Edited> edited =
        olderEditor().orderFrontDetailsWindowWithInfo(record, OlderRecordEditor::kOperationNew);
    if (edited
        && (edited->operation == OlderRecordEditor::kOperationOK
            || edited->operation == OlderRecordEditor::kOperationDuplicate)) {
        const QVariantMap& saved = edited->record;
        const FacadeResult added = facade().addNewItem(saved);
        // A record the facade kept (also when only its save failed) is logged; a refused one is not.
        if (added == FacadeResult::Success || added == FacadeResult::NoNewItem)
            eventLog().addLogEvent(kAddRecordEvent, saved.value(fieldKey(0)).toString(), QString(), QString());
        if (added != FacadeResult::Success)
            reportFailedChange(added);
    }
    updateTables();
}
