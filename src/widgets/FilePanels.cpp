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
        return run(dialog, parent);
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
        FileDialogAccessory::attach(dialog, accessory);
        std::optional<QString> chosen = run(dialog, parent);
        FileDialogAccessory::detach(dialog, accessory);
        return chosen;
    }

private:
    static std::optional<QString> run(QFileDialog& dialog, QWidget* parent)
    {
        dialog.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
};

std::atomic<FilePanels*> g_installed{nullptr};

} // namespace

FilePanels& FilePanels::shared()
{
    if (FilePanels* installed = g_installed.load())
        return *installed;
    static DialogFilePanels dialogs;
    return dialogs;
}

void FilePanels::setSharedForTesting(FilePanels* panels)
{
    g_installed.store(panels);
}
