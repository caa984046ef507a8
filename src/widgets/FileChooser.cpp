#include "widgets/FileChooser.h"

#include "widgets/FilePanels.h"

#include <QFileDialog>
#include <QPointer>

#include <atomic>

namespace {

class DialogFileChooser : public FileChooser {
public:
    QStringList chooseFiles(
        QWidget* parent, const QString& title, const QString& folder, const QStringList& mimeTypeFilters) override
    {
        // On the heap: a rebuild behind the panel may delete the parent, and the panel with it, while it runs.
        const QPointer<QFileDialog> dialog = new QFileDialog(parent, title, folder);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        // Links are handed on as they are, not followed to their targets.
        dialog->setOption(QFileDialog::DontResolveSymlinks);
        if (!mimeTypeFilters.isEmpty())
            dialog->setMimeTypeFilters(mimeTypeFilters);
        dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (dialog.isNull())
            return {};
        const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
        delete dialog.data();
        return chosen;
    }

    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& proposedName,
        QWidget* accessory) override
    {
        QFileDialog dialog(parent, title, folder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(proposedName);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        // Only the panel drawn by Qt takes a widget of ours; it belongs to the caller and outlives the panel.
        return FileDialogAccessory::runForOneFile(dialog, parent, accessory).value_or(QString());
    }
};

std::atomic<FileChooser*> g_installed{nullptr};

} // namespace

QString FileChooser::chooseSaveFileOfType(QWidget* parent, const QString& title, const QString& fileType)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setNameFilter(QStringLiteral("*.") + fileType);
    dialog.setDefaultSuffix(fileType);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().constFirst();
    const QString suffix = QStringLiteral(".") + fileType;
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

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
