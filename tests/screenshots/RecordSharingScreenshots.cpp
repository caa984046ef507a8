#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotStandIn.h"

#include "app/ReceivedRecordsOutline.h"
#include "app/RecordsReceivedPanel.h"
#include "app/ShareRecordsSheet.h"
#include "cloud/TSNRequestManager.h"

#include <QLineEdit>

namespace {

QImage shareSheet(bool offline)
{
    ShareRecordsSheet sheet;
    sheet.prepare(offline, {QStringLiteral("Bank portal"), QStringLiteral("Car insurance")}, 1);
    sheet.recipientField()->setText(QStringLiteral("bob@example.com"));
    sheet.passwordField()->setText(QStringLiteral("pw-1"));
    sheet.confirmPasswordField()->setText(QStringLiteral("pw-1"));
    return grabShown(sheet);
}

// The packages two other accounts shared with the account on the stand-in, as the client fetched their summary.
QImage recordsReceivedPanel()
{
    ScreenshotStandIn::Connection connection;
    (void)connection.signIn();
    auto* outline = new ReceivedRecordsOutline;
    RecordsReceivedPanel panel(*outline);
    outline->setSummaries(connection.manager().receivedRecordsSummary().value_or(QVariantList()));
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
