#pragma once

#include "app/PrintService.h"

#include <QPrinter>
#include <QString>

// Prints straight to a PDF file without a panel, and is the shared print service while it lives.
class PdfPrintService : public PrintService {
public:
    explicit PdfPrintService(QString path)
        : m_path(std::move(path))
    {
        PrintService::setSharedServiceForTesting(this);
    }
    ~PdfPrintService() override { PrintService::setSharedServiceForTesting(nullptr); }
    PdfPrintService(const PdfPrintService&) = delete;
    PdfPrintService& operator=(const PdfPrintService&) = delete;

    void print(QWidget*, Render render, Done done) override
    {
        ++requests;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        applyPageLayout(printer);
        printedLayout = printer.pageLayout();
        const bool printed = render && render(printer);
        if (done)
            done(printed);
    }

    int requests = 0;
    QPageLayout printedLayout; // the layout of the last print

private:
    QString m_path;
};
