#include "CloudBackupShotList.h"
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/TSNBackupViewController.h"
#include "app/TSNDashboardViewController.h"

#include <QDialog>
#include <QLineEdit>

QVariantMap cloudBackupShotList(int entries, int lockedKey)
{
    QVariantMap list;
    for (int i = 0; i < entries; ++i) {
        const QString fid = QStringLiteral("F%1").arg(i);
        list.insert(QString::number(i),
            QVariantMap{{"fid", fid}, {"recs", QString::number(120 + 7 * i)},
                {"ts", QStringLiteral("2020-0%1-05 8:3:9").arg(i + 1)}});
        if (i == lockedKey)
            list.insert(QStringLiteral("lockedFileId"), fid);
    }
    return list;
}

namespace {

QImage cloudBackupShotScreen(int entries, int lockedKey)
{
    TSNBackupViewController screen;
    screen.resize(760, 620);
    screen.loadBackupData(cloudBackupShotList(entries, lockedKey));
    return grabShown(screen);
}

// The download window after two different passwords were typed and OK pressed.
QImage cloudBackupShotMismatch()
{
    TSNBackupViewController screen;
    screen.loadBackupData(cloudBackupShotList(5, 2));
    QDialog& window = *screen.downloadAlertWindow();
    window.show();
    screen.downloadAlertPasswordField()->setText(QStringLiteral("first one"));
    screen.downloadAlertConfirmPasswordField()->setText(QStringLiteral("second"));
    screen.downloadContinue();
    settleEvents(50);
    const QImage image = window.grab().toImage();
    screen.downloadCancel();
    return image;
}

QImage cloudDashboardShot(int method)
{
    TSNDashboardViewController dashboard({.showScreenForType = {},
        .userCloudSyncStatus = [method] { return method; },
        .now = [] { return QDateTime(QDate(2021, 3, 15), QTime(10, 0)); }});
    dashboard.resize(1000, 760);
    dashboard.configureUI();
    dashboard.loadValuesForm(QVariantMap{
        {"h", QVariantMap{{"2020-10", 40}, {"2020-12", 75}, {"2021-01", "90"}, {"2021-02", 120}, {"2021-03", 131}}},
        {"c", "6"}, {"t", "12"}, {"r", "131"}});
    dashboard.loadBackupData(cloudBackupShotList(5, 2));
    return grabShown(dashboard);
}

} // namespace

void registerCloudBackupScreenshots(ScreenshotList& list)
{
    list.push_back({"dashboard", "cloud", [] { return cloudDashboardShot(1); }});
    list.push_back({"dashboard", "no-sync", [] { return cloudDashboardShot(3); }});
    // The list holds five entries at most: a master and four rows, or five rows.
    list.push_back({"backups", "master-and-four", [] { return cloudBackupShotScreen(5, 2); }});
    list.push_back({"backups", "five-rows", [] { return cloudBackupShotScreen(5, -1); }});
    list.push_back({"backups", "empty", [] { return cloudBackupShotScreen(0, -1); }, true});
    list.push_back({"backups-download", "mismatch", [] { return cloudBackupShotMismatch(); }});
}
