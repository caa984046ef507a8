#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The open panel: lets the person pick existing files. The application uses the shared one over QFileDialog; tests
// install a scripted one.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // Runs the panel window-modal on the parent's window, starting in the folder and offering only files of the
    // MIME types (none: every file); several files may be chosen. Answers the chosen paths, none when cancelled.
    virtual QStringList chooseFiles(
        QWidget* parent, const QString& title, const QString& folder, const QStringList& mimeTypeFilters) = 0;

    // The save panel, window-modal on the parent's window: starts in the folder with the proposed name and shows
    // the accessory (none: nothing) under its controls. Answers the path as entered (the panel has asked before
    // replacing a file there), none when cancelled.
    virtual QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
        const QString& proposedName, QWidget* accessory) = 0;

    // The save panel offering only files of the type (a file name extension without the dot), with no proposed name
    // or folder; the answer carries the extension. None when cancelled.
    virtual QString chooseSaveFileOfType(QWidget* parent, const QString& title, const QString& fileType);

    // The installed instance, or the one over QFileDialog.
    static FileChooser& shared();
    // Tests: makes shared() answer this one until called again with none. Not owned.
    static void setSharedForTesting(FileChooser* chooser);
};
