#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "app/ReceivedRecordsOutline.h"
#include "app/RecordsReceivedPanel.h"
#include "app/ShareRecordsSheet.h"

#include <QLineEdit>

namespace {

QImage shareSheet(bool offline)
{
    ShareRecordsSheet sheet;
    sheet.prepare(offline);
    sheet.recipientField()->setText(QStringLiteral("bob@example.com"));
    sheet.passwordField()->setText(QStringLiteral("pw-1"));
    sheet.confirmPasswordField()->setText(QStringLiteral("pw-1"));
    return grabShown(sheet);
}

QImage recordsReceivedPanel()
{
    auto* outline = new ReceivedRecordsOutline;
    RecordsReceivedPanel panel(*outline);
    const auto package = [](const QString& sender, const QStringList& titles) {
        return QVariantMap{{ReceivedRecordsModel::kSenderEmail, sender},
            {ReceivedRecordsModel::kNumRecords, titles.size()}, {ReceivedRecordsModel::kTitles, titles}};
    };
    outline->setSummaries(
        {package(QStringLiteral("anna@example.org"), {QStringLiteral("Home router"), QStringLiteral("Family bank")}),
            package(QStringLiteral("office@example.com"), {QStringLiteral("Team wiki")})});
    outline->collapseAll();
    outline->expand(outline->model()->index(0, 0));
    outline->setCurrentIndex(outline->model()->index(1, 0));
    return grabShown(panel);
}

} // namespace

void registerRecordSharingScreenshots(ScreenshotList& list)
{
    list.push_back({"share-sheet", "online", [] { return shareSheet(false); }});
    list.push_back({"share-sheet", "offline-notice", [] { return shareSheet(true); }});
    list.push_back({"records-received-panel", "two-packages-first-expanded", recordsReceivedPanel});
}
