#pragma once

#include <QVariantMap>

#include <optional>

class QWidget;

// The older record editor and its field-label sheet, which the editors subsystem installs. Until it does, every
// run is cancelled.
class OlderRecordEditor {
public:
    // orderFrontDetailsWindowWithInfo's operations: in, new and duplicate; out, also OK.
    static constexpr int kOperationNew = 0;
    static constexpr int kOperationDuplicate = 1;
    static constexpr int kOperationOK = -1;

    struct Edited {
        int operation = kOperationOK;
        QVariantMap record;
    };

    virtual ~OlderRecordEditor() = default;
    // Runs the editor on the record; none when it was cancelled.
    virtual std::optional<Edited> orderFrontDetailsWindowWithInfo(const QVariantMap&, int) { return std::nullopt; }
    // Runs the label sheet on the labels; none when it was cancelled.
    virtual std::optional<QVariantMap> runCustomSettingsPanelForWindow(QWidget*, const QVariantMap&)
    {
        return std::nullopt;
    }
    virtual void setCustomizing(bool) { }
    virtual void setShouldHideControls(bool) { }
    // The labels the sheet's Reset button restores.
    virtual void setResetInfo(const QVariantMap&) { }
};
