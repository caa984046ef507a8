#include "ScreenshotRegistry.h"

#include "app/StartupPreferenceKeys.h"
#include "app/StartupWizardWindow.h"

#include <QApplication>

namespace {

QImage wizardPage(StartupWizardWindow::Page page, int method)
{
    StartupWizardWindow window;
    window.showPage(page, method);
    if (page == StartupWizardWindow::Page::SyncMethod)
        window.selectSyncMethod(method);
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
    list.push_back({"startup-wizard", "final-cloud",
        [] { return wizardPage(StartupWizardWindow::Page::Final, SyncMethod::kCloud); }});
    list.push_back({"startup-wizard", "final-none",
        [] { return wizardPage(StartupWizardWindow::Page::Final, SyncMethod::kNone); }});
}
