#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

// The views and states the screenshot program renders, each into "<view>-<state>.png". Each view registers its
// states in one function; a render function answers the image of one state.
struct Screenshot {
    QString view;
    QString state;
    std::function<QImage()> render;
    // Whether the picture must show something; only a window that holds nothing yet may be one plain colour.
    bool mayBeBlank = false;

    QString fileName() const { return view + QLatin1Char('-') + state + QStringLiteral(".png"); }
};

using ScreenshotList = std::vector<Screenshot>;

void registerAlertScreenshots(ScreenshotList& list);
void registerToastScreenshots(ScreenshotList& list);
void registerEventLogScreenshots(ScreenshotList& list);
void registerMainWindowScreenshots(ScreenshotList& list);
void registerViewCommandScreenshots(ScreenshotList& list);
void registerListViewScreenshots(ScreenshotList& list);
void registerRecordFilterScreenshots(ScreenshotList& list);
void registerRecordChangeScreenshots(ScreenshotList& list);
void registerMenuScreenshots(ScreenshotList& list);
void registerLockScreenshots(ScreenshotList& list);
void registerLockPanelScreenshots(ScreenshotList& list);
void registerStartupWizardScreenshots(ScreenshotList& list);
void registerResetWizardScreenshots(ScreenshotList& list);
void registerRecordRowScreenshots(ScreenshotList& list);
void registerTextFieldScreenshots(ScreenshotList& list);
void registerImageAndTextCellScreenshots(ScreenshotList& list);
void registerSettingsRowScreenshots(ScreenshotList& list);
void registerPasswordPanelScreenshots(ScreenshotList& list);
void registerDeviceSyncScreenshots(ScreenshotList& list);
void registerCloudSyncScreenshots(ScreenshotList& list);
void registerCloudBackupScreenshots(ScreenshotList& list);
void registerButtonScreenshots(ScreenshotList& list);
void registerDashboardWidgetScreenshots(ScreenshotList& list);
void registerGreyButtonScreenshots(ScreenshotList& list);
void registerPopupButtonScreenshots(ScreenshotList& list);
void registerPasswordGeneratorSheetScreenshots(ScreenshotList& list);
void registerPasswordGeneratorPopoverScreenshots(ScreenshotList& list);
void registerDetailsPaneScreenshots(ScreenshotList& list);
void registerStartupPromptScreenshots(ScreenshotList& list);
void registerGeneralSettingsScreenshots(ScreenshotList& list);
void registerSettingsScreenScreenshots(ScreenshotList& list);
void registerSyncSettingsScreenshots(ScreenshotList& list);
void registerLeftPaneScreenshots(ScreenshotList& list);
void registerTreeViewScreenshots(ScreenshotList& list);
void registerReceivedRecordsScreenshots(ScreenshotList& list);
void registerRecordSharingScreenshots(ScreenshotList& list);
void registerDetailsFieldRowScreenshots(ScreenshotList& list);
void registerDetailsHeaderRowScreenshots(ScreenshotList& list);
void registerDetailsNoteRowScreenshots(ScreenshotList& list);
void registerIconPanelScreenshots(ScreenshotList& list);
void registerRecordDetailsViewScreenshots(ScreenshotList& list);
void registerCategoriesEditorScreenshots(ScreenshotList& list);
void registerAttachmentRowScreenshots(ScreenshotList& list);
void registerOpenWithMenuScreenshots(ScreenshotList& list);
void registerRecordEditorWindowScreenshots(ScreenshotList& list);
void registerOptionsWindowScreenshots(ScreenshotList& list);
void registerTypesEditorScreenshots(ScreenshotList& list);
void registerMoveRecordsWindowScreenshots(ScreenshotList& list);
void registerRecordSaveScreenshots(ScreenshotList& list);
void registerPrintScreenshots(ScreenshotList& list);
void registerCategoryEditSheetScreenshots(ScreenshotList& list);
void registerCustomFieldsPanelScreenshots(ScreenshotList& list);
void registerImportExportScreenshots(ScreenshotList& list);
void registerWindowSizeScreenshots(ScreenshotList& list);
