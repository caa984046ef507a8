#include "widgets/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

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

    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& proposedName,
        QWidget* accessory) override
    {
        QFileDialog dialog(parent, title, QDir(folder).filePath(proposedName));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        QGridLayout* grid = nullptr;
        if (accessory) {
            // Only the panel drawn by Qt takes a widget of ours.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            grid = qobject_cast<QGridLayout*>(dialog.layout());
            if (grid)
                grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        }
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The accessory belongs to the caller and outlives the panel.
        if (grid) {
            grid->removeWidget(accessory);
            accessory->hide();
            accessory->setParent(nullptr);
        }
        if (!accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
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
