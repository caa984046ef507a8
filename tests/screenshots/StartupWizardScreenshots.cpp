#include "ScreenshotRegistry.h"

#include "app/StartupPreferenceKeys.h"
#include "app/StartupWizardWindow.h"

#include <QApplication>
#include <QLineEdit>

namespace {

QImage wizardPage(StartupWizardWindow::Page page, int method)
{
    StartupWizardWindow window;
    window.showPage(page, method);
    if (page == StartupWizardWindow::Page::SyncMethod)
        window.selectSyncMethod(method);
    if (page == StartupWizardWindow::Page::CloudAccount)
        window.emailField()->setText(QStringLiteral("harbour.master@example.org"));
    window.show();
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    window.hide();
    return image;
}

} // namespace

void registerStartupWizardScreenshots(ScreenshotList& list)
{
    list.push_back({"startup-wizard", "sync-method",
        [] { return wizardPage(StartupWizardWindow::Page::SyncMethod, SyncMethod::kWiFiOnly); }});
    list.push_back({"startup-wizard", "cloud-account",
        [] { return wizardPage(StartupWizardWindow::Page::CloudAccount, SyncMethod::kCloud); }});
    list.push_back({"startup-wizard", "final-cloud",
        [] { return wizardPage(StartupWizardWindow::Page::Final, SyncMethod::kCloud); }});
    list.push_back({"startup-wizard", "final-none",
        [] { return wizardPage(StartupWizardWindow::Page::Final, SyncMethod::kNone); }});
}
