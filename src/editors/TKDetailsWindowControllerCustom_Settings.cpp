// The customize-fields panel as the record editor window's controller runs it: for the window's Customize button,
// for a record of the main window's list and for a record type (new, or edited from the edit sheet).
#include "editors/TKDetailsWindowController.h"

#include "editors/CustomFieldsPanel.h"
#include "editors/TKDetailWindow.h"
#include "facade/StoredItemKeys.h"

#include <QWidget>

TKDetailsWindowController::CustomSettingsResult TKDetailsWindowController::runCustomSettingsPanelForWindow(
    QWidget* window, const std::optional<QVariantMap>& info)
{
    // A value typed into the window must reach the record before its labels change under it.
    if (m_shouldHideControls && m_visible && m_window && m_window->focusWidget())
        m_window->focusWidget()->clearFocus();

    QWidget* home = m_window;
    if (!m_customFieldsPanel)
        m_customFieldsPanel = new CustomFieldsPanel(home, m_facade);
    CustomFieldsPanel& panel = *m_customFieldsPanel;
    // A sheet on the caller's window, or a modal panel of the application. The panel goes back to the editor's
    // window afterwards, so it never dies with a caller's window.
    panel.setParent(window ? window : home, panel.windowFlags());
    panel.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    panel.setRecordMode(m_shouldHideControls);
    panel.setResetInfo(m_resetInfo);

    // Only an OK whose checks passed gives definitions; the window's own OK state stays as it was, so a panel run
    // can neither pass nor refuse the record.
    const std::optional<QVariantMap> accepted = panel.run(info);
    CustomSettingsResult result{info, false};
    if (accepted) {
        m_panelDefinitions = accepted;
        m_customizing = true;
        result = {accepted, true};
    }

    panel.setParent(home, panel.windowFlags());
    m_shouldHideControls = false;
    return result;
}

void TKDetailsWindowController::setResetInfo(const QVariantMap& info)
{
    m_resetInfo = info;
}

void TKDetailsWindowController::setCustomizing(bool customizing)
{
    m_customizing = customizing;
}

void TKDetailsWindowController::setShouldHideControls(bool hide)
{
    m_shouldHideControls = hide;
}

void TKDetailsWindowController::displayCustomSettingsPanel()
{
    const QVariantMap typeDefinitions = typeDefinitionsOfSelectedType();
    setShouldHideControls(true);
    setResetInfo(typeDefinitions);
    std::optional<QVariantMap> shown;
    if (m_customizing && m_customDefinitions)
        shown = m_customDefinitions;
    else if (m_currentRecord.contains(kRecordCustomFields))
        shown = m_currentRecord.value(kRecordCustomFields).toMap();
    else
        shown = typeDefinitions;

    const CustomSettingsResult result = runCustomSettingsPanelForWindow(m_window, shown);
    if (result.changed)
        m_customDefinitions = result.definitions;
    // Unchanged, the window goes on showing what the panel was opened with.
    updateUIWithMaskInfo(result.changed ? *result.definitions : *shown);
}
