#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/CustomFieldsPanel.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"

namespace {

QImage customFieldsPanel(bool recordMode)
{
    QVariantMap definitions;
    (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().propertiesForType(
        GuiFixture::kWebLoginsUID, &definitions);
    if (!recordMode) {
        definitions.insert(kItemName, QStringLiteral("Boat Club"));
        definitions.insert(kItemIconID, 12);
        definitions.insert(fieldKey(4), QVariantMap{{kFieldName, QStringLiteral("Mooring Number")}, {kFieldMask, 1}});
    }
    CustomFieldsPanel panel;
    panel.setRecordMode(recordMode);
    panel.initUIControlsWithInfo(definitions);
    return grabShown(panel);
}

} // namespace

void registerCustomFieldsPanelScreenshots(ScreenshotList& list)
{
    list.push_back({"custom-fields-panel", "record-mode", [] { return customFieldsPanel(true); }});
    list.push_back({"custom-fields-panel", "type-mode", [] { return customFieldsPanel(false); }});
}
