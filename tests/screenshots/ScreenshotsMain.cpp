// Renders every registered view and state into PNG files for a person to look at: screenshots <folder>.
// With --check it also reads each file back and fails when one is missing or blank (a single colour).
// Run it in a temporary HOME (scripts/screenshots does): it makes a database there with the GUI fixture.

#include "ScreenshotRegistry.h"

#include "support/GuiFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cstdio>

namespace {

bool isBlank(const QImage& image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sizes are in device-independent pixels; the pictures show them one to one.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: screenshots [--check] <folder>\n");
        return 2;
    }
    const QDir folder(arguments.first());
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }

    GuiFixture fixture;

    ScreenshotList list;
    registerAlertScreenshots(list);
    registerToastScreenshots(list);
    registerEventLogScreenshots(list);
    registerMainWindowScreenshots(list);
    registerViewCommandScreenshots(list);
    registerListViewScreenshots(list);
    registerRecordFilterScreenshots(list);
    registerRecordChangeScreenshots(list);
    registerMenuScreenshots(list);
    registerLockScreenshots(list);
    registerLockPanelScreenshots(list);
    registerStartupWizardScreenshots(list);
    registerResetWizardScreenshots(list);
    registerRecordRowScreenshots(list);
    registerTextFieldScreenshots(list);
    registerImageAndTextCellScreenshots(list);
    registerSettingsRowScreenshots(list);
    registerPasswordPanelScreenshots(list);
    registerDeviceSyncScreenshots(list);
    registerCloudSyncScreenshots(list);
    registerCloudBackupScreenshots(list);
    registerButtonScreenshots(list);
    registerGreyButtonScreenshots(list);
    registerDashboardWidgetScreenshots(list);
    registerPopupButtonScreenshots(list);
    registerPasswordGeneratorSheetScreenshots(list);
    registerPasswordGeneratorPopoverScreenshots(list);
    registerDetailsPaneScreenshots(list);
    registerStartupPromptScreenshots(list);
    registerGeneralSettingsScreenshots(list);
    registerSettingsScreenScreenshots(list);
    registerSyncSettingsScreenshots(list);
    registerLeftPaneScreenshots(list);
    registerTreeViewScreenshots(list);
    registerReceivedRecordsScreenshots(list);
    registerRecordSharingScreenshots(list);
    registerDetailsFieldRowScreenshots(list);
    registerDetailsHeaderRowScreenshots(list);
    registerDetailsNoteRowScreenshots(list);
    registerIconPanelScreenshots(list);
    registerRecordDetailsViewScreenshots(list);
    registerCategoriesEditorScreenshots(list);
    registerAttachmentRowScreenshots(list);
    registerOpenWithMenuScreenshots(list);
    registerOptionsWindowScreenshots(list);
    registerTypesEditorScreenshots(list);
    registerMoveRecordsWindowScreenshots(list);
    registerRecordSaveScreenshots(list);
    registerPrintScreenshots(list);
    registerCategoryEditSheetScreenshots(list);
    registerCustomFieldsPanelScreenshots(list);
    registerRecordEditorWindowScreenshots(list);
    registerImportExportScreenshots(list);
    registerWindowSizeScreenshots(list);

    int failures = 0;
    for (const Screenshot& shot : list) {
        const QString path = folder.filePath(shot.fileName());
        if (!shot.render().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
        if (check && (QImage(path).isNull() || (!shot.mayBeBlank && isBlank(QImage(path))))) {
            std::fprintf(stderr, "blank or unreadable: %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
