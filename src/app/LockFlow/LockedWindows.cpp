// What the locked application shows: nothing of the records. The lock hides every window and empties the details
// pane; the unlock brings back the same windows and the record that was shown.
#include "app/LockFlow.h"

#include "app/LockFlowHost.h"
#include "app/RecordDetailsPane.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/LockPanel.h"

#include <QApplication>
#include <QWidget>

LockFlow::WindowsHiddenForLock LockFlow::hideRecordWindowsForLock()
{
    WindowsHiddenForLock hidden;
    QWidget* panel = m_lockPanelWindow;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == panel || !window->isVisible() || window->windowType() == Qt::ToolTip)
            continue;
        hidden.windows.append(window);
        window->hide();
    }
    if (RecordDetailsPane* pane = m_host.recordDetailsPane()) {
        hidden.shownRecord = pane->recordIndex();
        pane->setRecordDictionary(QVariantMap(), -1);
        pane->reloadDetailsTable();
    }
    return hidden;
}

void LockFlow::restoreRecordWindowsAfterUnlock(const WindowsHiddenForLock& hidden)
{
    for (const QPointer<QWidget>& window : hidden.windows) {
        if (window)
            window->show();
    }
    RecordDetailsPane* pane = m_host.recordDetailsPane();
    if (pane == nullptr || hidden.shownRecord < 0 || pane->recordIndex() >= 0)
        return;
    QVariantMap record;
    const auto item = static_cast<std::uint32_t>(hidden.shownRecord);
    if (facade().propertiesofItem(item, &record) == FacadeResult::Success)
        pane->setRecordDictionary(record, item);
}
