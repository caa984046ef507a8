#include "app/TKController/CategoryEditSheet.h"

#include "app/OlderRecordEditor.h"
#include "editors/TKCategoryEditWindowController.h"

namespace {

OlderRecordEditor& olderEditor()
{
    static OlderRecordEditor cancelling;
    OlderRecordEditor* installed = LaterCommands::olderRecordEditor().get();
    return installed != nullptr ? *installed : cancelling;
}

} // namespace

TypeFieldsPanel::Answer OlderEditorFieldsPanel::runCustomSettingsPanelForWindow(
    QWidget* window, const std::optional<QVariantMap>& type)
{
    std::optional<QVariantMap> built =
        olderEditor().runCustomSettingsPanelForWindow(window, type.value_or(QVariantMap()));
    if (!built)
        return {type ? Answer::Outcome::Unchanged : Answer::Outcome::None, QVariantMap()};
    return {Answer::Outcome::Built, std::move(*built)};
}

void OlderEditorFieldsPanel::setCustomizing(bool customizing)
{
    olderEditor().setCustomizing(customizing);
}

void OlderEditorFieldsPanel::setShouldHideControls(bool hide)
{
    olderEditor().setShouldHideControls(hide);
}

void SharedCategoryEditWindow::displayCategoryEditWindow(const QString& senderTitle, int senderTag)
{
    static OlderEditorFieldsPanel panel;
    TKCategoryEditWindowController& sheet = TKCategoryEditWindowController::sharedCategoryEditController();
    sheet.setFieldsPanel(&panel);
    sheet.displayCategoryEditWindow(senderTitle, senderTag);
}

void installCategoryEditWindow()
{
    static SharedCategoryEditWindow window;
    LaterCommands::categoryEditWindow().install(&window);
}
