#include "widgets/FilePanels.h"

#include <QFileDialog>
#include <QGridLayout>

#include <atomic>

namespace FileDialogAccessory {

void attach(QFileDialog& dialog, QWidget* accessory)
{
    if (accessory == nullptr)
        return;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        accessory->show();
    }
}

void detach(QFileDialog& dialog, QWidget* accessory)
{
    if (accessory == nullptr || accessory->parentWidget() != &dialog)
        return;
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->removeWidget(accessory);
    accessory->hide();
    accessory->setParent(nullptr);
}

std::optional<QString> runForOneFile(QFileDialog& dialog, QWidget* parent, QWidget* accessory)
{
    dialog.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    attach(dialog, accessory);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    detach(dialog, accessory);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace FileDialogAccessory

namespace {

class DialogFilePanels : public FilePanels {
public:
    std::optional<QString> chooseFileToOpen(QWidget* parent, const QStringList& extensions) override
    {
        QFileDialog dialog(parent);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!extensions.isEmpty()) {
            QStringList patterns;
            for (const QString& extension : extensions)
                patterns << QStringLiteral("*.") + extension;
            dialog.setNameFilter(patterns.join(u' '));
        }
        return FileDialogAccessory::runForOneFile(dialog, parent);
    }

    std::optional<QString> chooseFileToSave(QWidget* parent, const QString& extension, QWidget* accessory) override
    {
        QFileDialog dialog(parent);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!extension.isEmpty()) {
            dialog.setDefaultSuffix(extension);
            dialog.setNameFilter(QStringLiteral("*.") + extension);
        }
        return FileDialogAccessory::runForOneFile(dialog, parent, accessory);
    }
};

std::atomic<FilePanels*> g_installedPanels{nullptr};

} // namespace

FilePanels& FilePanels::shared()
{
    if (FilePanels* installed = g_installedPanels.load())
        return *installed;
    static DialogFilePanels dialogs;
    return dialogs;
}

void FilePanels::setSharedForTesting(FilePanels* panels)
{
    g_installedPanels.store(panels);
}
