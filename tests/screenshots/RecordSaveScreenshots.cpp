#include "QuietDetailsHost.h"
#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/TSNMoveRecordsWindowController.h"
#include "editors/TSNRecordDetailsViewController.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "support/FakeAlertPresenter.h"
#include "widgets/QtAlertPresenter.h"

#include <QListWidget>

namespace {

QImage moveWindow(const QString& list, const QString& selectedName)
{
    TSNMoveRecordsWindowController window(list);
    const QList<QListWidgetItem*> found = window.tableView()->findItems(selectedName, Qt::MatchExactly);
    if (!found.isEmpty())
        window.tableView()->setCurrentItem(found.first());
    return grabShown(window);
}

} // namespace

void registerMoveRecordsWindowScreenshots(ScreenshotList& list)
{
    list.push_back({"move-records-window", "types",
        [] { return moveWindow(TSNMoveRecordsWindowController::kTypesList, QStringLiteral("Web Logins")); }});
    list.push_back({"move-records-window", "categories",
        [] { return moveWindow(TSNMoveRecordsWindowController::kCategoriesList, QStringLiteral("Business")); }});
}

void registerRecordSaveScreenshots(ScreenshotList& list)
{
    list.push_back({"record-save", "empty-record-alert", [] {
                        AlertDialog dialog(QStringLiteral("Tessarin Dadi"),
                            QStringLiteral("You cannot create an empty record."), QStringLiteral("OK"), {}, {});
                        return grabShown(dialog);
                    }});
    list.push_back({"record-save", "after-failed-save", [] {
                        FakeAlertPresenter alerts; // the alert is its own picture
                        QuietDetailsHost host(FacadeResult::NoNewItem); // refuses every store, as a full disk would
                        TSNRecordDetailsViewController view(host);
                        view.resize(560, 760);
                        view.show();
                        QVariantMap record;
                        (void)TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().propertiesofItem(4, &record);
                        view.setRecordDictionary(record, 4);
                        view.setIsEditing(true);
                        record = view.recordDictionary();
                        record.insert(fieldKey(1), QStringLiteral("Policy 9001-B"));
                        view.setRecordDictionaryProperty(record);
                        view.reloadData();
                        view.attachmentCellViewDidModifyAttachmentWith(nullptr,
                            QVariantMap{{kAttachmentName, QStringLiteral("policy-2026.pdf")},
                                {kAttachmentPath, QStringLiteral("/nonexistent/policy-2026.pdf")},
                                {kAttachmentSize, QStringLiteral("48 KB")}});
                        view.save();
                        // The row shows the pending file, as it does when a person chose it there.
                        view.reloadData();
                        return grabShown(view, 200);
                    }});
}
