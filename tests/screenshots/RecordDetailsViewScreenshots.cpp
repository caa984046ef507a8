#include "QuietDetailsHost.h"
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/GuiFixture.h"

#include <functional>

namespace {

QVariantMap storedRecord(std::uint32_t index)
{
    QVariantMap record;
    (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().propertiesofItem(index, &record); // fixture's
    return record;
}

QImage detailsView(const std::function<void(TSNRecordDetailsViewController&)>& fill)
{
    QuietDetailsHost host;
    TSNRecordDetailsViewController view(host);
    view.resize(560, 760);
    view.show();
    fill(view);
    return grabShown(view, 200);
}

} // namespace

void registerRecordDetailsViewScreenshots(ScreenshotList& list)
{
    // The fixture's records: 0 "Bank portal" (web login, favourite), 4 "Home insurance" (own labels).
    list.push_back({"record-details-view", "view-with-attachment", [] {
                        return detailsView([](TSNRecordDetailsViewController& view) {
                            QVariantMap record = storedRecord(4);
                            record.insert(kKeyAttachment,
                                QVariantMap{{kAttachmentName, QStringLiteral("policy-2026.pdf")},
                                    {kAttachmentSize, QStringLiteral("48.213000 kb")}});
                            record.insert(fieldKey(3), QStringLiteral("Lake road 12"));
                            view.setRecordDictionary(record, 4);
                        });
                    }});
    list.push_back({"record-details-view", "edit-mode", [] {
                        return detailsView([](TSNRecordDetailsViewController& view) {
                            view.setRecordDictionary(storedRecord(4), 4);
                            view.setIsEditing(true);
                            view.reloadData();
                            // A change pending in the second field: its buttons and the Save/Cancel bar show.
                            if (auto* row = qobject_cast<TSNDetailsFieldCellView*>(view.rowView(1))) {
                                row->showActionButtons(true);
                                view.detailsFieldCellViewDidStartEditing(
                                    row, TSNRecordDetailsViewController::kValuePart);
                            }
                        });
                    }});
    list.push_back({"record-details-view", "new-record", [] {
                        return detailsView([](TSNRecordDetailsViewController& view) {
                            view.showNewRecordModeFrom({{kRecordCategoryUID, GuiFixture::kPersonalUID},
                                {kRecordTypeUID, GuiFixture::kInsuranceUID}});
                        });
                    }});
    list.push_back({"record-details-view", "web-login", [] {
                        return detailsView(
                            [](TSNRecordDetailsViewController& view) { view.setRecordDictionary(storedRecord(0), 0); });
                    }});
}
