#include "app/PrintService.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <atomic>
#include <memory>

namespace {

class PanelPrintService : public PrintService {
public:
    void print(QWidget* window, Render render, Done done) override
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        applyPageLayout(*printer);
        auto* dialog = new QPrintDialog(printer.get(), window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QDialog::finished, dialog,
            [printer, render = std::move(render), done = std::move(done)](int result) {
                const bool printed = result == QDialog::Accepted && render && render(*printer);
                if (done)
                    done(printed);
            });
        dialog->open();
    }
};

std::atomic<PrintService*> g_installed{nullptr};

} // namespace

bool PrintService::runPageSetup(QWidget* window)
{
    QPrinter printer(QPrinter::HighResolution);
    applyPageLayout(printer);
    QPageSetupDialog dialog(&printer, window);
    dialog.setWindowModality(Qt::WindowModal);
    // Only exec() hands the panel's choices to the printer.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setPageLayout(printer.pageLayout());
    return true;
}

void PrintService::applyPageLayout(QPrinter& printer) const
{
    if (m_pageLayout)
        printer.setPageLayout(*m_pageLayout);
}

PrintService& PrintService::sharedService()
{
    if (PrintService* installed = g_installed.load())
        return *installed;
    static PanelPrintService panel;
    return panel;
}

void PrintService::setSharedServiceForTesting(PrintService* service)
{
    g_installed.store(service);
}
