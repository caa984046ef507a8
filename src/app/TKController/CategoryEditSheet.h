#pragma once

// The category, type and user edit sheet of the editors, installed behind LaterCommands::categoryEditWindow(): its
// types list reaches the older record editor's customize-fields panel (LaterCommands::olderRecordEditor(), which
// cancels until the editors install it).

#include "app/LaterCommands.h"
#include "editors/TypeFieldsPanel.h"

// The older record editor's customize-fields panel as the sheet asks for it. A cancel answers "unchanged" when a
// type was passed in, else "none".
class OlderEditorFieldsPanel : public TypeFieldsPanel {
public:
    Answer runCustomSettingsPanelForWindow(QWidget* window, const std::optional<QVariantMap>& type) override;
    void setCustomizing(bool customizing) override;
    void setShouldHideControls(bool hide) override;
};

// Runs the shared sheet, wired to that panel.
class SharedCategoryEditWindow : public CategoryEditWindow {
public:
    void displayCategoryEditWindow(const QString& senderTitle, int senderTag) override;
};

// Installs the shared sheet; once at start-up (installApplicationHooks). Tests install fakes instead.
void installCategoryEditWindow();
