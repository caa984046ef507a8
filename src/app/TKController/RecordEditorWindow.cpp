// The older record editor window's place in the application: where it is installed and what it asks of the
// controller.
#include "app/TKController.h"

#include "app/RecordEditorWindowHooks.h"
#include "app/TKEventLoggerWindowController.h"
#include "editors/TKDetailsWindowController.h"
#include "facade/StoredItemKeys.h"

void TKController::installRecordEditorWindow(TKDetailsWindowController& window)
{
    installRecordEditorWindow([&window]() -> TKDetailsWindowController& { return window; });
    // A window handed in exists already, and may be run directly: locking must find it.
    (void)m_recordEditorWindow->window().get();
}

void TKController::installRecordEditorWindow(std::function<TKDetailsWindowController&()> makeWindow)
{
    // The old holder empties its slots before the new one fills them.
    m_recordEditorWindow.reset();
    m_recordEditorWindow = std::make_shared<RecordEditorWindowHooks>(std::move(makeWindow), *this);
}

void TKController::recordEditorDuplicated(const QVariantMap& record)
{
    eventLog().addLogEvent(QStringLiteral("Duplicate Record"), loggedTitle(record), QString(), QString());
    updateTables();
}

void TKController::closeRecordEditorWindow()
{
    // A window never made has nothing to end.
    TKDetailsWindowController* window = m_recordEditorWindow ? m_recordEditorWindow->window().made() : nullptr;
    if (window != nullptr && window->isVisible())
        window->abortAndOrderOut();
}
