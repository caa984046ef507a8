#include "widgets/FileChooser.h"

#include <QFileDialog>

#include <atomic>

namespace {

class DialogFileChooser : public FileChooser {
public:
    QStringList chooseFiles(
        QWidget* parent, const QString& title, const QString& folder, const QStringList& mimeTypeFilters) override
    {
        QFileDialog dialog(parent, title, folder);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // Links are handed on as they are, not followed to their targets.
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        if (!mimeTypeFilters.isEmpty())
            dialog.setMimeTypeFilters(mimeTypeFilters);
        dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

std::atomic<FileChooser*> g_installed{nullptr};

} // namespace

FileChooser& FileChooser::shared()
{
    if (FileChooser* installed = g_installed.load())
        return *installed;
    static DialogFileChooser dialog;
    return dialog;
}

void FileChooser::setSharedForTesting(FileChooser* chooser)
{
    g_installed.store(chooser);
}
