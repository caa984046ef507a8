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

    // The installed instance, or the one over QFileDialog.
    static FileChooser& shared();
    // Tests: makes shared() answer this one until called again with none. Not owned.
    static void setSharedForTesting(FileChooser* chooser);
};
