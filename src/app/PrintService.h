#pragma once

#include <QPageLayout>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

// Where the main window's print commands print. The application's service runs the print panel window-modally over
// the window and prints on the chosen printer; tests install one that prints straight to a PDF file.
class PrintService {
public:
    // Paints the pages onto the printer; false when it could not.
    using Render = std::function<bool(QPrinter&)>;
    // Called once when the print operation is over: true when it printed.
    using Done = std::function<void(bool printed)>;

    virtual ~PrintService() = default;
    virtual void print(QWidget* window, Render render, Done done) = 0;
    // Runs the page set-up panel modally over the window; its OK keeps the chosen paper, orientation and margins for
    // every later print. Answers whether a layout was chosen.
    virtual bool runPageSetup(QWidget* window);

    // The layout chosen in the page set-up panel; none before one was chosen (the printer's own stands).
    std::optional<QPageLayout> pageLayout() const { return m_pageLayout; }
    void setPageLayout(const QPageLayout& layout) { m_pageLayout = layout; }
    // Gives the printer the chosen layout, if any.
    void applyPageLayout(QPrinter& printer) const;

    // The installed service, or the one with the print panel.
    static PrintService& sharedService();
    // Tests: makes sharedService answer this one until called again with null.
    static void setSharedServiceForTesting(PrintService* service);

private:
    std::optional<QPageLayout> m_pageLayout;
};
