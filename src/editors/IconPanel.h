#pragma once

#include "editors/TKImageMatrix.h"

#include <QDialog>

#include <optional>

class QPushButton;
class TessarinDataBaseWrapper;

// The icon panel the record details view, the record editor window and the record-type editor share: the icon
// picker with OK, Cancel, Add Icons and Delete Icon, run window-modal on the host's window. The host says which
// icon to preselect and keeps what comes back; adding and deleting custom icons are the panel's own.
//
// Children carry the outlet names: imageMatrix, okButton, cancelButton, addIconsButton, deleteIconButton.
class IconPanel : public QDialog, public TKImageMatrixDelegate {
    Q_OBJECT

public:
    static inline const QString kDeleteIconMessage = QStringLiteral(
        "To delete an icon, you would need to exit Tessarin.\nOnce Tessarin closes, drag the selected icon to the "
        "trash, and it will be deleted from Tessarin desktop.\n\nAre you sure you want to exit and proceed to "
        "delete?\n");

    // Without a facade the shared one serves; without a source the facade's icons are shown.
    explicit IconPanel(
        QWidget* parent = nullptr, TessarinDataBaseWrapper* facade = nullptr, IconSource* source = nullptr);

    // Reloads the icons, preselects the number and runs the panel until OK or Cancel. OK answers the chosen icon.
    std::optional<NamedIcon> runForIcon(int currentNumber);

    TKImageMatrix* imageMatrix() const { return m_matrix; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* addIconsButton() const { return m_addButton; }
    QPushButton* deleteIconButton() const { return m_deleteButton; }

    // The buttons' actions.
    void addCustomIcons();
    void deleteCustomIcon();

    // TKImageMatrixDelegate: only custom icons (rows after the standard ones) can be deleted.
    void iconSelectedAtRow(int row, int column) override;

Q_SIGNALS:
    // The person agreed to quit so the icon file can be removed; the host quits the normal way.
    void quitRequested();

private:
    TessarinDataBaseWrapper& facade() const;

    TessarinDataBaseWrapper* m_facade;
    TKImageMatrix* m_matrix = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
