#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

// The open and save panels of the import and export commands. The application uses the one over QFileDialog, drawn
// by Qt so that an accessory widget shows; tests install a scripted one (tests/support/FakeFilePanels.h).
class FilePanels {
public:
    virtual ~FilePanels() = default;

    // The open panel, window-modal on the parent's window: one existing file, of the extensions when any are given
    // (none: every file). The chosen path, none when cancelled.
    virtual std::optional<QString> chooseFileToOpen(QWidget* parent, const QStringList& extensions) = 0;

    // The save panel, window-modal on the parent's window: a name ending in the extension when one is given (the
    // panel adds it), with the accessory (none: nothing) under its controls. The path, none when cancelled; the panel
    // has asked before replacing a file there. The accessory stays the caller's.
    virtual std::optional<QString> chooseFileToSave(QWidget* parent, const QString& extension, QWidget* accessory) = 0;

    // The installed instance, or the one over QFileDialog.
    static FilePanels& shared();
    // Tests: makes shared() answer this one until called again with none. Not owned.
    static void setSharedForTesting(FilePanels* panels);
};

namespace FileDialogAccessory {

// Puts the caller's widget under the controls of a dialog drawn by Qt (not the desktop's own).
void attach(QFileDialog& dialog, QWidget* accessory);
// Takes it back before the dialog goes: hidden and without a parent, as the caller handed it in.
void detach(QFileDialog& dialog, QWidget* accessory);
// Runs the dialog modally on the parent (none: on the application) with the accessory under its controls, and
// answers the first file chosen; none when it was cancelled.
std::optional<QString> runForOneFile(QFileDialog& dialog, QWidget* parent, QWidget* accessory = nullptr);

} // namespace FileDialogAccessory
