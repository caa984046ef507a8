#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ShownController.h"

#include "app/CloudInstallation.h"
#include "app/MainWindow.h"
#include "app/StartupPreferenceKeys.h"
#include "app/TKController.h"
#include "cloud/CloudPreferenceKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "lock/PasswordPanel.h"
#include "model/TKUserDefaults.h"
#include "widgets/CloudActivitySheet.h"
#include "widgets/QtAlertPresenter.h"

#include <QDateTime>
#include <QPainter>

namespace {

// The main window of a cloud user last synchronised on 14 Dec 2026 at 20:48, its indicators running or idle.
QImage cloudSyncIndicators(bool running)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    facade.createCloudSyncUserWithEmailId(facade.getDefaultUser());
    TKUserDefaults& store = TKUserDefaults::standardUserDefaults();
    store.setSyncValue(SyncMethod::kCloud, StartupKeys::kSyncMethod);
    store.setSyncValue(1, CloudKeys::kUserSubscriptionStatus);
    store.setSyncValue(
        QDateTime(QDate(2026, 12, 14), QTime(20, 48)).toSecsSinceEpoch(), CloudKeys::kLastUpdatedTimestamp);
    const std::unique_ptr<TKController> controller = shownController();
    installCloud(*controller);
    controller->setupToolbarForWindow();
    controller->cloudAccount().ChangeTheSyncUI_IfCompleted();
    if (running) {
        controller->cloudAccount().SyncIsInProgress();
        // A moment into the turn, so the button shows it.
        settleEvents(250);
    }
    return grabShown(*controller->mainWindow());
}

// The change-password panel with the sheet over its top edge, as the sheet hangs from its window.
QImage activitySheet()
{
    PasswordPanel panel;
    panel.show();
    CloudActivitySheet* sheet = new CloudActivitySheet();
    sheet->showOn(&panel);
    settleEvents(150);
    QImage picture = panel.grab().toImage();
    const QImage sheetPicture = sheet->grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(QPoint((picture.width() - sheetPicture.width()) / 2, 0), sheetPicture);
    painter.setPen(QColor(150, 150, 150));
    painter.drawRect(
        QRect(QPoint((picture.width() - sheetPicture.width()) / 2, 0), sheetPicture.size()).adjusted(0, 0, -1, -1));
    painter.end();
    sheet->dismiss();
    return picture;
}

} // namespace

void registerCloudSyncScreenshots(ScreenshotList& list)
{
    list.push_back({"cloud-sync-indicators", "running", [] { return cloudSyncIndicators(true); }});
    list.push_back({"cloud-sync-indicators", "idle", [] { return cloudSyncIndicators(false); }});
    list.push_back({"cloud-activation-dialog", "shown", [] {
                        AlertDialog dialog(kProductAlertTitle, CloudAccount::kActivationPendingMessage,
                            QStringLiteral("OK"), CloudAccount::kResendActivationButton,
                            CloudAccount::kChangeEmailButton);
                        return grabShown(dialog);
                    }});
    list.push_back({"cloud-two-factor-prompt", "shown", [] {
                        AlertAccessory field;
                        field.kind = AlertAccessory::Kind::PlainText;
                        AlertDialog dialog(CloudAccount::kTwoFactorTitle, CloudAccount::kTwoFactorPrompt,
                            QStringLiteral("OK"), QStringLiteral("Quit"), QStringLiteral("Resend Code"), &field);
                        return grabShown(dialog);
                    }});
    list.push_back({"cloud-activity-sheet", "over-change-password-panel", [] { return activitySheet(); }});
}
