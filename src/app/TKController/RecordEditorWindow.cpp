// The older record editor window's place in the application: where it is installed and what it asks of the
// controller.
#include "app/TKController.h"

#include "app/RecordEditorWindowHooks.h"
#include "app/TKEventLoggerWindowController.h"
#include "editors/TKDetailsWindowController.h"
#include "facade/StoredItemKeys.h"

void TKController::installRecordEditorWindow(TKDetailsWindowController& window)
{
    // The old holder empties its slots before the new one fills them.
    m_recordEditorWindow.reset();
    m_recordEditorWindow = std::make_shared<RecordEditorWindowHooks>(window, *this);
}

void TKController::recordEditorDuplicated(const QVariantMap& record)
{
    eventLog().addLogEvent(QStringLiteral("Duplicate Record"), loggedTitle(record), QString(), QString());
    updateTables();
}

void TKController::closeRecordEditorWindow()
{
    if (m_recordEditorWindow && m_recordEditorWindow->window().isVisible())
        m_recordEditorWindow->window().abortAndOrderOut();
}
