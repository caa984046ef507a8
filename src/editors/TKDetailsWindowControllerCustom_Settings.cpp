// The customize-fields panel of the record editor window. Until the panel itself is here every run is cancelled
// and the flags are only kept.
#include "editors/TKDetailsWindowController.h"

TKDetailsWindowController::CustomSettingsResult TKDetailsWindowController::runCustomSettingsPanelForWindow(
    QWidget*, const std::optional<QVariantMap>&)
{
    m_shouldHideControls = false;
    return {};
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

void TKDetailsWindowController::displayCustomSettingsPanel() { }
