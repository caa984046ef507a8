#pragma once

#include <QVariantMap>

#include <optional>

class QWidget;

// The customize-fields panel as the category, type and user edit sheet uses it: it defines a new record type or
// changes an existing one. The application wires it to the record editor's panel; tests use a fake. Without one
// installed the sheet adds and changes no type.
class TypeFieldsPanel {
public:
    struct Answer {
        enum class Outcome {
            // Cancelled with no type passed in: nothing to add.
            None,
            // Cancelled with a type passed in: the type stays as it is.
            Unchanged,
            // An OK whose checks passed: `type` is the dictionary built from the panel.
            Built,
        };
        Outcome outcome = Outcome::None;
        QVariantMap type;
    };

    virtual ~TypeFieldsPanel() = default;

    // Runs the panel modally over the window (none: on its own) with the type's dictionary, or empty for a new type.
    virtual Answer runCustomSettingsPanelForWindow(QWidget* window, const std::optional<QVariantMap>& type) = 0;
    virtual void setCustomizing(bool customizing) = 0;
    // On: the panel edits a record's labels (no type name or icon); off: it edits a type.
    virtual void setShouldHideControls(bool hide) = 0;
};
