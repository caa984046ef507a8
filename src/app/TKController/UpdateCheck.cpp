// The update check: the version document names the latest version; a newer one is offered for download.
#include "app/TKController.h"

#include "model/TKUserDefaults.h"
#include "platform/AlertPresenter.h"
#include "platform/SiteAddresses.h"
#include "platform/UpdateDocumentSource.h"
#include "widgets/Workspace.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kLatestVersionAlert = QStringLiteral("LATEST_VERSION_ALERT");

// A component counts by its leading digits: "5b" is 5, "" and "b" are 0, and so is a number too large to hold.
qulonglong componentValue(const QStringList& components, qsizetype index)
{
    if (index >= components.size())
        return 0;
    static const QRegularExpression leadingDigits(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = leadingDigits.match(components.at(index));
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qulonglong value = match.captured(1).toULongLong(&ok);
    return ok ? value : 0;
}

} // namespace

int TKController::compareLatestVersion(const QString& versionA, const QString& versionB)
{
    const QStringList a = versionA.split(QLatin1Char('.'));
    const QStringList b = versionB.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qulonglong first = componentValue(a, i);
        const qulonglong second = componentValue(b, i);
        if (first != second)
            return second > first ? 1 : -1;
    }
    return 0;
}

bool TKController::hasUpdateDocumentAddress()
{
    return !SiteAddresses::updateDocumentAddress().isEmpty();
}

QString TKController::ownVersion() const
{
    return m_ownVersion.isEmpty() ? QStringLiteral(TD_VERSION) : m_ownVersion;
}

void TKController::checkForUpdateWithForceAlert(bool force)
{
    noteStep(QStringLiteral("checkForUpdateWithForceAlert"));
    // Without a version document the installation does no update check at all.
    const QString address = SiteAddresses::updateDocumentAddress();
    if (address.isEmpty())
        return;
    const std::optional<QVariantMap> document = UpdateDocumentSource::fetch(QUrl(address));
    if (!document)
        return;
    const QVariant version = document->value(QStringLiteral("version"));
    if (version.typeId() != QMetaType::QString || version.toString().trimmed().isEmpty())
        return;
    const QString latest = version.toString().trimmed();
    const QString own = ownVersion();
    if (compareLatestVersion(own, latest) == 1) {
        store().setValue(latest, kLatestVersionAlert);
        const int answer = TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
            QStringLiteral("There is an update available (v%1)").arg(latest), QStringLiteral("Update Now"),
            QStringLiteral("Not Now"));
        if (answer != kAlertDefaultReturn)
            return;
        const QUrl page(SiteAddresses::downloadPageAddress());
        if (page.isValid() && page.scheme() == QLatin1String("https"))
            Workspace::sharedWorkspace().openURL(page);
        terminate();
        return;
    }
    if (force) {
        TKRunAlertPanel(QStringLiteral("Tessarin Dadi"),
            QStringLiteral("You are using the latest version of Tessarin (v%1)").arg(own), QStringLiteral("Close"));
    }
}
