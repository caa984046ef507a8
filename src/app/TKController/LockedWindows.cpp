// What the locked application shows: nothing of the records. The lock hides every window and empties the details
// pane; the unlock brings back the same windows and the record that was shown.
#include "app/TKController.h"

#include "app/RecordDetailsPane.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"

#include <QApplication>
#include <QWidget>

TKController::WindowsHiddenForLock TKController::hideRecordWindowsForLock()
{
    WindowsHiddenForLock hidden;
    QWidget* panel = m_lockPanelWindow;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == panel || !window->isVisible() || window->windowType() == Qt::ToolTip)
            continue;
        hidden.windows.append(window);
        window->hide();
    }
    if (m_recordDetailsPane != nullptr) {
        hidden.shownRecord = m_recordDetailsPane->recordIndex();
        m_recordDetailsPane->setRecordDictionary(QVariantMap(), -1);
        m_recordDetailsPane->reloadDetailsTable();
    }
    return hidden;
}

void TKController::restoreRecordWindowsAfterUnlock(const WindowsHiddenForLock& hidden)
{
    for (const QPointer<QWidget>& window : hidden.windows) {
        if (window)
            window->show();
    }
    if (m_recordDetailsPane == nullptr || hidden.shownRecord < 0 || m_recordDetailsPane->recordIndex() >= 0)
        return;
    QVariantMap record;
    const auto item = static_cast<std::uint32_t>(hidden.shownRecord);
    if (facade().propertiesofItem(item, &record) == FacadeResult::Success)
        m_recordDetailsPane->setRecordDictionary(record, item);
}
